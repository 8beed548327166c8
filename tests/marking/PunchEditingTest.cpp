// Punch editing without its window: the editing view over the loaded days,
// Enter stepping through the punches, Delete clearing one, and what closing
// does to the main view and to the employee's markings.
#include "calc/CalculationFixture.h"
#include "data/TDmCadastro.h"
#include "marking/PunchEditing.h"

#include <gtest/gtest.h>

namespace {

const QDate kMonday(2024, 5, 13);   // the period runs from Monday 13/05 to Sunday 19/05

class PunchEditingTest : public CalculationFixture {
protected:
    void SetUp() override
    {
        CalculationFixture::SetUp();
        employee(5);
        employee(6);
        day(5, QDate(2024, 5, 12), {"07:00", "", "", ""});   // outside the period
        day(5, QDate(2024, 5, 20), {"07:00", "", "", ""});
        day(6, kMonday, {"09:00", "", "", ""});              // another employee
        day(5, kMonday.addDays(1), {"08:00", "12:00", "13:00", "18:00"});
    }
    Cursor &edita() { return ponto->tbPontoEdita; }
    QDate editedDay() { return edita()["DtPonto"].asDate(); }
    void goToMainDay(const QDate &d) { ASSERT_TRUE(ponto->tbPonto.locate("DtPonto", {d})); }
};

TEST_F(PunchEditingTest, RefusedWithoutAnEmployeesDayRecord)
{
    EXPECT_FALSE(PodeEditarPonto(*ponto));   // the main view closed
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, QString::fromUtf8("Nenhum Funcionário selecionado."));
    EXPECT_EQ(messages.shown[0].caption, QString::fromUtf8("Atenção"));
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Information);
    EXPECT_EQ(messages.shown[0].buttons, int(mbOK));

    // Open, but a period that holds no days (end before start).
    messages.clear();
    ponto->period = {QDate(2024, 5, 19), QDate(2024, 5, 13)};
    start(5);
    ASSERT_TRUE(ponto->tbPonto.isEmpty());
    EXPECT_FALSE(PodeEditarPonto(*ponto));
    EXPECT_EQ(messages.lastText(), QString::fromUtf8("Nenhum Funcionário selecionado."));

    messages.clear();
    ponto->period = {QDate(2024, 5, 13), QDate(2024, 5, 19)};
    ponto->AtualizaPeriodo();
    EXPECT_TRUE(PodeEditarPonto(*ponto));
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(PunchEditingTest, OpensOnExactlyTheLoadedDaysOfTheEmployee)
{
    start(5);
    goToMainDay(kMonday.addDays(2));
    const Bookmark wednesday = ponto->tbPonto.getBookmark();

    EXPECT_EQ(AbreEdicaoPonto(*ponto), wednesday);
    ASSERT_TRUE(edita().active());
    ASSERT_EQ(edita().recordCount(), 7);
    EXPECT_EQ(editedDay(), kMonday.addDays(2));   // on the day the main view is on
    EXPECT_EQ(edita()["DiaSemana"].asString(), QString("Quarta"));
    QStringList days;
    for (edita().first(); !edita().eof(); edita().next()) {
        EXPECT_EQ(edita()["Cracha"].asFloat(), 5.0);
        days << edita()["DtPonto"].asDate().toString("dd") + " " + edita()["DiaSemana"].asString();
    }
    EXPECT_EQ(days.join(", "), QString::fromUtf8("13 Segunda, 14 Terça, 15 Quarta, 16 Quinta, 17 Sexta, "
                                                 "18 Sábado, 19 Domingo"));
}

TEST_F(PunchEditingTest, EnterStepsToTheNextPunchAndFromTheLastOneToTheNextDay)
{
    start(5);
    AbreEdicaoPonto(*ponto);
    struct Case {
        int dayOffset, column;
        int expectedDayOffset, expectedColumn;
    };
    const Case cases[] = {
        {0, 0, 0, 1},   // from the date to the weekday
        {0, 2, 0, 3},
        {2, 6, 2, 7},
        {0, 7, 1, 2},   // last punch: first punch of the next day
        {5, 7, 6, 2},
        {6, 7, 0, 2},   // last punch of the last day: back to the first day
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(edita().locate("DtPonto", {kMonday.addDays(c.dayOffset)}));
        EXPECT_EQ(AvancaEdicaoPonto(edita(), c.column), c.expectedColumn) << c.dayOffset << "/" << c.column;
        EXPECT_EQ(editedDay(), kMonday.addDays(c.expectedDayOffset)) << c.dayOffset << "/" << c.column;
    }
}

