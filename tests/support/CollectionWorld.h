#pragma once
// A data folder for the collection side: a day schedule (weekdays
// 08:00-12:00 / 13:00-18:00, weekends weekly rest) and a night schedule
// (weekdays 22:00-02:00 / 03:00-06:00, weekends without times), employees
// identified by CPF or PIS, the attendance module, and AFD files written
// into the test's folder from AfdBuilder lines. Today is 03/11/2025.
#include "collection/AfdImport.h"
#include "data/TDmPonto.h"
#include "support/AfdBuilder.h"
#include "support/DataFixture.h"
#include "support/ScriptedMessageService.h"
#include "support/StoredDay.h"
#include "support/TotalsRow.h"
#include "time/clocktime.h"

#include <QFile>
#include <gtest/gtest.h>
#include <memory>

struct CollectionWorld {
    DataFixture data{QDate(2025, 11, 3)};   // the punches of October are past
    TotalsRow labels;
    ScriptedMessageService messages;
    std::unique_ptr<TDmPonto> ponto;
    std::unique_ptr<ColetasStore> store;
    int files = 0;

    CollectionWorld()
    {
        std::vector<DataFixture::WeekRow> day = {{1, "", "", "", "", "", "", true, false},
                                                 {7, "", "", "", "", "", "", true, false}};
        std::vector<DataFixture::WeekRow> night = {{1, "", "", "", "", "", "", true, false},
                                                   {7, "", "", "", "", "", "", true, false}};
        for (int dia = 2; dia <= 6; ++dia) {
            day.push_back({dia, "08:00", "12:00", "13:00", "18:00", "", "", false, false});
            night.push_back({dia, "22:00", "02:00", "03:00", "06:00", "", "", false, false});
        }
        data.addTabela(1, "Comercial", day);
        data.addTabela(2, "Noturno", night);
        ponto = std::make_unique<TDmPonto>(data.dm());
        ponto->view = &labels;
        ponto->period = {QDate(2025, 10, 1), QDate(2025, 10, 31)};
    }

    // An employee on schedule `tabela`, identified by `cpf` and/or `pis`.
    void employee(double cracha, int tabela, const QString &cpf, const QString &pis = {}, const QDate &admissao = {},
                  const QDate &rescisao = {})
    {
        data.addFuncionario(cracha, QString("Funcionário %1").arg(cracha));
        Cursor f(data.dm().dbCadastro, "tbTesteFuncionario", "Funcionario");
        f.open();
        EXPECT_TRUE(f.locate("Cracha", {cracha}));
        f.edit();
        f["CodEmpresa"].setAsInteger(1);
        if (!cpf.isEmpty())
            f["CPF"].setAsString(cpf);
        if (!pis.isEmpty())
            f["PIS"].setAsString(pis);
        if (admissao.isValid())
            f["DtAdmissao"].setAsDate(admissao);
        if (rescisao.isValid())
            f["DtRescisao"].setAsDate(rescisao);
        f.post();
        data.addAgendamento(cracha, tabela, QDate(2025, 1, 1));
    }

    // Opens the attendance module on the first employee and the store.
    void start()
    {
        data.refreshAll();
        ponto->tbPonto.open();
        data.dm().tbFuncionario.first();
        ponto->AtualizaPeriodo();
        openStore();
    }

    void openStore() { store = std::make_unique<ColetasStore>(data.dataFolder()); }

    // Writes the lines as a file of the test's folder ("\r\n" endings).
    QString file(const std::vector<QByteArray> &lines, const QByteArray &ending = "\r\n")
    {
        const QString path = data.dataFolder() + QString("../afd%1.txt").arg(++files);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        for (const QByteArray &l : lines)
            f.write(l + ending);
        return path;
    }

    AfdImportSummary import(const QStringList &paths, const TransferOptions &transfer = {}, bool analise = false)
    {
        AfdImportOptions options;
        options.transfer = transfer;
        options.analise = analise;
        return ImportaArquivosAfd(*ponto, *store, paths, options);
    }

    // The punches of a stored day (see StoredDayPunches).
    QString day(double cracha, const QDate &d) { return StoredDayPunches(data.dm().dbCadastro, cracha, d); }

    // Types into a stored day, as the punch editing would.
    void typeDay(double cracha, const QDate &d, const QStringList &punches)
    {
        Cursor c(data.dm().dbCadastro, "tbTesteDia", "Ponto");
        c.open();
        if (c.locate("Cracha;DtPonto", {cracha, d})) {
            c.edit();
        } else {
            c.append();
            c["Cracha"].setAsFloat(cracha);
            c["DtPonto"].setAsDate(d);
        }
        for (int n = 1; n <= 6; ++n) {
            Field &h = TDmPonto::HoraPonto(c, n);
            if (n <= punches.size() && !punches[n - 1].isEmpty())
                h.setAsFloat(ParseClock(punches[n - 1]));
            else
                h.clear();
        }
        c.post();
    }
};
