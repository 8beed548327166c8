// The redefinition of days off: the codes 4 and 5 that the schedule's
// weekly-rest and DUNT weekdays call for, and the recalculation of the
// current employee that follows every change.
#include "calc/BatchCalculation.h"
#include "calc/CalculationFixture.h"
#include "calc/Redefinition.h"
#include "data/TDmCadastro.h"

#include <gtest/gtest.h>

namespace {

// ---------------------------------------------------------------- the rule

// One row of the table of resulting codes: the day as the schedule makes it,
// the mode, and what each stored code (empty, then 0 to 7) becomes.
struct CodeRow {
    const char *name;
    bool dsr, dunt, overwrite;
    // Results for: empty, 0, 1, 2, 3, 4, 5, 6, 7.
    std::array<int, 9> becomes;
};

class RedefineCodesTest : public ::testing::TestWithParam<CodeRow> {};

TEST_P(RedefineCodesTest, ResultingCodesPerSlot)
{
    const CodeRow &row = GetParam();
    const std::array<std::optional<int>, 9> stored = {std::nullopt, 0, 1, 2, 3, 4, 5, 6, 7};
    for (size_t k = 0; k < stored.size(); ++k) {
        // Each slot on its own: the code in every slot position, next to other codes.
        for (size_t slot = 0; slot < 4; ++slot) {
            SlotCodes codes = {1, 3, 6, 0};
            codes[slot] = stored[k];
            const SlotCodes out = RedefineDayCodes(codes, row.dsr, row.dunt, row.overwrite);
            ASSERT_TRUE(out[slot].has_value());
            EXPECT_EQ(*out[slot], row.becomes[k])
                << "code " << (stored[k] ? std::to_string(*stored[k]) : "empty") << " in slot " << slot + 1;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Days, RedefineCodesTest,
    ::testing::Values(
        //                          empty 0  1  2  3  4  5  6  7
        CodeRow{"DsrKeep", true, false, false, {4, 4, 1, 4, 3, 4, 0, 6, 7}},
        CodeRow{"DsrOverwrite", true, false, true, {4, 4, 4, 4, 4, 4, 4, 4, 4}},
        CodeRow{"DuntKeep", false, true, false, {5, 5, 1, 5, 3, 5, 5, 6, 7}},
        CodeRow{"DuntOverwrite", false, true, true, {5, 5, 5, 5, 5, 5, 5, 5, 5}},
        CodeRow{"DsrAndDuntKeep", true, true, false, {4, 4, 1, 4, 3, 4, 5, 6, 7}},
        CodeRow{"DsrAndDuntOverwrite", true, true, true, {5, 5, 5, 5, 5, 5, 5, 5, 5}},
        CodeRow{"NeitherKeep", false, false, false, {0, 0, 1, 0, 3, 0, 0, 6, 7}},
        CodeRow{"NeitherOverwrite", false, false, true, {0, 0, 1, 0, 3, 0, 0, 6, 7}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(RedefineDayTest, WholeDays)
{
    using C = SlotCodes;
    EXPECT_EQ(RedefineDayCodes(C{std::nullopt, 2, 3, 1}, true, false, false), (C{4, 4, 3, 1}));
    EXPECT_EQ(RedefineDayCodes(C{4, 2, 5, 6}, false, false, false), (C{0, 0, 0, 6}));
    EXPECT_EQ(RedefineDayCodes(C{1, 3, 6, 0}, true, false, true), (C{4, 4, 4, 4}));
    EXPECT_EQ(RedefineDayCodes(C{0, 4, 5, 3}, true, true, false), (C{4, 4, 5, 3}));
}

// A DUNT day that the schedule now makes a weekly rest: in keep mode one
// redefinition ends the day normal and the next makes it a day off.
TEST(RedefineDayTest, KeepModeOnAFormerDuntDayNeedsTwoRuns)
{
    const SlotCodes dunt = {5, 5, 5, 5};
    const SlotCodes once = RedefineDayCodes(dunt, true, false, false);
    EXPECT_EQ(once, (SlotCodes{0, 0, 0, 0}));
    EXPECT_EQ(RedefineDayCodes(once, true, false, false), (SlotCodes{4, 4, 4, 4}));
    EXPECT_EQ(RedefineDayCodes(dunt, true, false, true), (SlotCodes{4, 4, 4, 4}));
}

// ---------------------------------------------------------------- over the tables

class RedefinitionTest : public CalculationFixture {
protected:
    // A schedule whose Wednesday is a DUNT day.
    void duntWednesday()
    {
        auto week = commercialWeek();
        for (auto &row : week)
            if (row.dia == 4)
                row.dunt = true;
        data.addTabela(2, "Quarta DUNT", week);
    }

    struct Dialog : RedefinitionDialog {
        int prepared = 0;
        bool ok = true;
        bool selection = false;
        bool overwriting = false;
        QString filter;
        TDmPonto *ponto = nullptr;
        void prepare() override
        {
            ++prepared;
            overwriting = false;
        }
        bool choose() override
        {
            if (ok)
                ApplyRedefinitionChoice(*ponto, selection, filter);
            return ok;
        }
        bool overwrite() const override { return overwriting; }
    };

    const QDate wednesday{2024, 5, 15}, saturday{2024, 5, 18};
};

TEST_F(RedefinitionTest, SelectedEmployeesAreRedefinedFromTheirSchedules)
{
    duntWednesday();
    employee(5, 1, false, 2);
    employee(6, 2, false, 2);
    employee(7, 1, false, 2);
    employee(8, 1, false, 2);
    start(6);
    // The days of all four exist; Wednesday and Saturday carry stray marks.
    for (double c : {5.0, 6.0, 7.0, 8.0}) {
        data.dm().tbFuncionario.locate("Cracha", {c});
        ponto->AtualizaPeriodo();
        day(c, wednesday, {"", "", "", ""}, {2, 0, 1, 4});
        day(c, saturday, {"", "", "", ""}, {5, 2, 3, 0});
    }
    data.dm().tbFuncionario.locate("Cracha", {6});

    Dialog dialog;
    dialog.ponto = ponto.get();
    dialog.selection = true;
    dialog.filter = "(CodEmpresa=1)";
    RedefinirFolgas(*ponto, &dialog, true);
    EXPECT_EQ(dialog.prepared, 1);
    for (double c : {5.0, 7.0, 8.0}) {
        EXPECT_EQ(marks(c, wednesday), "5 -|5 -|1 -|5 -") << c;
        EXPECT_EQ(marks(c, saturday), "0 -|4 -|3 -|4 -") << c;
    }
    EXPECT_EQ(marks(6, wednesday), "2 -|0 -|1 -|4 -") << "not selected";

    // Overwrite mode (ticked by the user after the preparation): every slot
    // takes the day's code.
    struct Overwriting : Dialog {
        void prepare() override { ++prepared; }
    } again;
    again.ponto = ponto.get();
    again.selection = true;
    again.filter = "CodEmpresa=1";
    again.overwriting = true;
    RedefinirFolgas(*ponto, &again, true);
    EXPECT_EQ(marks(5, wednesday), "5 -|5 -|5 -|5 -");
    EXPECT_EQ(marks(5, saturday), "4 -|4 -|4 -|4 -");

    // The list is back where it was, unfiltered.
    Cursor &list = data.dm().tbFuncionario;
    EXPECT_EQ(list["Cracha"].asFloat(), 6);
    EXPECT_EQ(list.recordCount(), 4);
    EXPECT_TRUE(list.filter().isEmpty());
    EXPECT_FALSE(list.controlsDisabled());
}

TEST_F(RedefinitionTest, CancelledDialogRedefinesNothing)
{
    employee(5);
    start(5);
    day(5, saturday, {"", "", "", ""}, {2, 2, 2, 2});
    Dialog dialog;
    dialog.ponto = ponto.get();
    dialog.ok = false;
    const int loads = labels.loads;
    RedefinirFolgas(*ponto, &dialog, true);
    EXPECT_EQ(marks(5, saturday), "2 -|2 -|2 -|2 -");
    EXPECT_GT(labels.loads, loads) << "the period is loaded again";
    EXPECT_TRUE(data.dm().tbFuncionario.filter().isEmpty());
}

TEST_F(RedefinitionTest, WithoutDialogOnlyTheCurrentEmployeeInKeepMode)
{
    employee(5);
    employee(6);
    start(6);
    data.dm().tbFuncionario.locate("Cracha", {5});
    ponto->AtualizaPeriodo();
    day(5, saturday, {"", "", "", ""}, {2, 3, 0, 0});
    day(6, saturday, {"", "", "", ""}, {2, 3, 0, 0});
    data.dm().tbFuncionario.locate("Cracha", {6});
    ponto->AtualizaPeriodo();
    Dialog dialog;
    dialog.ponto = ponto.get();
    dialog.overwriting = true;   // unticked by the preparation
    RedefinirFolgas(*ponto, &dialog, false);
    EXPECT_EQ(marks(6, saturday), "4 -|3 -|4 -|4 -");
    EXPECT_EQ(marks(5, saturday), "2 -|3 -|0 -|0 -");
}

TEST_F(RedefinitionTest, RecalculationRedefinesThenCalculatesTheCurrentEmployee)
{
    employee(5);
    employee(6);
    start(5);
    const QDate monday(2024, 5, 13);
    day(5, monday, {"08:05", "12:00", "13:00", "18:00"});
    day(5, saturday, {"", "", "", ""}, {0, 0, 0, 0});
    ASSERT_TRUE(RecalculaFuncionarioAtual(*ponto));
    EXPECT_TRUE(messages.shown.empty()) << "the silent run asks nothing";
    EXPECT_EQ(marks(5, monday), "1 00:05|0 -|0 -|0 -");
    EXPECT_EQ(marks(5, saturday), "4 -|4 -|4 -|4 -");
    EXPECT_EQ(storedDays(6), 0) << "no other employee is touched";

    Cursor &list = data.dm().tbFuncionario;
    EXPECT_EQ(list["Cracha"].asFloat(), 5);
    EXPECT_EQ(list.recordCount(), 2);
    EXPECT_TRUE(list.filter().isEmpty());
    EXPECT_EQ(ponto->tbPonto.recNo(), 1);
    EXPECT_EQ(FormataTotalHoras(labels.shown.Atraso), "0:05");
}

// A caller that keeps a day gets it back after the recalculation; without a
// day, or with one the period does not hold, the days end on the first.
TEST_F(RedefinitionTest, RecalculationReturnsToTheKeptDayOfACallerThatKeepsOne)
{
    employee(5);
    start(5);
    day(5, wednesday, {"08:05", "12:00", "13:00", "18:00"});
    const struct {
        QDate kept;
        QDate expected;
    } cases[] = {{wednesday, wednesday}, {QDate(), QDate(2024, 5, 13)}, {QDate(2024, 7, 1), QDate(2024, 5, 13)}};
    for (const auto &c : cases) {
        ASSERT_TRUE(RecalculaFuncionarioAtual(*ponto, c.kept)) << c.kept.toString().toStdString();
        EXPECT_EQ(ponto->tbPonto["DtPonto"].asDate(), c.expected) << c.kept.toString().toStdString();
    }
    EXPECT_EQ(marks(5, wednesday).substr(0, 8), "1 00:05|");
    ASSERT_TRUE(RecalculaFuncionarioAtual(*ponto));
    EXPECT_EQ(ponto->tbPonto.recNo(), 1);
}

// Step 7 runs whatever happened: the list is never left filtered to one
// employee, the controls come back, and the error is shown.
TEST_F(RedefinitionTest, RecalculationCleansUpAfterAnError)
{
    employee(5);
    employee(6);
    start(5);
    day(5, saturday, {"", "", "", ""}, {0, 0, 0, 0});
    ponto->tbPonto.BeforePost = [](Cursor &) { throw EngineError("database is locked"); };
    EXPECT_FALSE(RecalculaFuncionarioAtual(*ponto));
    ponto->tbPonto.BeforePost = nullptr;

    ASSERT_FALSE(messages.shown.empty());
    EXPECT_EQ(messages.shown.back().icon, MsgIcon::Error);
    EXPECT_EQ(messages.lastText(), QString::fromUtf8("Ocorreu um erro ao recalcular o funcionário atual."));
    EXPECT_EQ(messages.shown.back().details, QString("database is locked"));
    Cursor &list = data.dm().tbFuncionario;
    EXPECT_TRUE(list.filter().isEmpty());
    EXPECT_EQ(list.recordCount(), 2);
    EXPECT_EQ(list["Cracha"].asFloat(), 5);
    EXPECT_FALSE(list.controlsDisabled());
    EXPECT_FALSE(ponto->tbPonto.controlsDisabled());
    EXPECT_TRUE(ponto->tbPonto.OnCalcFields);
    EXPECT_EQ(ponto->tbPonto.state(), DataSetState::Browse);
    EXPECT_EQ(marks(5, saturday), "0 -|0 -|0 -|0 -");
}

// A day marked DUNT whose weekday the schedule now makes a weekly rest: one
// pass of keep mode leaves it a normal day (an absence asking for the loss of
// the weekly rest); the recalculation runs the redefinition until the codes
// are stable, so the day is a day off at once and stays so.
TEST_F(RedefinitionTest, FormerDuntDayBecomesADayOffInOneRecalculation)
{
    employee(5);
    start(5);
    day(5, saturday, {"", "", "", ""}, {5, 5, 5, 5});
    ASSERT_TRUE(RecalculaFuncionarioAtual(*ponto));
    EXPECT_EQ(marks(5, saturday), "4 -|4 -|4 -|4 -");
    ASSERT_TRUE(ponto->tbPonto.locate("DtPonto", {saturday}));
    EXPECT_FALSE(ponto->tbPonto["DiaFaltoso"].asBoolean());
    const int absent = labels.shown.diasFaltosos;

    ASSERT_TRUE(RecalculaFuncionarioAtual(*ponto));
    EXPECT_EQ(marks(5, saturday), "4 -|4 -|4 -|4 -");
    EXPECT_EQ(labels.shown.diasFaltosos, absent);
}

} // namespace
