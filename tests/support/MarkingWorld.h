#pragma once
// The data of the marking window tests: employees 1 and 2 of company 1, the
// others of company 2, on the commercial schedule (weekdays 08:00-12:00 /
// 13:00-18:00, weekends weekly rest without times); the reason 3 "Atestado
// médico"; the period 13/05/2024 (Monday) to 19/05/2024, and a stand-in for
// the main window's totals row.
#include "data/TDmPonto.h"
#include "support/DataFixture.h"
#include "support/TotalsRow.h"

#include <QtTest>
#include <memory>

struct MarkingWorld {
    DataFixture data;
    TotalsRow labels;
    std::unique_ptr<TDmPonto> ponto;

    explicit MarkingWorld(int employees)
    {
        std::vector<DataFixture::WeekRow> week = {{1, "", "", "", "", "", "", true, false},
                                                  {7, "", "", "", "", "", "", true, false}};
        for (int dia = 2; dia <= 6; ++dia)
            week.push_back({dia, "08:00", "12:00", "13:00", "18:00", "", "", false, false});
        data.addTabela(1, "Comercial", week);
        Cursor e(data.dm().dbCadastro, "tbTesteEmpresa", "Empresa");
        e.open();
        for (int c : {1, 2}) {
            e.append();
            e["CodEmpresa"].setAsInteger(c);
            e["RazaoSocial"].setAsString(QString::fromUtf8("Empresa Paraná %1").arg(c));
            e["CNPJ"].setAsString(QString("1111111100019%1").arg(c));
            e.post();
        }
        Cursor m(data.dm().dbCadastro, "tbTesteMotivo", "MotivoAbono");
        m.open();
        m.append();
        m["CodAbono"].setAsFloat(3);
        m["DescAbono"].setAsString(QString::fromUtf8("Atestado médico"));
        m["Abreviatura"].setAsString("Atest");
        m["DSR"].setAsBoolean(false);
        m["Computa"].setAsString("Horas trabalhadas");
        m.post();
        Cursor f(data.dm().dbCadastro, "tbTesteFuncionario", "Funcionario");
        f.open();
        for (int c = 1; c <= employees; ++c) {
            f.append();
            f["Cracha"].setAsFloat(c);
            f["Nome"].setAsString(QString::fromUtf8("João %1").arg(c));
            f["CodEmpresa"].setAsInteger(c <= 2 ? 1 : 2);
            f.post();
            data.addAgendamento(c, 1, QDate(2024, 1, 1));
        }
        data.refreshAll();
        ponto = std::make_unique<TDmPonto>(data.dm());
        ponto->view = &labels;
        ponto->period = {QDate(2024, 5, 13), QDate(2024, 5, 19)};
        ponto->tbPonto.open();
    }

    // Makes an employee current with its period loaded, on a day.
    void current(double cracha, const QDate &day)
    {
        QVERIFY(data.dm().tbFuncionario.locate("Cracha", {cracha}));
        ponto->AtualizaPeriodo();
        QVERIFY(ponto->tbPonto.locate("DtPonto", {day}));
    }
};