TEST_F(PunchEditingTest, EnterStoresThePendingPunchWhetherOrNotTheDayChanges)
{
    start(5);
    goToMainDay(kMonday);
    AbreEdicaoPonto(*ponto);
    edita().edit();
    TDmPonto::HoraPonto(edita(), 2).setAsFloat(ParseClock("12:03"));
    AvancaEdicaoPonto(edita(), 3);
    EXPECT_EQ(edita().state(), DataSetState::Browse);
    EXPECT_EQ(punches(5, kMonday), "- 12:03 - -");

    edita().edit();
    TDmPonto::HoraPonto(edita(), 6).setAsFloat(ParseClock("19:00"));
    AvancaEdicaoPonto(edita(), 7);
    EXPECT_EQ(edita().state(), DataSetState::Browse);
    EXPECT_EQ(editedDay(), kMonday.addDays(1));
    Cursor check(data.dm().dbCadastro, "tbTesteExtra", "Ponto");
    check.open();
    ASSERT_TRUE(check.locate("Cracha;DtPonto", {5.0, kMonday}));
    EXPECT_EQ(ClockText(TDmPonto::HoraPonto(check, 6).asFloat()), QString("19:00"));
}

TEST_F(PunchEditingTest, DeleteClearsAPunchAtOnceAndOnlyOnPunchColumns)
{
    start(5);
    AbreEdicaoPonto(*ponto);
    ASSERT_TRUE(edita().locate("DtPonto", {kMonday.addDays(1)}));
    for (int column : {0, 1})
        EXPECT_FALSE(ApagaBatida(edita(), column));
    EXPECT_EQ(punches(5, kMonday.addDays(1)), "08:00 12:00 13:00 18:00");

    EXPECT_TRUE(ApagaBatida(edita(), 3));   // HoraPonto2, 12:00
    EXPECT_EQ(edita().state(), DataSetState::Browse);
    EXPECT_EQ(punches(5, kMonday.addDays(1)), "08:00 - 13:00 18:00");
    EXPECT_TRUE(ApagaBatida(edita(), 5));   // HoraPonto4
    EXPECT_EQ(punches(5, kMonday.addDays(1)), "08:00 - 13:00 -");
}

TEST_F(PunchEditingTest, ClosingReloadsReturnsToTheDayAndThenRecalculates)
{
    start(5);
    goToMainDay(kMonday.addDays(3));
    const Bookmark thursday = AbreEdicaoPonto(*ponto);
    edita().edit();   // left in edit: closing stores it
    TDmPonto::HoraPonto(edita(), 1).setAsFloat(ParseClock("08:05"));

    QStringList order;
    PunchEditingHooks hooks;
    hooks.atualizaPeriodo = [&] {
        order << "AtualizaPeriodo";
        ponto->AtualizaPeriodo();
    };
    hooks.recalculaFuncionarioAtual = [&](const QDate &keptDay) {
        order << "RecalculaFuncionarioAtual";
        EXPECT_EQ(keptDay, kMonday.addDays(3));
        EXPECT_FALSE(edita().active());
        EXPECT_EQ(ponto->tbPonto.getBookmark(), thursday);
        EXPECT_EQ(ponto->tbPonto["DtPonto"].asDate(), kMonday.addDays(3));
    };
    FechaEdicaoPonto(*ponto, thursday, hooks);
    EXPECT_EQ(order.join(", "), QString("AtualizaPeriodo, RecalculaFuncionarioAtual"));
    EXPECT_EQ(punches(5, kMonday.addDays(3)), "08:05 - - -");   // the day the editing opened on
    EXPECT_EQ(labels.loads, 2);
}

TEST_F(PunchEditingTest, ClosingMarksTheEditedPunchesThroughTheBatchCalculation)
{
    start(5);
    goToMainDay(kMonday);
    const Bookmark first = AbreEdicaoPonto(*ponto);
    const char *typed[] = {"08:05", "12:00", "13:00", "18:00"};
    for (int n = 1; n <= 4; ++n) {
        edita().edit();
        TDmPonto::HoraPonto(edita(), n).setAsFloat(ParseClock(typed[n - 1]));
        AvancaEdicaoPonto(edita(), n + 1);
    }
    FechaEdicaoPonto(*ponto, first);
    EXPECT_FALSE(edita().active());
    EXPECT_EQ(ponto->tbPonto["DtPonto"].asDate(), kMonday);
    // Five minutes late within the 10-minute tolerance: lateness.
    EXPECT_EQ(marks(5, kMonday).substr(0, 8), "1 00:05|");
    EXPECT_EQ(ClockText(ponto->tbPonto["Atraso"].asFloat()), QString("00:05"));
}

// The recalculation that follows the editing ends on the day the main view
// was on, not on the first day of the period.
TEST_F(PunchEditingTest, ClosingEndsOnTheDayTheMainViewWasOn)
{
    start(5);
    const QDate tuesday = kMonday.addDays(1);
    goToMainDay(tuesday);
    const Bookmark chosen = AbreEdicaoPonto(*ponto);
    EXPECT_EQ(editedDay(), tuesday);
    edita().edit();
    TDmPonto::HoraPonto(edita(), 1).setAsFloat(ParseClock("08:05"));
    FechaEdicaoPonto(*ponto, chosen);
    EXPECT_EQ(ponto->tbPonto["DtPonto"].asDate(), tuesday);
    EXPECT_EQ(marks(5, tuesday).substr(0, 8), "1 00:05|");
}

} // namespace
