// The month's figures that leave the screen: each employee's totals as the
// attendance page's totals row shows them, whatever output reads them, and
// the walk leaving the page as it found it.
#include "payroll/MonthFigures.h"
#include "payroll/PayrollExport.h"
#include "data/TDmCadastro.h"
#include "support/MonthWorld.h"
#include "support/ScriptedMessageService.h"

#include <gtest/gtest.h>

namespace {

// Renders totals as one comparable string: the row's cells without the label cell at index 1, plus
// the allowance hours, which the cells do not include, formatted as a total of hours.
std::string shown(const PeriodTotals &t)
{
    QStringList cells = t.cells();
    cells.removeAt(1);   // the catalogue's "Totais ==>"
    cells << FormataTotalHoras(t.HoraAbonada);
    return cells.join(" | ").toStdString();
}

class MonthFiguresTest : public ::testing::Test {
protected:
    MonthWorld world;
    ScriptedMessageService messages;
};

TEST_F(MonthFiguresTest, EveryEmployeesFiguresAreTheAttendancePagesTotalsRow)
{
    const std::vector<EmployeeFigures> figures =
        CollectMonthFigures(*world.ponto, world.start, world.end, EmployeeSelection::filtered({}));
    // The generated month holds nine employees, and an empty filter selects all of them.
    ASSERT_EQ(figures.size(), 9u);
    for (const EmployeeFigures &e : figures) {
        SCOPED_TRACE(e.nome.toStdString());
        const PeriodTotals page = world.pageTotals(e.cracha);
        // The text is compared first, so a mismatch prints the row as the user sees it. Each
        // summed column is then compared by value, which catches differences that rounding to the
        // minute would hide in the text.
        EXPECT_EQ(shown(e.totals), shown(page));
        for (const TotalColumn &c : kTotalColumns)
            EXPECT_EQ(e.totals.*c.sum, page.*c.sum) << c.field;
    }
    // The generated month exercises what the totals row sums.
    const PeriodTotals all = SumTotals(figures);
    // Summing every employee keeps the test from passing trivially: a column that is zero for
    // everyone would match the page without proving anything.
    for (const TotalColumn &c : kTotalColumns)
        EXPECT_GT(all.*c.sum, 0) << c.field;
    EXPECT_GT(all.HoraAbonada, 0);
    EXPECT_GT(all.diasFaltosos, 0);
    EXPECT_GT(all.ddsr, 0);
}

TEST_F(MonthFiguresTest, TheWalkLeavesTheListTheDayAndThePeriodShownAsTheyWere)
{
    // The list is given a filter string but left unfiltered, and the attendance page is moved to
    // its fifth day. This lets the checks after the walk tell a restored state apart from a
    // default one.
    Cursor &list = world.data.dm().tbFuncionario;
    list.setFilter("CodEmpresa=1");
    list.setFiltered(false);
    const PeriodTotals before = world.pageTotals(3);
    world.ponto->tbPonto.first();
    world.ponto->tbPonto.moveBy(4);
    const QDate dayShown = world.ponto->tbPonto["DtPonto"].asDate();
    const int loadsBefore = world.labels.loads;

    // Another period, for two employees.
    const std::vector<EmployeeFigures> figures = CollectMonthFigures(
        *world.ponto, QDate(2024, 4, 8), QDate(2024, 4, 14), EmployeeSelection::filtered("CodEmpresa=2"));
    // Company 2 holds badges 3, 6 and 9, in badge order.
    ASSERT_EQ(figures.size(), 3u);   // 3, 6 and 9
    EXPECT_EQ(figures[0].cracha, 3);

    EXPECT_EQ(list["Cracha"].asFloat(), 3);
    EXPECT_EQ(list.filter(), "CodEmpresa=1");
    EXPECT_FALSE(list.filtered());
    EXPECT_EQ(world.ponto->tbPonto["DtPonto"].asDate(), dayShown);
    // The page was loaded once more, with its own period and employee, and
    // never showed the employees of the run.
    EXPECT_EQ(world.labels.loads, loadsBefore + 1);
    EXPECT_EQ(shown(world.labels.shown), shown(before));
    // The page still holds its 30 day records, not those of the seven days from 8 to 14 April that
    // were just walked.
    EXPECT_EQ(world.ponto->tbPonto.recordCount(), 30);
}

TEST_F(MonthFiguresTest, OneBadgeOrAFilterSelectsTheEmployees)
{
    const struct {
        EmployeeSelection selection;
        std::vector<double> badges;
    } cases[] = {
        {EmployeeSelection::one(5), {5}},
        {EmployeeSelection::filtered("CodEmpresa=2"), {3, 6, 9}},
        {EmployeeSelection::filtered("(CodEmpresa=1)And(CodCargo=1)"), {1, 2, 4, 5, 8}},
    };
    for (const auto &c : cases) {
        std::vector<double> badges;
        ForEachEmployeeMonth(*world.ponto, world.start, world.end, c.selection,
                             [&](const EmployeeMonth &m) { badges.push_back(m.employee["Cracha"].asFloat()); });
        // The filter's expression is printed on failure, so the failing case can be told apart.
        EXPECT_EQ(badges, c.badges) << c.selection.expression().toStdString();
    }
}

TEST_F(MonthFiguresTest, APeriodWithoutDayRecordsIsToldApartAndNothingIsMade)
{
    const QDate may1(2024, 5, 1), may31(2024, 5, 31);
    // A May with no stored days gives false, and so does a company code with no employees. Both an
    // empty period and an empty selection therefore count as nothing to export.
    EXPECT_FALSE(HasDayRecords(*world.ponto, may1, may31, EmployeeSelection::filtered({})));
    EXPECT_TRUE(HasDayRecords(*world.ponto, world.start, world.end, EmployeeSelection::one(2)));
    EXPECT_FALSE(HasDayRecords(*world.ponto, world.start, world.end, EmployeeSelection::filtered("CodEmpresa=7")));
    // Opening the day table directly confirms that the check did not create any records for May.
    Cursor stored(world.data.dm().dbCadastro, "testeDias", "Ponto");
    stored.open();
    stored.setRange({1.0, may1}, {1.0, may31});
    EXPECT_TRUE(stored.isEmpty());
    EXPECT_EQ(NoDayRecordsText(may1, may31).toStdString(),
              "Não há registros de ponto no período de 01/05/2024 a 31/05/2024.");
}

TEST_F(MonthFiguresTest, AMalformedFilterIsThrownWithTheListBack)
{
    Cursor &list = world.data.dm().tbFuncionario;
    ASSERT_TRUE(list.locate("Cracha", {4}));
    // An unbalanced parenthesis must throw. The checks after it show that even on this path the
    // list is back on badge 4 with no filter, and the page keeps its 30 days.
    EXPECT_ANY_THROW(CollectMonthFigures(*world.ponto, world.start, world.end,
                                         EmployeeSelection::filtered("(CodEmpresa=")));
    EXPECT_EQ(list["Cracha"].asFloat(), 4);
    EXPECT_TRUE(list.filter().isEmpty());
    EXPECT_EQ(world.ponto->tbPonto.recordCount(), 30);
}

} // namespace
