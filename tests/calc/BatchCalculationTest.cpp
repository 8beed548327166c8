// The batch calculation of markings: the codes and amounts each punch
// receives against the schedule and its tolerances, and the run over the
// employees and days of the period.
#include "calc/BatchCalculation.h"
#include "calc/SlotClassification.h"
#include "data/TDmCadastro.h"
#include "settings/Catalogue.h"
#include "calc/CalculationFixture.h"
#include "time/clocktime.h"

#include <gtest/gtest.h>

namespace {

// One day of four slots as CalculateDayMarks sees it, with the expected result(d) text: a code and
// an amount per slot, "-" for no amount, slots joined by "|".
struct DayCase {
    const char *name;
    DaySchedule schedule;
    std::array<const char *, 4> punches;
    std::array<int, 4> codes;        // -1: empty
    std::array<int, 4> reasons;      // 0: none
    std::array<const char *, 4> amounts;
    bool overwrite;
    const char *expected;
    bool dayIsOver = true;   // false: a day after today
};

const DaySchedule kCommercial = schedule("08:00", "12:00", "13:00", "18:00");
constexpr std::array<int, 4> kNoCodes = {0, 0, 0, 0};
constexpr std::array<int, 4> kNoReasons = {0, 0, 0, 0};
constexpr std::array<const char *, 4> kNoAmounts = {"", "", "", ""};

// An ordinary past day on the commercial schedule: no prior codes, reasons or amounts, with
// overwrite on.
DayCase normal(const char *name, std::array<const char *, 4> punches, const char *expected)
{
    return {name, kCommercial, punches, kNoCodes, kNoReasons, kNoAmounts, true, expected};
}

// A day after today: its punches may still come, so no lateness nor missing time.
DayCase ahead(const char *name, std::array<const char *, 4> punches, const char *expected)
{
    return {name, kCommercial, punches, kNoCodes, kNoReasons, kNoAmounts, true, expected, false};
}

class DayRuleTest : public ::testing::TestWithParam<DayCase> {};

TEST_P(DayRuleTest, CodesAndAmounts)
{
    // With overwrite off the stored 1 00:07 and 3 00:30 stay and only the 17:00 exit, an hour
    // early, gets 2 01:00; with it on slot 1 becomes 2 00:25 and slot 3 drops to code 0 keeping
    // its 00:30.
    const DayCase &c = GetParam();
    DayMarks d;
    // Codes and reasons are written only where the case gives them; every slot starts with a 00:15
    // extra allowance so the loop below can tell which slots overwriting reset.
    for (size_t i = 0; i < 4; ++i) {
        d.HoraPonto[i] = t(c.punches[i]);
        if (c.codes[i] >= 0)
            d.CodTotalizador[i] = c.codes[i];
        if (c.reasons[i])
            d.CodAbono[i] = c.reasons[i];
        d.ValorTotalizador[i] = t(c.amounts[i]);
        d.ValorExtraAbono[i] = ParseClock("00:15");
    }
    // With schedule 23:55–06:00 an arrival at 00:02 is 7 minutes late, code 1 00:07; an exit at
    // 05:50 is 10 minutes early and unmarked, one at 05:30 gives 2 00:30.
    CalculateDayMarks(d, c.schedule, c.overwrite, c.dayIsOver);
    EXPECT_EQ(result(d), c.expected);
    // Overwriting clears the extra allowance of every slot it resets.
    for (size_t i = 0; i < 4; ++i)
        if (c.overwrite && (c.codes[i] < 4))
            EXPECT_FALSE(d.ValorExtraAbono[i]) << "slot " << i + 1;
}

// Against 08:00–12:00 and 13:00–18:00: 07:40 is 20 minutes early, code 3 00:20, while 07:52 stays
// unmarked; 08:05 and 08:10 get code 1, 08:25 code 2; leaving at 17:40 gives 2 00:20 while 17:50
// is unmarked; a missing fourth punch charges its whole period, 05:00, to the third slot. Days
// ahead get no lateness or missing codes, but overtime still counts.
INSTANTIATE_TEST_SUITE_P(
    Commercial, DayRuleTest,
    ::testing::Values(
        normal("OnTime", {"08:00", "12:00", "13:00", "18:00"}, "0 -|0 -|0 -|0 -"),
        normal("EarlyBeyondTolerance", {"07:40", "12:00", "13:00", "18:00"}, "3 00:20|0 -|0 -|0 -"),
        normal("EarlyWithinTolerance", {"07:52", "12:00", "13:00", "18:00"}, "0 -|0 -|0 -|0 -"),
        normal("LateWithinTolerance", {"08:05", "12:00", "13:00", "18:00"}, "1 00:05|0 -|0 -|0 -"),
        normal("LateAtTheTolerance", {"08:10", "12:00", "13:00", "18:00"}, "1 00:10|0 -|0 -|0 -"),
        normal("LateBeyondTolerance", {"08:25", "12:00", "13:00", "18:00"}, "2 00:25|0 -|0 -|0 -"),
        normal("SecondsAreTruncated", {"08:00:40", "12:00", "13:00", "18:00"}, "0 -|0 -|0 -|0 -"),
        normal("LeftEarlyBeyondTolerance", {"08:00", "12:00", "13:00", "17:40"}, "0 -|0 -|0 -|2 00:20"),
        normal("LeftEarlyWithinTolerance", {"08:00", "12:00", "13:00", "17:55"}, "0 -|0 -|0 -|0 -"),
        normal("LeftEarlyAtTheTolerance", {"08:00", "12:00", "13:00", "17:50"}, "0 -|0 -|0 -|0 -"),
        normal("LeftLate", {"08:00", "12:00", "13:00", "18:30"}, "0 -|0 -|0 -|3 00:30"),
        normal("FourthPunchMissing", {"08:00", "12:00", "13:00", ""}, "0 -|0 -|2 05:00|2 00:00"),
        normal("NoPunches", {"", "", "", ""}, "2 04:00|2 00:00|2 05:00|2 00:00"),
        normal("PairBeforeThePeriod", {"06:00", "07:00", "13:00", "18:00"}, "3 01:00|2 04:00|0 -|0 -"),
        normal("PairAfterThePeriod", {"12:30", "12:50", "13:00", "18:00"}, "2 04:00|3 00:20|0 -|0 -"),
        normal("ArrivalTheEveningBefore", {"23:00", "07:55", "13:00", "18:00"}, "3 09:00|3 19:55|0 -|0 -"),
        DayCase{"OverwriteOffKeepsCodes", kCommercial, {"08:25", "12:00", "13:00", "17:00"}, {1, 0, 3, 0},
                kNoReasons, {"00:07", "", "00:30", ""}, false, "1 00:07|0 -|3 00:30|2 01:00"},
        DayCase{"OverwriteResetsCodesBelowFour", kCommercial, {"08:25", "12:00", "13:00", "17:00"}, {1, 0, 3, 0},
                kNoReasons, {"00:07", "", "00:30", ""}, true, "2 00:25|0 -|0 00:30|2 01:00"},
        DayCase{"DayOffCodesStay", kCommercial, {"09:00", "12:00", "", ""}, {4, 4, 4, 4}, kNoReasons, kNoAmounts,
                true, "4 -|4 -|4 -|4 -"},
        DayCase{"ReasonOnEntrySlot", kCommercial, {"", "11:30", "13:00", "18:00"}, {1, 2, 0, 0}, {7, 0, 0, 0},
                kNoAmounts, true, "0 -|2 00:00|0 -|0 -"},
        DayCase{"ReasonOnExitSlotResetsTheEntrysNewCode", kCommercial, {"08:25", "11:00", "13:00", "18:00"},
                kNoCodes, {0, 7, 0, 0}, kNoAmounts, true, "0 00:25|0 -|0 -|0 -"},
        DayCase{"ReasonResetsDayOffCodesOfItsPair", kCommercial, {"", "", "", ""}, {4, 4, 4, 4}, {0, 0, 7, 0},
                kNoAmounts, true, "4 -|4 -|0 -|2 00:00"},
        DayCase{"OvernightArrivalAfterMidnight", schedule("22:00", "06:00", "", ""), {"00:30", "06:00", "", ""},
                kNoCodes, kNoReasons, kNoAmounts, true, "2 02:30|0 -|0 -|0 -"},
        DayCase{"OvernightLeftBeforeMidnight", schedule("22:00", "06:00", "", ""), {"22:00", "23:30", "", ""},
                kNoCodes, kNoReasons, kNoAmounts, true, "0 -|2 06:30|0 -|0 -"},
        // Both punches after midnight lie inside an overnight period: the exit
        // is measured against the scheduled exit, never given S - E < 0.
        DayCase{"OvernightPairAfterMidnight", schedule("23:55", "06:00", "", ""), {"00:02", "05:50", "", ""},
                kNoCodes, kNoReasons, kNoAmounts, true, "1 00:07|0 -|0 -|0 -"},
        DayCase{"OvernightPairAfterMidnightLeftEarly", schedule("23:55", "06:00", "", ""),
                {"00:02", "05:30", "", ""}, kNoCodes, kNoReasons, kNoAmounts, true, "1 00:07|2 00:30|0 -|0 -"},
        DayCase{"ContinuousLateArrival", schedule("08:00", "", "", "17:00"), {"08:20", "", "", "17:30"}, kNoCodes,
                kNoReasons, kNoAmounts, true, "2 00:20|0 -|0 -|3 00:30"},
        DayCase{"ContinuousSmallLatenessIsNotMarked", schedule("08:00", "", "", "17:00"), {"08:05", "", "", "16:45"},
                kNoCodes, kNoReasons, kNoAmounts, true, "0 -|0 -|0 -|2 00:15"},
        DayCase{"PartialDayOnTime", schedule("08:00", "12:00", "", ""), {"08:00", "12:00", "", ""}, kNoCodes,
                kNoReasons, kNoAmounts, true, "0 -|0 -|0 -|0 -"},
        DayCase{"PartialDayAfternoonPairKeepsItsLength", schedule("08:00", "12:00", "", ""),
                {"08:00", "12:00", "13:00", "15:00"}, kNoCodes, kNoReasons, kNoAmounts, true,
                "0 -|0 -|0 02:00|0 -"},
        DayCase{"NoScheduleOnlyResets", DaySchedule{}, {"08:25", "", "", ""}, {1, 2, 4, 0}, kNoReasons,
                {"00:25", "", "", ""}, true, "0 00:25|0 -|4 -|0 -"},
        ahead("AheadNoPunches", {"", "", "", ""}, "0 -|0 -|0 -|0 -"),
        ahead("AheadLate", {"08:05", "12:00", "13:00", "18:00"}, "0 -|0 -|0 -|0 -"),
        ahead("AheadLateBeyondTolerance", {"08:25", "12:00", "13:00", "18:00"}, "0 -|0 -|0 -|0 -"),
        ahead("AheadOnlyTheMorning", {"08:00", "12:00", "", ""}, "0 -|0 -|0 -|0 -"),
        ahead("AheadOvertimeStillCounts", {"07:40", "12:00", "13:00", "18:30"}, "3 00:20|0 -|0 -|3 00:30"),
        DayCase{"AheadOverwriteResetsOldMissingCodes", kCommercial, {"", "", "", ""}, {2, 2, 2, 2}, kNoReasons,
                {"04:00", "00:00", "05:00", "00:00"}, true, "0 04:00|0 00:00|0 05:00|0 00:00", false},
        DayCase{"AheadKeepsDayOff", kCommercial, {"", "", "", ""}, {4, 4, 4, 4}, kNoReasons, kNoAmounts, true,
                "4 -|4 -|4 -|4 -", false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SlotRuleTest, TruncationIsByMagnitude)
{
    // Truncation drops the seconds toward zero: 5:59 gives 5 minutes for either sign, where a
    // floor would give −6 for the negative.
    EXPECT_EQ(TruncatedDeviation(ParseClock("00:05:59")), ParseClock("00:05"));
    EXPECT_EQ(TruncatedDeviation(-ParseClock("00:05:59")), -ParseClock("00:05"));
}

// ---------------------------------------------------------------- the run

class BatchCalculationTest : public CalculationFixture {
protected:
    // Fills the shared request, so a test can read back what the run changed in it, and runs the
    // calculation with the recording progress.
    bool calcular(bool interactive, bool selecionados = false, const QString &filter = {}, bool apagar = false)
    {
        request.interactive = interactive;
        request.selecionados = selecionados;
        request.employeeFilter = filter;
        request.apagarAbonos = apagar;
        return CalculaTotalizadores(*ponto, request, &progress);
    }

    // Records what the run reports: the count it announces, each employee's badge in order, the
    // steps taken, and how often finish ran and with what result.
    struct Progress : CalculationProgress {
        int max = -1, steps = 0, finished = 0;
        bool complete = false;
        QList<double> badges;
        void start(int n) override { max = n; }
        void employee(double c) override { badges << c; }
        void step() override { ++steps; }
        void finish(bool ok) override
        {
            ++finished;
            complete = ok;
        }
    } progress;
    CalculationRequest request;
    const QDate monday{2024, 5, 13};
};

TEST_F(BatchCalculationTest, InteractiveRunAsksAndMarksTheCurrentEmployee)
{
    employee(5);
    employee(6);
    start(5);
    day(5, monday, {"08:05", "12:00", "13:00", "18:30"});
    day(6, monday, {"08:25", "12:00", "13:00", "18:00"});
    // Answers are queued and used in order by the questions the run shows.
    messages.answer(mbYes);
    ASSERT_TRUE(calcular(true));

    ASSERT_EQ(messages.shown.size(), 1u);
    const Catalogue &cat = catalogue("TfrCalculo");
    EXPECT_EQ(messages.shown[0].text, cat.text("STR_01"));
    EXPECT_EQ(messages.shown[0].caption, QString::fromUtf8("Cálculo Automático de Apontamentos"));
    EXPECT_EQ(messages.shown[0].defaultButton, mbNo);
    // 08:05 is 5 minutes late within the tolerance, code 1, and 18:30 is 30 minutes over, code 3.
    EXPECT_EQ(marks(5, monday), "1 00:05|0 -|0 -|3 00:30");
    EXPECT_EQ(marks(6, monday), "_ -|_ -|_ -|_ -") << "only the current employee";
    EXPECT_EQ(progress.max, 1);
    EXPECT_EQ(progress.steps, 1);
    EXPECT_TRUE(progress.complete);

    // The list is back on its employee, unfiltered, with the evaluation on.
    Cursor &list = data.dm().tbFuncionario;
    EXPECT_EQ(list["Cracha"].asFloat(), 5);
    EXPECT_EQ(list.recordCount(), 2);
    EXPECT_TRUE(list.filter().isEmpty());
    EXPECT_TRUE(ponto->tbPonto.OnCalcFields);
    EXPECT_FALSE(ponto->tbPonto.controlsDisabled());
    EXPECT_FALSE(list.controlsDisabled());
    // The period view shows the new marks: 00:05 late.
    EXPECT_EQ(FormataTotalHoras(labels.shown.Atraso), "0:05");
}

TEST_F(BatchCalculationTest, AnsweringNoKeepsTheExistingMarks)
{
    employee(5);
    start(5);
    day(5, monday, {"08:25", "12:00", "13:00", "17:00"}, {1, 0, 0, 0}, kNoReasons, {"00:07", "", "", ""});
    messages.answer(mbNo);
    ASSERT_TRUE(calcular(true));
    // No means no overwrite: the stored 1 00:07 stays, and only slot 4, an hour early at 17:00,
    // gets 2 01:00, as in OverwriteOffKeepsCodes.
    EXPECT_EQ(marks(5, monday), "1 00:07|0 -|0 -|2 01:00");
}

TEST_F(BatchCalculationTest, SilentRunOverwritesWithoutAsking)
{
    employee(5);
    start(5);
    day(5, monday, {"08:25", "12:00", "13:00", "17:00"}, {1, 0, 0, 0}, kNoReasons, {"00:07", "", "", ""});
    ASSERT_TRUE(calcular(false));
    EXPECT_TRUE(messages.shown.empty());
    // Without the question the run overwrites: 08:25 is recomputed to 2 00:25.
    EXPECT_EQ(marks(5, monday), "2 00:25|0 -|0 -|2 01:00");
}

TEST_F(BatchCalculationTest, ErasingReasonsIsConfirmed)
{
    employee(5);
    start(5);
    day(5, monday, {"", "12:00", "13:00", "18:00"}, kNoCodes, {7, 0, 0, 0});
    messages.answer(mbYes);   // overwrite
    messages.answer(mbNo);    // do not erase the reasons
    ASSERT_TRUE(calcular(true, false, {}, true));
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[1].text, "Deseja realmente apagar os Abonos");
    EXPECT_EQ(messages.shown[1].caption, QString::fromUtf8("Atenção"));
    EXPECT_FALSE(request.apagarAbonos) << "the box is unticked";
    // With the reason kept, slot 1 stays unmarked and slot 2, an exit without its entry, gets 2
    // 00:00.
    EXPECT_EQ(marks(5, monday), "0 -|2 00:00|0 -|0 -");

    messages.answer(mbYes);
    messages.answer(mbYes);
    ASSERT_TRUE(calcular(true, false, {}, true));
    EXPECT_TRUE(request.apagarAbonos);
    // With the reason erased, the empty entry charges 08:00 to 12:00, 04:00, to slot 1.
    EXPECT_EQ(marks(5, monday), "2 04:00|2 00:00|0 -|0 -") << "without the reason slot 1 is missing";
}

TEST_F(BatchCalculationTest, ExceptionFillUpToTodayOnWorkingDaysOnly)
{
    // A schedule whose Thursday is a DUNT day; the employee is calculated by exception.
    auto week = commercialWeek();
    for (auto &row : week)
        if (row.dia == 5)
            row.dunt = true;
    data.addTabela(2, "Com DUNT", week);
    employee(5, 1, true, 2);
    start(5);
    ASSERT_TRUE(calcular(false));
    // Monday 13 to Wednesday 15 (today) filled, no code written.
    for (int d = 13; d <= 15; ++d) {
        // A filled day gets the schedule's four times, all on time, so no code is written.
        EXPECT_EQ(punches(5, QDate(2024, 5, d)), "08:00 12:00 13:00 18:00") << d;
        EXPECT_EQ(marks(5, QDate(2024, 5, d)), "0 -|0 -|0 -|0 -") << d;
    }
    // Thursday 16 is after today (and a DUNT day), Friday 17 after today:
    // nothing filled, and nothing missing yet.
    EXPECT_EQ(punches(5, QDate(2024, 5, 16)), "- - - -");
    EXPECT_EQ(punches(5, QDate(2024, 5, 17)), "- - - -");
    EXPECT_EQ(marks(5, QDate(2024, 5, 17)), "0 -|0 -|0 -|0 -");
    // Saturday and Sunday are weekly rests: day off, nothing filled.
    EXPECT_EQ(punches(5, QDate(2024, 5, 18)), "- - - -");
    // Weekly rests get day off in every slot and stay without punches.
    EXPECT_EQ(marks(5, QDate(2024, 5, 18)), "4 -|4 -|4 -|4 -");

    // With today moved to Friday the DUNT Thursday stays empty, Friday fills.
    data.clock().set(QDateTime(QDate(2024, 5, 17), QTime(9, 0)));
    ASSERT_TRUE(calcular(false));
    EXPECT_EQ(punches(5, QDate(2024, 5, 16)), "- - - -");
    EXPECT_EQ(punches(5, QDate(2024, 5, 17)), "08:00 12:00 13:00 18:00");
}

TEST_F(BatchCalculationTest, ExceptionFillKeepsPunchesAndReasons)
{
    employee(5, 1, true);
    start(5);
    day(5, monday, {"08:05", "", "", ""}, kNoCodes, {0, 0, 7, 0});
    ASSERT_TRUE(calcular(false));
    // Only the empty slots 2 and 4 receive the scheduled times; the typed 08:05 and the excused
    // slot 3 are kept.
    EXPECT_EQ(punches(5, monday), "08:05 12:00 - 18:00");
    // The excused third slot is not classified; the fourth, without its entry, is.
    EXPECT_EQ(marks(5, monday), "1 00:05|0 -|0 -|2 00:00");
}

TEST_F(BatchCalculationTest, CollectiveRunOverThreeFilteredEmployees)
{
    employee(5, 1);
    employee(6, 2);
    employee(7, 1);
    employee(8, 1);
    start(6);
    for (double c : {5.0, 6.0, 7.0, 8.0})
        day(c, monday, {"08:25", "12:00", "13:00", "17:40"});
    messages.answer(mbYes);
    // With selecionados and CodEmpresa=1 only employees 5, 7 and 8 are calculated, in badge order,
    // although the view starts on employee 6.
    ASSERT_TRUE(calcular(true, true, "CodEmpresa=1"));

    EXPECT_EQ(progress.max, 3);
    EXPECT_EQ(progress.badges, (QList<double>{5, 7, 8}));
    for (double c : {5.0, 7.0, 8.0}) {
        // 08:25 is 25 minutes late, code 2, and 17:40 leaves 20 early; the Tuesday, with no
        // punches, charges each period whole, 04:00 and 05:00.
        EXPECT_EQ(marks(c, monday), "2 00:25|0 -|0 -|2 00:20") << c;
        EXPECT_EQ(storedDays(c), 7) << "the whole period was loaded";
        EXPECT_EQ(marks(c, QDate(2024, 5, 14)), "2 04:00|2 00:00|2 05:00|2 00:00") << c;
    }
    EXPECT_EQ(marks(6, monday), "0 -|0 -|0 -|0 -");
    EXPECT_EQ(storedDays(6), 7);
    Cursor &list = data.dm().tbFuncionario;
    EXPECT_EQ(list["Cracha"].asFloat(), 6) << "back on the current employee";
    EXPECT_EQ(list.recordCount(), 4);
    EXPECT_EQ(labels.shown.HoraFaltosa, 0) << "the view shows employee 6 again";
}

TEST_F(BatchCalculationTest, FailingWriteStopsTheRunAndRestoresEverything)
{
    employee(5);
    employee(6);
    employee(7);
    start(5);
    for (double c : {5.0, 6.0, 7.0})
        day(c, monday, {"08:25", "12:00", "13:00", "18:00"});
    // The disk refuses the writes of employee 6 after the first of them.
    int writes6 = 0;
    // The handler throws on employee 6's second post, so the run fails part way through that
    // employee.
    ponto->tbPonto.BeforePost = [&](Cursor &c) {
        if (c["Cracha"].asFloat() == 6 && ++writes6 == 2)
            throw EngineError("disk I/O error");
    };
    messages.answer(mbYes);
    EXPECT_FALSE(calcular(true, true, ""));

    EXPECT_FALSE(progress.complete);
    // finish runs exactly once, with false, when the run fails.
    EXPECT_EQ(progress.finished, 1);
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[1].icon, MsgIcon::Error);
    // The error names the employee by badge padded to ten digits.
    EXPECT_TRUE(messages.shown[1].text.contains(QString::fromUtf8("funcionário 0000000006"))) << messages.lastText().toStdString();
    EXPECT_FALSE(messages.shown[1].text.contains("disk I/O error")) << "the engine's text is only in the details";
    EXPECT_TRUE(messages.shown[1].details.contains("disk I/O error"));
    EXPECT_EQ(marks(5, monday), "2 00:25|0 -|0 -|0 -") << "employees before stay calculated";
    EXPECT_EQ(marks(6, monday), "_ -|_ -|_ -|_ -") << "the employee in progress is left as it was";
    EXPECT_EQ(marks(7, monday), "_ -|_ -|_ -|_ -");

    Cursor &list = data.dm().tbFuncionario;
    EXPECT_TRUE(ponto->tbPonto.OnCalcFields) << "evaluation back on";
    EXPECT_FALSE(ponto->tbPonto.controlsDisabled());
    EXPECT_FALSE(list.controlsDisabled());
    // The cursor is back in browse state, not left editing after the failed post.
    EXPECT_EQ(ponto->tbPonto.state(), DataSetState::Browse);
    EXPECT_EQ(list["Cracha"].asFloat(), 5);
    EXPECT_EQ(list.recordCount(), 3);
    ponto->tbPonto.first();
    EXPECT_EQ(ponto->tbPonto["ValorPonto1"].asString().toStdString(), "08:25") << "the view evaluates again";

    // The next run goes through.
    ponto->tbPonto.BeforePost = nullptr;
    messages.answer(mbYes);
    EXPECT_TRUE(calcular(true, true, ""));
    EXPECT_EQ(marks(7, monday), "2 00:25|0 -|0 -|0 -");
}

TEST_F(BatchCalculationTest, DaysWithoutScheduleAreOnlyReset)
{
    employee(5);
    start(5);
    ponto->period = {QDate(2023, 12, 25), QDate(2023, 12, 26)};
    ponto->AtualizaPeriodo();
    day(5, QDate(2023, 12, 25), {"08:25", "", "", ""}, {1, 0, 0, 0}, kNoReasons, {"00:25", "", "", ""});
    ASSERT_TRUE(calcular(false));
    // As in NoScheduleOnlyResets, the stored 1 00:25 loses its code and keeps its amount, and the
    // empty day gets zero codes.
    EXPECT_EQ(marks(5, QDate(2023, 12, 25)), "0 00:25|0 -|0 -|0 -");
    EXPECT_EQ(marks(5, QDate(2023, 12, 26)), "0 -|0 -|0 -|0 -");
}

} // namespace

namespace {

// The employee list loads the period of every employee it moves to; the run
// loads each employee once and leaves the list's handler in place.
TEST_F(BatchCalculationTest, ListThatLoadsOnEveryMoveIsWalkedOnce)
{
    employee(5);
    employee(6);
    employee(7);
    start(6);
    Cursor &list = data.dm().tbFuncionario;
    int moves = 0;
    // The handler reloads the period on every move and captures the local counter and the fixture
    // by reference.
    list.AfterScroll = [&](Cursor &) {
        ++moves;
        ponto->AtualizaPeriodo();
    };
    const int loads = labels.loads;
    ASSERT_TRUE(calcular(false, true, ""));
    EXPECT_EQ(moves, 0) << "the list's handler stays aside during the run";
    // Three employees, the end of the run, and the way back to employee 6.
    EXPECT_EQ(labels.loads - loads, 5);
    EXPECT_TRUE(list.AfterScroll);
    EXPECT_EQ(list["Cracha"].asFloat(), 6);
    for (double c : {5.0, 6.0, 7.0})
        EXPECT_EQ(storedDays(c), 7);
    // Cleared before the body returns, since the handler refers to the local counter.
    list.AfterScroll = nullptr;
}

} // namespace
