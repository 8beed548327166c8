// The attendance period of the current employee: the days made, the
// evaluation of each stored day through the main view, and the totals row.
#include "data/TDmPonto.h"
#include "support/DataFixture.h"
#include "support/TotalsRow.h"
#include "time/clocktime.h"

#include <gtest/gtest.h>

namespace {

// Each test starts with schedule table 1, four punches on rows 2 to 6 and rows 1 and 7 flagged as
// rests, which the first test expects on Saturdays and Sundays, assigned to employee 5 from 1
// March 2024.
class AtualizaPeriodoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::vector<DataFixture::WeekRow> week = {
            {1, "", "", "", "", "", "", true, false},
            {2, "08:00", "12:00", "13:00", "17:00", "", "", false, false},
            {3, "08:00", "12:00", "13:00", "17:00", "", "", false, false},
            {4, "08:00", "12:00", "13:00", "17:00", "", "", false, false},
            {5, "08:00", "12:00", "13:00", "17:00", "", "", false, false},
            {6, "08:00", "12:00", "13:00", "17:00", "", "", false, false},
            {7, "", "", "", "", "", "", true, false},
        };
        data.addTabela(1, QString::fromUtf8("Comercial"), week);
        data.addFuncionario(5, QString::fromUtf8("João da Silva"));
        data.addAgendamento(5, 1, QDate(2024, 3, 1));
        data.refreshAll();
        ponto = std::make_unique<TDmPonto>(data.dm());
        ponto->tbPonto.open();
        // The view points at labels, so each AtualizaPeriodo leaves its totals row there for the
        // tests to read.
        ponto->view = &labels;
        // The period is loaded for the current employee, so employee 5 is located before any test
        // runs.
        ASSERT_TRUE(data.dm().tbFuncionario.locate("Cracha", {5}));
    }

    void period(const char *from, const char *to)
    {
        ponto->period = periodOf(from, to);
        ponto->AtualizaPeriodo();
    }

    // Types the punches of a stored day through a cursor of the test.
    void punch(const QDate &day, std::initializer_list<const char *> times, int code = -1)
    {
        // The day is written through a separate cursor, so the tests call period() again to see it
        // evaluated.
        Cursor c(data.dm().dbCadastro, "tbTeste", "Ponto");
        c.open();
        ASSERT_TRUE(c.locate("Cracha;DtPonto", {5, day}));
        c.edit();
        int n = 1;
        for (const char *t : times) {
            // An empty text skips its slot and leaves what was stored; a code, when given, goes to
            // all four slots.
            if (*t)
                TDmPonto::HoraPonto(c, n).setAsFloat(ParseClock(t));
            ++n;
        }
        if (code >= 0)
            for (int k = 1; k <= 4; ++k)
                TDmPonto::CodTotalizador(c, k).setAsInteger(code);
        c.post();
    }

    DataFixture data;
    TotalsRow labels;
    std::unique_ptr<TDmPonto> ponto;
};

} // namespace

TEST_F(AtualizaPeriodoTest, MissingDaysAreMadeWithTheWeeklyRestsAsDayOff)
{
    // March 2024: the schedule is in force from the 1st; February days have none.
    period("26/02/2024", "27/03/2024");
    Cursor &p = ponto->tbPonto;
    // 26 to 29 February plus 1 to 27 March make 31 days; March's Saturdays and Sundays up to the
    // 27th, eight of them, get code 4 in the first and fourth slots, and February's days, before
    // the assignment, get 0.
    EXPECT_EQ(p.recordCount(), 31);
    EXPECT_EQ(labels.shownDays, 31);
    int dayOff = 0;
    for (p.first(); !p.eof(); p.next()) {
        const QDate d = p["DtPonto"].asDate();
        const int code = TDmPonto::CodTotalizador(p, 1).asInteger();
        const bool rest = d >= QDate(2024, 3, 1) && (d.dayOfWeek() == 6 || d.dayOfWeek() == 7);
        EXPECT_EQ(code, rest ? 4 : 0) << d.toString().toStdString();
        EXPECT_EQ(TDmPonto::CodTotalizador(p, 4).asInteger(), code);
        dayOff += rest ? 1 : 0;
    }
    EXPECT_EQ(dayOff, 8);

    period("26/02/2024", "27/03/2024");
    EXPECT_EQ(ponto->tbPonto.recordCount(), 31) << "a second run makes nothing";
    Cursor all(data.dm().dbCadastro, "tbTodos", "Ponto");
    // Counting every record of the table, not only the view, shows no day was made twice.
    all.open();
    EXPECT_EQ(all.recordCount(), 31);
}

TEST_F(AtualizaPeriodoTest, AbsencesCostTheNextWeeklyRest)
{
    // Week of 4 to 10 March 2024: Monday to Friday, then Saturday and Sunday rests.
    period("04/03/2024", "10/03/2024");
    for (int d = 4; d <= 8; ++d)
        if (d != 5 && d != 6)   // absent on Tuesday and Wednesday
            punch(QDate(2024, 3, d), {"08:00", "12:00", "13:00", "17:00"});
    period("04/03/2024", "10/03/2024");
    // Two absent weekdays cost one weekly rest, and three full days of 8 hours give 24:00 worked.
    EXPECT_EQ(labels.shown.diasFaltosos, 2);
    EXPECT_EQ(labels.shown.ddsr, 1);
    EXPECT_EQ(labels.shown.cells().value(0), "Dias Faltosos: 2   DDSR: 1");
    EXPECT_EQ(labels.shown.cells().value(1), "Totais ==>");
    EXPECT_EQ(labels.shown.cells().value(2), "24:00");
}

