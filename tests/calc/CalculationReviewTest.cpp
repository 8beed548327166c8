// Marking rules that the other calculation tests leave out: the untruncated
// amounts of schedules with one open end, a first period without an entry,
// a late shift that ends after midnight, and the order of the exception fill
// and the erasing of reasons in a run.
#include "calc/BatchCalculation.h"
#include "calc/CalculationFixture.h"
#include "calc/Redefinition.h"
#include "data/TDmCadastro.h"
#include "calc/SlotClassification.h"
#include "time/clocktime.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A schedule with no first exit (slot 1) or no second entry (slot 4) writes
// the deviation itself: the seconds of the punch stay in the amount.
TEST(CalculationReviewRuleTest, OpenEndedPeriodsKeepTheSeconds)
{
    DayMarks d = punched({"08:20:30", "", "", "16:44:30"});
    CalculateDayMarks(d, schedule("08:00", "", "", "17:00"), true);
    EXPECT_EQ(d.CodTotalizador[0], 2);
    ASSERT_TRUE(d.ValorTotalizador[0]);
    EXPECT_NEAR(*d.ValorTotalizador[0], ParseClock("00:20:30"), 1e-12);
    EXPECT_EQ(d.CodTotalizador[3], 2);
    ASSERT_TRUE(d.ValorTotalizador[3]);
    EXPECT_NEAR(*d.ValorTotalizador[3], ParseClock("00:15:30"), 1e-12);
}

// Without a first entry slot 1 keeps the pair's length and no code, even with
// a first exit (slot 3 does so only when its exit is empty too).
TEST(CalculationReviewRuleTest, FirstPeriodWithoutEntryKeepsThePairLength)
{
    DayMarks d = punched({"08:00", "12:00", "13:00", "18:00"});
    CalculateDayMarks(d, schedule("", "12:00", "13:00", "18:00"), true);
    EXPECT_EQ(result(d), "0 04:00|0 -|0 -|0 -");
}

// A day period whose exit punch falls after midnight: the exit is taken on
// the next day and the time after the scheduled exit is extra.
TEST(CalculationReviewRuleTest, LateShiftLeavingAfterMidnight)
{
    DayMarks d = punched({"14:00", "00:30", "", ""});
    CalculateDayMarks(d, schedule("14:00", "23:00", "", ""), true);
    EXPECT_EQ(result(d), "0 -|3 01:30|0 -|0 -");
}

class CalculationReviewRunTest : public CalculationFixture {};

// The exception fill runs before the reasons are erased: a slot that had a
// reason is not filled, and once the reason is gone it is a missing punch.
// Days without a schedule are never filled.
TEST_F(CalculationReviewRunTest, ExceptionFillBeforeErasingReasons)
{
    employee(5, 1, true);
    ponto->period = {QDate(2023, 12, 29), QDate(2024, 1, 1)};
    start(5);
    const QDate monday(2024, 1, 1), friday(2023, 12, 29);
    day(5, monday, {"", "", "", ""}, {-1, -1, -1, -1}, {7, 0, 0, 0});
    messages.answer(mbYes);   // overwrite
    messages.answer(mbYes);   // erase the reasons
    CalculationRequest request;
    request.interactive = true;
    request.apagarAbonos = true;
    ASSERT_TRUE(CalculaTotalizadores(*ponto, request));
    EXPECT_EQ(punches(5, monday), "- 12:00 13:00 18:00");
    EXPECT_EQ(marks(5, monday), "2 04:00|2 00:00|0 -|0 -");
    EXPECT_EQ(punches(5, friday), "- - - -") << "no schedule before the assignment";
}

// A selection of three employees in keep mode, with the employee list loading
// the period of every employee it moves to (as the main window's list does):
// each selected employee's days are processed once, the others not at all.
TEST_F(CalculationReviewRunTest, RedefinitionOfASelectionProcessesEachEmployeeOnce)
{
    for (double c : {5.0, 6.0, 7.0})
        employee(c, 1);
    employee(8, 2);
    start(8);
    const QDate saturday(2024, 5, 18);
    Cursor &list = data.dm().tbFuncionario;
    for (double c : {5.0, 6.0, 7.0, 8.0}) {
        ASSERT_TRUE(list.locate("Cracha", {c}));
        ponto->AtualizaPeriodo();
        day(c, saturday, {"", "", "", ""}, {2, 2, 2, 2});
    }
    ASSERT_TRUE(list.locate("Cracha", {8}));
    ponto->AtualizaPeriodo();
    list.AfterScroll = [&](Cursor &) { ponto->AtualizaPeriodo(); };
    QList<double> posted;
    ponto->tbPonto.BeforePost = [&](Cursor &c) { posted << c["Cracha"].asFloat(); };

    struct Selection : RedefinitionDialog {
        TDmPonto *ponto = nullptr;
        void prepare() override {}
        bool choose() override
        {
            ApplyRedefinitionChoice(*ponto, true, "CodEmpresa=1");
            return true;
        }
        bool overwrite() const override { return false; }
    } dialog;
    dialog.ponto = ponto.get();
    RedefinirFolgas(*ponto, &dialog, true);
    ponto->tbPonto.BeforePost = nullptr;
    list.AfterScroll = nullptr;

    EXPECT_EQ(posted, (QList<double>{5, 6, 7}));
    for (double c : {5.0, 6.0, 7.0})
        EXPECT_EQ(marks(c, saturday), "4 -|4 -|4 -|4 -") << c;
    EXPECT_EQ(marks(8, saturday), "2 -|2 -|2 -|2 -");
    EXPECT_EQ(list["Cracha"].asFloat(), 8);
}

} // namespace

// A schedule table without the row of a weekday: the run marks that day with
// no scheduled times, as its evaluation shows it, never against the row of
// another weekday.
TEST_F(CalculationReviewRunTest, WeekdayMissingFromTheTableHasNoTimes)
{
    std::vector<DataFixture::WeekRow> week = commercialWeek();
    week.erase(std::remove_if(week.begin(), week.end(), [](const DataFixture::WeekRow &w) { return w.dia == 4; }),
               week.end());
    data.addTabela(2, "Sem quarta", week);
    employee(7, 1, false, 2);
    ponto->period = {QDate(2024, 1, 1), QDate(2024, 1, 3)};
    start(7);
    const QDate tuesday(2024, 1, 2), wednesday(2024, 1, 3);
    for (const QDate &d : {tuesday, wednesday})
        day(7, d, {"08:20", "12:00", "13:00", "18:00"}, {0, 0, 0, 0});
    CalculationRequest request;
    request.interactive = false;
    ASSERT_TRUE(CalculaTotalizadores(*ponto, request));

    EXPECT_EQ(marks(7, tuesday).substr(0, 7), "2 00:20") << "20 minutes after 08:00";
    DaySchedule noTimes;
    noTimes.present = true;
    noTimes.CodTabHor = 2;
    DayMarks expected = punched({"08:20", "12:00", "13:00", "18:00"});
    expected.CodTotalizador = {0, 0, 0, 0};
    CalculateDayMarks(expected, noTimes, true);
    EXPECT_EQ(marks(7, wednesday), result(expected));
    EXPECT_FALSE(ponto->scheduleOf(7, wednesday).Entrada1.has_value());
}
