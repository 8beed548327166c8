// Day and period marking: which slots a marking writes, which days it
// selects, and the walks over one employee or the employees of a filter.
#include "marking/DayMarking.h"
#include "calc/CalculationFixture.h"
#include "engine/EngineTypes.h"

#include <gtest/gtest.h>

namespace {

// One slot as "code/reason" ("_" for empty) plus "+amount" when an amount is left.
std::string slotText(const SlotMarking &d, size_t i)
{
    // An empty code or reason prints "_", but an empty amount adds nothing, so a slot reads "4/_"
    // when only the code is set and "1/9+00:05" when all three are set.
    std::string s = d.CodTotalizador[i] ? std::to_string(*d.CodTotalizador[i]) : "_";
    s += "/";
    s += d.CodAbono[i] ? std::to_string(*d.CodAbono[i]) : "_";
    if (d.ValorTotalizador[i])
        s += "+" + ClockText(*d.ValorTotalizador[i]).toStdString();
    return s;
}

// Joins the four slots with "|", for example "5/2|5/2|_/_|_/_", so one string comparison checks a
// whole day.
std::string text(const SlotMarking &d)
{
    std::string out;
    for (size_t i = 0; i < 4; ++i)
        out += (i ? "|" : "") + slotText(d, i);
    return out;
}

// Every slot lateness of 00:05 with reason 9: what a marking must replace or keep.
SlotMarking marked()
{
    // Each slot starts fully set, so a slot that MarkSlots leaves alone still reads "1/9+00:05" in
    // the expected text. A slot it writes loses the amount: "4/3" has no "+00:05".
    SlotMarking d;
    for (size_t i = 0; i < 4; ++i) {
        d.CodTotalizador[i] = 1;
        d.CodAbono[i] = 9;
        d.ValorTotalizador[i] = ParseClock("00:05");
    }
    return d;
}

} // namespace

TEST(DayMarkingRules, ChoicesGiveTheirTotaliserCodes)
{
    // Choice 0 keeps code 0, and choices 1 to 3 map to codes 4 to 6. The walks below pass choices
    // and then read these codes back from the stored slots; for example, choice 1 is stored as
    // "4/7".
    const std::pair<int, int> cases[] = {{0, 0}, {1, 4}, {2, 5}, {3, 6}};
    for (auto [choice, code] : cases)
        EXPECT_EQ(MarkingTypeCode(choice), code) << "choice " << choice;
}

TEST(DayMarkingRules, MarkSlotsWritesTheScheduledSlotsOfTheDialog)
{
    // timeSet says, per slot, whether the day has a scheduled time there. periodo matters only
    // with the Periodo scope, and reason may be empty.
    struct Case {
        const char *name;
        MarkingScope scope;
        int periodo;
        std::array<bool, 4> timeSet;
        int code;
        std::optional<int> reason;
        const char *expected;
    };
    const bool Y = true, N = false;
    // Dia scope on a day with no scheduled time at all still marks all four slots. If only some
    // slots are scheduled, the unscheduled ones are emptied to "_/_". Periodo scope writes slots
    // 1–2 for period 1 and slots 3–4 for periods 2 and 0. It empties an unscheduled slot inside
    // the period and leaves the other period's slots as they were.
    const Case cases[] = {
        {"day, full schedule", MarkingScope::Dia, 0, {Y, Y, Y, Y}, 4, 3, "4/3|4/3|4/3|4/3"},
        {"day without any scheduled time marks all four", MarkingScope::Dia, 0, {N, N, N, N}, 6, {}, "6/_|6/_|6/_|6/_"},
        {"day with only a first period empties slots 3 and 4", MarkingScope::Dia, 0, {Y, Y, N, N}, 5, 2,
         "5/2|5/2|_/_|_/_"},
        {"normal without reason clears an earlier mark", MarkingScope::Dia, 0, {Y, Y, Y, Y}, 0, {}, "0/_|0/_|0/_|0/_"},
        {"first period leaves slots 3 and 4", MarkingScope::Periodo, 1, {Y, Y, Y, Y}, 4, 3, "4/3|4/3|1/9+00:05|1/9+00:05"},
        {"second period leaves slots 1 and 2", MarkingScope::Periodo, 2, {Y, Y, Y, Y}, 6, {}, "1/9+00:05|1/9+00:05|6/_|6/_"},
        {"period number 0 means the second period", MarkingScope::Periodo, 0, {Y, Y, Y, Y}, 4, {}, "1/9+00:05|1/9+00:05|4/_|4/_"},
        {"period on a day without times empties its slots", MarkingScope::Periodo, 2, {N, N, N, N}, 4, 3,
         "1/9+00:05|1/9+00:05|_/_|_/_"},
        {"period with only its exit scheduled", MarkingScope::Periodo, 1, {N, Y, Y, Y}, 5, {}, "_/_|5/_|1/9+00:05|1/9+00:05"},
    };
    for (const Case &c : cases) {
        // A fresh marked() for each case, so no case sees the slots an earlier case wrote.
        SlotMarking d = marked();
        MarkSlots(d, c.scope, c.periodo, c.timeSet, c.code, c.reason);
        EXPECT_EQ(text(d), c.expected) << c.name;
    }
}