TEST_F(AtualizaPeriodoTest, DaysAfterTodayAreNeitherAbsentNorMissing)
{
    // Today is Wednesday 15/05/2024; the month is loaded whole.
    period("01/05/2024", "31/05/2024");
    punch(QDate(2024, 5, 14), {"08:00", "12:00", "", ""});   // the afternoon missing
    punch(QDate(2024, 5, 20), {"08:00", "12:00", "", ""});   // typed ahead
    period("01/05/2024", "31/05/2024");
    // Absent: the weekdays up to today (1-3, 6-10, 13, 15) but the 14th; the
    // third week's absence costs Saturday 18, a rest after today.
    EXPECT_EQ(labels.shown.cells().value(0), "Dias Faltosos: 10   DDSR: 3");
    // Worked time adds the 14th's morning and the 20th's, 4 + 4 hours.
    EXPECT_EQ(labels.shown.cells().value(2), "8:00") << "what was typed ahead counts";
    EXPECT_EQ(labels.shown.cells().value(3), "4:00") << "only the 14th's afternoon is missing";
}

TEST_F(AtualizaPeriodoTest, EvaluatedDaysShowThroughTheMainView)
{
    period("04/03/2024", "04/03/2024");
    punch(QDate(2024, 3, 4), {"08:05", "12:00", "13:00", "18:30"});
    period("04/03/2024", "04/03/2024");
    Cursor &p = ponto->tbPonto;
    ASSERT_EQ(p.recordCount(), 1);
    EXPECT_EQ(p["ValorPonto1"].asString(), "08:05");
    EXPECT_EQ(p["ValorDtPonto"].asString(), "S 04/03");
    EXPECT_EQ(p["TabelaUsada"].asString(), QString::fromUtf8("1 - Comercial"));
    // 08:05 to 12:00 is 3:55 and 13:00 to 18:30 is 5:30, 9:25 in all.
    EXPECT_EQ(FormataTotalHoras(p["HoraTrabalhada"].asFloat()), "9:25");
    EXPECT_EQ(labels.shown.cells().value(2), "9:25");
}

TEST_F(AtualizaPeriodoTest, NoEmployeeOrInvertedPeriodShowsAnEmptyView)
{
    period("04/03/2024", "10/03/2024");
    // An inverted period loads no day and zeroes every total in the row.
    period("10/03/2024", "04/03/2024");
    EXPECT_EQ(ponto->tbPonto.recordCount(), 0);
    EXPECT_EQ(labels.shown.cells().value(0), "Dias Faltosos: 0   DDSR: 0");
    for (int i = 2; i < 10; ++i)
        EXPECT_EQ(labels.shown.cells().value(i), "0:00");
}

TEST_F(AtualizaPeriodoTest, TotalsAboveADayNeverWrap)
{
    period("04/03/2024", "08/03/2024");
    for (int d = 4; d <= 8; ++d)
        punch(QDate(2024, 3, d), {"08:00", "12:00", "13:00", "18:30"});
    period("04/03/2024", "08/03/2024");
    // Five days of 4:00 plus 5:30 make 47:30, shown as hours beyond 24.
    EXPECT_EQ(labels.shown.cells().value(2), "47:30");
}

struct RestCase {
    const char *name;
    std::vector<DayRestFlags> days;
    int ddsr;
};

class CountDDSRTest : public ::testing::TestWithParam<RestCase> {};

// Each case lists {pedeDDSR, dsr} per day; the counts expect two absences before one rest to cost
// one, a period without a rest day to cost none even with an absence, and an absence in each of
// two weeks to cost two.
TEST_P(CountDDSRTest, WeeklyRestLoss) { EXPECT_EQ(CountDDSR(GetParam().days), GetParam().ddsr); }

// {pedeDDSR, dsr} per day, in date order.
INSTANTIATE_TEST_SUITE_P(
    Periods, CountDDSRTest,
    ::testing::Values(
        RestCase{"TwoAbsencesBeforeSunday", {{false, false}, {true, false}, {true, false}, {false, false}, {false, true}}, 1},
        RestCase{"AbsenceAfterConsumingSunday", {{true, false}, {false, true}, {false, false}, {true, false}}, 1},
        RestCase{"AbsenceAfterCleanSunday", {{false, false}, {false, true}, {false, false}, {true, false}}, 1},
        RestCase{"NoRestDayInThePeriod", {{false, false}, {true, false}, {false, false}}, 0},
        RestCase{"AbsenceOnEveryWeek", {{true, false}, {false, true}, {true, false}, {false, true}}, 2}),
    [](const auto &info) { return std::string(info.param.name); });
