#pragma once
// A data folder with the attendance module for the calculation tests: the
// commercial schedule 08:00-12:00 / 13:00-18:00 on weekdays (tolerances
// 00:10, Saturday and Sunday weekly rests), employees assigned to it, and a
// period set on the attendance module and a stand-in for the totals row. Today is
// 15/05/2024, a Wednesday.
#include "calc/PeriodTotals.h"
#include "calc/SlotClassification.h"
#include "data/TDmPonto.h"
#include "support/DataFixture.h"
#include "support/TotalsRow.h"
#include "support/ScriptedMessageService.h"
#include "time/clocktime.h"

#include <gtest/gtest.h>
#include <array>
#include <memory>
#include <string>

// A clock text as a time, "" as empty.
inline OptTime t(const char *text) { return *text ? OptTime(ParseClock(text)) : OptTime(); }

// A day's schedule of two periods with all four tolerances `tol`.
inline DaySchedule schedule(const char *e1, const char *s1, const char *e2, const char *s2, const char *tol = "00:10")
{
    DaySchedule s;
    s.present = true;
    s.Entrada1 = t(e1);
    s.Saida1 = t(s1);
    s.Entrada2 = t(e2);
    s.Saida2 = t(s2);
    s.TolAntEnt = s.TolApoEnt = s.TolAntSai = s.TolApoSai = t(tol);
    return s;
}

// A day with these four punches and nothing else.
inline DayMarks punched(std::array<const char *, 4> punches)
{
    DayMarks d;
    for (size_t i = 0; i < 4; ++i)
        d.HoraPonto[i] = t(punches[i]);
    return d;
}

// "code amount" per slot after the day rule ("_" an empty code, "-" an empty amount).
inline std::string result(const DayMarks &d)
{
    QStringList out;
    for (size_t i = 0; i < 4; ++i)
        out << QString("%1 %2").arg(d.CodTotalizador[i] ? QString::number(*d.CodTotalizador[i]) : "_",
                                    d.ValorTotalizador[i] ? ClockText(*d.ValorTotalizador[i]) : "-");
    return out.join('|').toStdString();
}

class CalculationFixture : public ::testing::Test {
protected:
    static std::vector<DataFixture::WeekRow> commercialWeek()
    {
        std::vector<DataFixture::WeekRow> week = {{1, "", "", "", "", "", "", true, false},
                                                  {7, "", "", "", "", "", "", true, false}};
        for (int dia = 2; dia <= 6; ++dia)
            week.push_back({dia, "08:00", "12:00", "13:00", "18:00", "", "", false, false});
        return week;
    }

    void SetUp() override
    {
        data.addTabela(1, "Comercial", commercialWeek());
        ponto = std::make_unique<TDmPonto>(data.dm());
        ponto->view = &labels;
        ponto->period = {QDate(2024, 5, 13), QDate(2024, 5, 19)};
    }

    // An employee of company `empresa` on the commercial schedule from 2024.
    void employee(double cracha, int empresa = 1, bool byException = false, int tabela = 1)
    {
        data.addFuncionario(cracha, QString("Funcionário %1").arg(cracha));
        Cursor f(data.dm().dbCadastro, "tbTesteFuncionario", "Funcionario");
        f.open();
        EXPECT_TRUE(f.locate("Cracha", {cracha}));
        f.edit();
        f["CodEmpresa"].setAsInteger(empresa);
        f["Hab_HorTab"].setAsBoolean(byException);
        f.post();
        data.addAgendamento(cracha, tabela, QDate(2024, 1, 1));
    }

    // Opens the main view on the first employee and loads the period.
    void start(double cracha)
    {
        data.refreshAll();
        ponto->tbPonto.open();
        ASSERT_TRUE(data.dm().tbFuncionario.locate("Cracha", {cracha}));
        ponto->AtualizaPeriodo();
    }

    // Writes a stored day through a cursor of the test: punches ("" empty),
    // codes (-1 leaves it), reasons (0 none).
    void day(double cracha, const QDate &d, std::array<const char *, 4> punches, std::array<int, 4> codes = {-1, -1, -1, -1},
             std::array<int, 4> reasons = {0, 0, 0, 0}, std::array<const char *, 4> amounts = {"", "", "", ""})
    {
        Cursor c(data.dm().dbCadastro, "tbTesteDia", "Ponto");
        c.open();
        if (!c.locate("Cracha;DtPonto", {cracha, d})) {
            c.append();
            c["Cracha"].setAsFloat(cracha);
            c["DtPonto"].setAsDate(d);
        } else {
            c.edit();
        }
        for (int n = 1; n <= 4; ++n) {
            const size_t i = size_t(n - 1);
            Field &h = TDmPonto::HoraPonto(c, n);
            if (*punches[i])
                h.setAsFloat(ParseClock(punches[i]));
            else
                h.clear();
            if (codes[i] >= 0)
                TDmPonto::CodTotalizador(c, n).setAsInteger(codes[i]);
            if (reasons[i])
                TDmPonto::CodAbono(c, n).setAsInteger(reasons[i]);
            if (*amounts[i])
                TDmPonto::ValorTotalizador(c, n).setAsFloat(ParseClock(amounts[i]));
        }
        c.post();
    }

    // "code amount" of the four slots of a stored day, e.g. "1 00:05|0 -|2 05:00|2 00:00"
    // ("_" an empty code, "-" an empty amount).
    std::string marks(double cracha, const QDate &d)
    {
        Cursor c(data.dm().dbCadastro, "tbTesteLeitura", "Ponto");
        c.open();
        if (!c.locate("Cracha;DtPonto", {cracha, d}))
            return "missing";
        QStringList out;
        for (int n = 1; n <= 4; ++n) {
            Field &amount = TDmPonto::ValorTotalizador(c, n);
            Field &code = TDmPonto::CodTotalizador(c, n);
            out << QString("%1 %2").arg(code.isNull() ? "_" : code.asString(),
                                        amount.isNull() ? "-" : ClockText(amount.asFloat()));
        }
        return out.join('|').toStdString();
    }

    std::string punches(double cracha, const QDate &d)
    {
        Cursor c(data.dm().dbCadastro, "tbTesteLeitura", "Ponto");
        c.open();
        if (!c.locate("Cracha;DtPonto", {cracha, d}))
            return "missing";
        QStringList out;
        for (int n = 1; n <= 4; ++n) {
            Field &h = TDmPonto::HoraPonto(c, n);
            out << (h.isNull() ? "-" : ClockText(h.asFloat()));
        }
        return out.join(' ').toStdString();
    }

    int storedDays(double cracha)
    {
        Cursor c(data.dm().dbCadastro, "tbTesteContagem", "Ponto");
        c.open();
        int n = 0;
        for (c.first(); !c.eof(); c.next())
            n += c["Cracha"].asFloat() == cracha ? 1 : 0;
        return n;
    }

    DataFixture data;
    TotalsRow labels;
    ScriptedMessageService messages;
    std::unique_ptr<TDmPonto> ponto;
};