TEST(DayMarkingRules, DaySelectionAndRange)
{
    // 13/05/2024 is a Monday inside the May period given by start and end.
    const QDate monday(2024, 5, 13), start(2024, 5, 1), end(2024, 5, 31);
    EXPECT_EQ(MarkingDateRange(DaySelection::SomenteEsteDia, monday, start, end), std::pair(monday, monday));
    EXPECT_EQ(MarkingDateRange(DaySelection::TodosOsDias, monday, start, end), std::pair(start, end));
    EXPECT_EQ(MarkingDateRange(DaySelection::MesmoDiaDaSemana, monday, start, end), std::pair(start, end));

    struct Case {
        DaySelection selection;
        QDate day;
        bool selected;
    };
    const Case cases[] = {
        {DaySelection::SomenteEsteDia, monday, true},
        {DaySelection::SomenteEsteDia, monday.addDays(1), false},
        {DaySelection::TodosOsDias, start, true},
        {DaySelection::TodosOsDias, end, true},
        {DaySelection::TodosOsDias, end.addDays(1), false},
        {DaySelection::MesmoDiaDaSemana, QDate(2024, 5, 27), true},
        {DaySelection::MesmoDiaDaSemana, QDate(2024, 5, 14), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DayIsSelected(c.selection, c.day, monday, end), c.selected)
            << int(c.selection) << " " << c.day.toString("dd/MM").toStdString();
}

TEST(DayMarkingRules, TextsModeAndWidth)
{
    // 12/05/2024 is a Sunday: STR_04 to STR_10 over the week.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(WeekdayChoiceKey(QDate(2024, 5, 12).addDays(i)), QString("STR_%1").arg(i + 4, 2, 10, QChar('0')));
    // The count goes between the two texts with no spaces added, giving "p/3Funcionarios".
    EXPECT_EQ(CollectiveConfirmationText("Você está preste a copiar o apontamento p/", 3, "Funcionarios. Confirma?"),
              QString::fromUtf8("Você está preste a copiar o apontamento p/3Funcionarios. Confirma?"));
    EXPECT_EQ(PeriodCaption("Apontar ", 2), QString::fromUtf8("Apontar 2º Período"));
    const struct {
        int affected;
        bool wide, collective;
    } modes[] = {{0, true, false}, {1, true, false}, {2, true, true}, {40, true, true}, {40, false, false}};
    for (auto m : modes)
        EXPECT_EQ(IsCollectiveMarking(m.affected, m.wide), m.collective) << m.affected << " wide " << m.wide;
    // The widths scale with the DPI given: 202 at 96 becomes 202*120/96 = 252.5, expected as 253.
    // Likewise 431*144/96 = 646.5 is expected as 647, so halves round up.
    EXPECT_EQ(MarkingDialogWidth(false, 96), 202);
    EXPECT_EQ(MarkingDialogWidth(true, 96), 431);
    EXPECT_EQ(MarkingDialogWidth(false, 120), 253);
    EXPECT_EQ(MarkingDialogWidth(true, 144), 647);
}

// ---- The walks over the day records (period 13/05/2024 Monday to 19/05/2024 Sunday) ----

namespace {

// Counts the calls so the walks can check the busy window is shown once and closed once, even when
// the walk ends in an exception.
class Busy final : public BusyWindow {
public:
    int shown = 0, closed = 0;
    void showBusy() override { ++shown; }
    void closeBusy() override { ++closed; }
};

} // namespace

class DayMarkingWalk : public CalculationFixture {
protected:
    // "code/reason" per slot of a stored day, amounts shown when set.
    std::string stored(double cracha, const QDate &d)
    {
        // Reads through its own cursor on the Ponto table instead of ponto->tbPonto, so the check
        // sees stored rows rather than the main view's buffer.
        Cursor c(data.dm().dbCadastro, "tbTesteMarca", "Ponto");
        c.open();
        // "missing" tells a day that was never stored apart from one whose slots are empty.
        if (!c.locate("Cracha;DtPonto", {cracha, d}))
            return "missing";
        SlotMarking m;
        // Field numbers run 1 to 4 while the SlotMarking arrays are indexed 0 to 3.
        for (int n = 1; n <= 4; ++n) {
            const size_t i = size_t(n - 1);
            Field &code = TDmPonto::CodTotalizador(c, n), &reason = TDmPonto::CodAbono(c, n),
                  &amount = TDmPonto::ValorTotalizador(c, n);
            if (!code.isNull())
                m.CodTotalizador[i] = code.asInteger();
            if (!reason.isNull())
                m.CodAbono[i] = reason.asInteger();
            if (!amount.isNull())
                m.ValorTotalizador[i] = amount.asFloat();
        }
        return text(m);
    }

    MarkingRequest request(MarkingScope scope, int periodo, int choice, std::optional<int> reason,
                           DaySelection selection, const QDate &chosen)
    {
        MarkingRequest r;
        r.scope = scope;
        r.periodo = periodo;
        // The request carries the code, not the dialog choice, so choice 1 becomes code 4 here as
        // in ChoicesGiveTheirTotaliserCodes.
        r.typeCode = MarkingTypeCode(choice);
        r.reason = reason;
        r.selection = selection;
        r.chosen = chosen;
        // The range comes from the fixture's current period, as the dialog would compute it: the
        // whole period unless SomenteEsteDia.
        std::tie(r.start, r.end) = MarkingDateRange(selection, chosen, ponto->period.start, ponto->period.end);
        return r;
    }

    // ASSERT_TRUE in a void helper ends only the helper, so a missing day fails the test without
    // stopping the caller.
    void onDay(const QDate &d) { ASSERT_TRUE(ponto->tbPonto.locate("DtPonto", {d})); }

    const QDate mon{2024, 5, 13}, tue{2024, 5, 14}, wed{2024, 5, 15}, sat{2024, 5, 18}, sun{2024, 5, 19};
};

TEST_F(DayMarkingWalk, AllDaysOfTheCurrentEmployeeAndBackToTheCurrentDay)
{
    employee(1);
    employee(2);
    // Tuesday starts with lateness 00:05 in slot 1, which the marking must replace, amount
    // included, while leaving the punches as they are.
    day(1, tue, {"08:05", "12:00", "13:00", "18:00"}, {1, 0, 0, 0}, {0, 0, 0, 0}, {"00:05", "", "", ""});
    start(1);
    onDay(wed);
    MarkIndividual(*ponto, request(MarkingScope::Dia, 0, 1, 7, DaySelection::TodosOsDias, wed));
    for (QDate d = mon; d <= sun; d = d.addDays(1))
        EXPECT_EQ(stored(1, d), "4/7|4/7|4/7|4/7") << d.toString().toStdString();
    EXPECT_EQ(punches(1, tue), "08:05 12:00 13:00 18:00") << "punches are never touched";
    // After the walk the main view is back on the record it was on before.
    EXPECT_EQ(ponto->tbPonto["DtPonto"].asDate(), wed);
    EXPECT_EQ(storedDays(2), 0) << "nobody else";
}

TEST_F(DayMarkingWalk, OneDayOrOneWeekdayOfTheCurrentEmployee)
{
    // Widening the period to May gives MesmoDiaDaSemana several Mondays to select.
    ponto->period = {QDate(2024, 5, 1), QDate(2024, 5, 31)};
    employee(1);
    start(1);
    onDay(mon);
    MarkIndividual(*ponto, request(MarkingScope::Dia, 0, 3, {}, DaySelection::MesmoDiaDaSemana, mon));
    for (QDate d(2024, 5, 1); d <= QDate(2024, 5, 31); d = d.addDays(1)) {
        const bool monday = d.dayOfWeek() == Qt::Monday;
        const bool weekend = d.dayOfWeek() >= Qt::Saturday;
        // Unmarked days show what they already held: weekends "4/_" and weekdays "0/_".
        EXPECT_EQ(stored(1, d), monday ? "6/_|6/_|6/_|6/_" : weekend ? "4/_|4/_|4/_|4/_" : "0/_|0/_|0/_|0/_")
            << d.toString().toStdString();
    }

    onDay(tue);
    // A second marking limited to Tuesday, with code 5 and reason 5, leaves Wednesday as the first
    // walk left it.
    MarkIndividual(*ponto, request(MarkingScope::Dia, 0, 2, 5, DaySelection::SomenteEsteDia, tue));
    EXPECT_EQ(stored(1, tue), "5/5|5/5|5/5|5/5");
    EXPECT_EQ(stored(1, wed), "0/_|0/_|0/_|0/_");
}

TEST_F(DayMarkingWalk, PeriodMarkingLeavesTheOtherPeriodAndEmptiesUnscheduledSlots)
{
    employee(1);
    // Tuesday holds code 2 with amounts in all slots and no punches, so the amounts show whether
    // period 1 is kept.
    day(1, tue, {"", "", "", ""}, {2, 2, 2, 2}, {0, 0, 0, 0}, {"04:00", "00:00", "05:00", "00:00"});
    start(1);
    onDay(tue);
    // Period 2 with reason 3 rewrites only slots 3–4 on every day. On Saturday, which has no
    // scheduled time, those slots are emptied instead.
    MarkIndividual(*ponto, request(MarkingScope::Periodo, 2, 0, 3, DaySelection::TodosOsDias, tue));
    EXPECT_EQ(stored(1, tue), "2/_+04:00|2/_+00:00|0/3|0/3");
    EXPECT_EQ(stored(1, mon), "0/_|0/_|0/3|0/3");
    EXPECT_EQ(stored(1, sat), "4/_|4/_|_/_|_/_") << "no scheduled time on a weekly rest";

    // Marking period 1 afterwards overwrites slots 1–2 with code 4 and drops their amounts,
    // keeping slots 3–4 from the first marking.
    MarkIndividual(*ponto, request(MarkingScope::Periodo, 1, 1, {}, DaySelection::SomenteEsteDia, tue));
    EXPECT_EQ(stored(1, tue), "4/_|4/_|0/3|0/3");
}

TEST_F(DayMarkingWalk, CollectiveDayMarksTheCurrentRecordThenEveryFilteredEmployee)
{
    // Employees 1 and 2 pass the company filter and employee 3 does not, but 3 is the one loaded
    // in the main view.
    employee(1, 1);
    employee(2, 1);
    employee(3, 2);
    start(3);
    onDay(wed);
    Busy busy;
    MarkCollective(*ponto, request(MarkingScope::Dia, 0, 1, {}, DaySelection::TodosOsDias, wed), "(CodEmpresa=1)",
                   &busy);
    for (double c : {1.0, 2.0})
        for (QDate d = mon; d <= sun; d = d.addDays(1))
            EXPECT_EQ(stored(c, d), "4/_|4/_|4/_|4/_") << c << " " << d.toString().toStdString();
    // The current employee, outside the filter, still gets the current record (Wednesday) but none
    // of its other days.
    EXPECT_EQ(stored(3, wed), "4/_|4/_|4/_|4/_") << "the current record first";
    EXPECT_EQ(stored(3, tue), "0/_|0/_|0/_|0/_") << "and only that record of the current employee";
    EXPECT_EQ(busy.shown, 1);
    EXPECT_EQ(busy.closed, 1);
    Cursor &list = data.dm().tbFuncionario;
    EXPECT_EQ(list["Cracha"].asFloat(), 3);
    // The list ends back on employee 3 with all three rows visible.
    EXPECT_EQ(list.recordCount(), 3) << "the list's filter expression is cleared";
    EXPECT_EQ(ponto->tbPonto["Cracha"].asFloat(), 3) << "the current employee's period is loaded again";
}

TEST_F(DayMarkingWalk, CollectivePeriodMarksTheSelectedDaysOfTheCurrentEmployeeToo)
{
    employee(1, 1);
    employee(2, 2);
    employee(3, 2);
    start(1);
    onDay(tue);
    // With period 1 and SomenteEsteDia, the current employee 1 (company 1) gets Tuesday marked
    // along with employees 2 and 3 from the filter.
    MarkCollective(*ponto, request(MarkingScope::Periodo, 1, 2, {}, DaySelection::SomenteEsteDia, tue),
                   "(CodEmpresa=2)");
    for (double c : {1.0, 2.0, 3.0}) {
        EXPECT_EQ(stored(c, tue), "5/_|5/_|0/_|0/_") << c;
        EXPECT_EQ(stored(c, wed), "0/_|0/_|0/_|0/_") << c;
    }
}

TEST_F(DayMarkingWalk, AnErrorStopsTheWalkAndKeepsWhatWasMarked)
{
    employee(1, 1);
    employee(2, 1);
    employee(3, 1);
    start(1);
    onDay(mon);
    // Fails only the edit post for employee 2 on Wednesday. Monday and Tuesday of employee 2 are
    // posted before it, and the empty filter would otherwise reach employee 3.
    ponto->tbPonto.BeforePost = [&](Cursor &c) {
        if (c.state() == DataSetState::Edit && c["Cracha"].asFloat() == 2 && c["DtPonto"].asDate() == wed)
            throw EngineError("disk full");
    };
    Busy busy;
    EXPECT_THROW(MarkCollective(*ponto, request(MarkingScope::Dia, 0, 1, {}, DaySelection::TodosOsDias, mon), "",
                                &busy),
                 EngineError);
    // Employee 1 finished the whole week, since it comes before the failure.
    EXPECT_EQ(stored(1, sun), "4/_|4/_|4/_|4/_");
    EXPECT_EQ(stored(2, tue), "4/_|4/_|4/_|4/_") << "posted before the failure";
    EXPECT_EQ(stored(2, wed), "0/_|0/_|0/_|0/_");
    EXPECT_EQ(stored(3, mon), "missing") << "the walk stopped before the next employee";
    EXPECT_EQ(busy.closed, 1);
    Cursor &list = data.dm().tbFuncionario;
    EXPECT_EQ(list["Cracha"].asFloat(), 1);
    // Passes when the list has no filter or an empty filter expression.
    EXPECT_FALSE(list.filtered() && !list.filter().isEmpty());
    // The main view's cursor is not left in Edit after the exception.
    EXPECT_NE(ponto->tbPonto.state(), DataSetState::Edit);
}
