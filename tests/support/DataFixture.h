#pragma once
// A data folder of one test: a temporary program folder with "VymarII.ini",
// the twelve tables made in "<tmp>/Tabelas/", a TDmCadastro connected to them
// with every table cursor open, and a fixed clock. Builders add rows in a few
// lines through cursors of the fixture's own (so no rule of the data module
// runs and no shared cursor moves); refresh the shared cursors afterwards
// (refreshAll) when a test reads through them.
//
//   DataFixture data;                        // today: 15/05/2024
//   data.addTabela(1, "Comercial", {{2, "08:00", "12:00", "13:00", "17:00"}});
//   data.addAgendamento(5, 1, QDate(2024, 1, 1));
//   data.refreshAll();
//   data.dm().GetHorario(QDate(2024, 3, 4), 5);
#include "data/Schema.h"
#include "data/TDmCadastro.h"
#include "platform/Clock.h"
#include "platform/ProgramFolder.h"
#include "platform/UserSettings.h"
#include "settings/Configuracao.h"
#include "support/TempFolder.h"
#include "time/clocktime.h"

#include <QDir>
#include <memory>
#include <vector>

class DataFixture {
public:
    struct WeekRow {
        int dia;                        // 1 = Sunday ... 7 = Saturday
        QString entrada1, saida1, entrada2, saida2, entrada3, saida3;  // "" = empty
        bool dsr = false;
        bool dunt = false;
    };

    explicit DataFixture(const QDate &today = QDate(2024, 5, 15))
        : clock_(QDateTime(today, QTime(9, 0)))
    {
        setClock(&clock_);
        setProgramFolderOverride(folder_.path());
        setUserSettingsFile(folder_.path() + "usuario.ini");   // the user's own store, apart per test
        configuracao().resetToDefaults();
        dataFolder_ = folder_.path() + "Tabelas/";
        QDir().mkpath(dataFolder_);
        MakeAllTables(dataFolder_, false, false);
        configuracao().PastaTabelas_Text = dataFolder_;
        dm_ = std::make_unique<TDmCadastro>();
        dm_->dbCadastro.setDirectory(dataFolder_);
        for (Cursor *c : dm_->tableCursors())
            c->open();
    }

    ~DataFixture()
    {
        writers_.clear();
        dm_.reset();
        configuracao().resetToDefaults();
        setProgramFolderOverride({});
        setUserSettingsFile({});
        setClock(nullptr);
    }

    TDmCadastro &dm() { return *dm_; }
    const QString &dataFolder() const { return dataFolder_; }
    FixedClock &clock() { return clock_; }

    // A schedule table with its seven week rows (days not given stay empty).
    void addTabela(int codigo, const QString &descricao, const std::vector<WeekRow> &dias = {},
                   const QString &tolerancia = "00:10")
    {
        Cursor &h = writer("TabelaHorario");
        h.append();
        h["CodTabHor"].setAsInteger(codigo);
        h["Descricao"].setAsString(descricao);
        for (const char *tol : {"TolAntEnt", "TolApoEnt", "TolAntSai", "TolApoSai"})
            h[tol].setAsFloat(ParseClock(tolerancia));
        h["DataCriacao"].setValue(QDateTime(clock_.today(), QTime(0, 0)));
        h["Automatico_Almoco"].setAsBoolean(false);
        h["Automatico_Extra"].setAsBoolean(false);
        h.post();
        Cursor &w = writer("ConfiguracaoSemana");
        for (int dia = 1; dia <= 7; ++dia) {
            WeekRow row{dia, {}, {}, {}, {}, {}, {}};
            for (const WeekRow &given : dias)
                if (given.dia == dia)
                    row = given;
            w.append();
            w["CodTabHor"].setAsInteger(codigo);
            w["DiaSemana"].setAsInteger(dia);
            const QString *times[] = {&row.entrada1, &row.saida1, &row.entrada2,
                                      &row.saida2,   &row.entrada3, &row.saida3};
            const char *names[] = {"Entrada1", "Saida1", "Entrada2", "Saida2", "Entrada3", "Saida3"};
            for (int i = 0; i < 6; ++i)
                if (!times[i]->isEmpty())
                    w[names[i]].setAsFloat(ParseClock(*times[i]));
            w["DSR"].setAsBoolean(row.dsr);
            w["DUNT"].setAsBoolean(row.dunt);
            w.post();
        }
    }

    void addAgendamento(double cracha, int codigo, const QDate &inicio)
    {
        Cursor &a = writer("AgendamentoTabela");
        a.append();
        a["Cracha"].setAsFloat(cracha);
        a["CodTabHor"].setAsInteger(codigo);
        a["DataInicial"].setAsDate(inicio);
        a.post();
    }

    void addFuncionario(double cracha, const QString &nome)
    {
        Cursor &f = writer("Funcionario");
        f.append();
        f["Cracha"].setAsFloat(cracha);
        f["Nome"].setAsString(nome);
        f.post();
    }

    // Groups many builder posts in one transaction (large generated data).
    void beginBatch() { dm_->dbCadastro.beginBatch(); }
    void commitBatch() { dm_->dbCadastro.commitBatch(); }

    // Lets every shared cursor see what the builders wrote.
    void refreshAll()
    {
        for (Cursor *c : dm_->tableCursors())
            if (c->active())
                c->refresh();
    }

private:
    Cursor &writer(const QString &table)
    {
        for (auto &w : writers_)
            if (w->tableName() == table)
                return *w;
        writers_.push_back(std::make_unique<Cursor>(dm_->dbCadastro, "fixture" + table, table));
        writers_.back()->open();
        return *writers_.back();
    }

    TempFolder folder_;
    FixedClock clock_;
    QString dataFolder_;
    std::unique_ptr<TDmCadastro> dm_;
    std::vector<std::unique_ptr<Cursor>> writers_;
};
