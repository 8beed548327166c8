// Register marking: the slot of a punch column, the amount edits of each
// type, what "OK" does, and the copy of one slot's marking to other days and
// other employees.
#include "marking/RegisterMarking.h"
#include "calc/CalculationFixture.h"
#include "engine/EngineTypes.h"

#include <gtest/gtest.h>

// Only the exact names ValorPonto1 to ValorPonto4 give a slot. Higher numbers, other prefixes, a
// bare "ValorPonto" and the empty name all give 0.
TEST(RegisterMarkingRules, SlotOfThePunchColumn)
{
    const std::pair<const char *, int> cases[] = {
        {"ValorPonto1", 1}, {"ValorPonto2", 2}, {"ValorPonto3", 3}, {"ValorPonto4", 4},
        {"ValorPonto5", 0}, {"ValorPonto6", 0}, {"ValorDtPonto", 0}, {"HoraTrabalhada", 0},
        {"ValorPonto", 0},  {"ValorPonto12", 0}, {"HoraPonto1", 0}, {"", 0},
    };
    for (auto [field, slot] : cases)
        EXPECT_EQ(RegisterSlotOfField(field), slot) << field;
}

TEST(RegisterMarkingRules, EachTypeBindsItsOwnAmountEdit)
{
    struct Case {
        std::optional<int> type;
        bool atraso, falta, extra;
    };
    // Type 1 binds only the Atraso edit, 2 only Falta, 3 only Extra. Types 0, 4 and 6, and an
    // empty type, bind none.
    const Case cases[] = {{0, false, false, false}, {1, true, false, false}, {2, false, true, false},
                          {3, false, false, true},  {4, false, false, false}, {6, false, false, false},
                          {{}, false, false, false}};
    for (const Case &c : cases) {
        const std::string name = c.type ? std::to_string(*c.type) : "empty";
        EXPECT_EQ(AmountEditActive(AmountEdit::Atraso, c.type), c.atraso) << name;
        EXPECT_EQ(AmountEditActive(AmountEdit::Falta, c.type), c.falta) << name;
        EXPECT_EQ(AmountEditActive(AmountEdit::Extra, c.type), c.extra) << name;
    }
    // Atraso and Falta both write ValorTotalizador of the slot, and only Extra writes
    // ValorExtraAbono.
    EXPECT_EQ(AmountFieldName(AmountEdit::Atraso, 3), "ValorTotalizador3");
    EXPECT_EQ(AmountFieldName(AmountEdit::Falta, 1), "ValorTotalizador1");
    EXPECT_EQ(AmountFieldName(AmountEdit::Extra, 2), "ValorExtraAbono2");
}

TEST(RegisterMarkingRules, WhatOkDoes)
{
    using S = DaySelection;
    using A = RegisterOkAction;
    struct Case {
        bool wide;
        DaySelection selection;
        int affected;
        RegisterOkAction action;
    };
    // Narrow dialog: SomenteEsteDia only posts, whatever the count, and other selections copy
    // individually. Wide dialog: 2 or more affected records copy collectively, even for
    // SomenteEsteDia, while 0 or 1 copy individually.
    const Case cases[] = {
        {false, S::SomenteEsteDia, 0, A::PostOnly},       {false, S::SomenteEsteDia, 40, A::PostOnly},
        {false, S::TodosOsDias, 40, A::Individual},       {false, S::MesmoDiaDaSemana, 40, A::Individual},
        {true, S::SomenteEsteDia, 1, A::Individual},      {true, S::TodosOsDias, 0, A::Individual},
        {true, S::SomenteEsteDia, 2, A::Collective},      {true, S::MesmoDiaDaSemana, 9, A::Collective},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RegisterOkActionOf(c.wide, c.selection, c.affected), c.action)
            << "wide " << c.wide << " choice " << int(c.selection) << " affected " << c.affected;
}

TEST(RegisterMarkingRules, CopyTakesTheMarkOnAScheduledSlotAndEmptiesAnUnscheduledOne)
{
    SlotMarking before;
    for (size_t i = 0; i < 4; ++i) {
        before.CodTotalizador[i] = 4;
        before.CodAbono[i] = 9;
        before.ValorTotalizador[i] = ParseClock("01:00");
    }
    // RegisterMark lists reason, then code, then amount, the order used for got: lateness is
    // reason 3, code 1, 00:20.
    const RegisterMark lateness{3, 1, ParseClock("00:20")};
    // Code 0 with no reason and no amount.
    const RegisterMark normal{{}, 0, {}};
    struct Case {
        const char *name;
        int slot;
        bool scheduled;
        RegisterMark mark;
        int changed;   // the slot expected to change, 0 none
    };
    const Case cases[] = {{"scheduled slot 2 takes the lateness", 2, true, lateness, 2},
                          {"scheduled slot 4 becomes normal without reason", 4, true, normal, 4},
                          {"unscheduled slot 3 is emptied", 3, false, lateness, 3},
                          {"slot 0 changes nothing", 0, true, lateness, 0}};
    for (const Case &c : cases) {
        // Each case starts from the same filled day, so only the changed slot can differ from "9,
        // 4, 01:00".
        SlotMarking day = before;
        CopyRegisterMark(day, c.slot, c.scheduled, c.mark);
        for (int n = 1; n <= 4; ++n) {
            const size_t i = size_t(n - 1);
            const RegisterMark got{day.CodAbono[i], day.CodTotalizador[i], day.ValorTotalizador[i]};
            // Slots other than changed must stay as they were. The changed slot takes the mark
            // when scheduled and becomes all empty when not.
            const RegisterMark expected = n != c.changed ? RegisterMark{9, 4, ParseClock("01:00")}
                                          : c.scheduled  ? c.mark
                                                         : RegisterMark{};
            EXPECT_EQ(got, expected) << c.name << ", slot " << n;
        }
    }
}

// ---- The walks (period 13/05/2024 Monday to 19/05/2024 Sunday; weekends without times) ----

class RegisterMarkingWalk : public CalculationFixture {
protected:
    // Slot `n` of a stored day as "code/reason/amount/extra" ("_" empty).
    std::string slot(double cracha, const QDate &d, int n)
    {
        // Its own cursor on the stored Ponto table, so the check reads posted rows and not the
        // main view's pending edit.
        Cursor c(data.dm().dbCadastro, "tbTesteRegistro", "Ponto");
        c.open();
        if (!c.locate("Cracha;DtPonto", {cracha, d}))
            return "missing";
        // Amounts are shown as clock text and codes as plain text, with "_" for null.
        auto text = [](Field &f, bool time) {
            return f.isNull() ? QString("_") : time ? ClockText(f.asFloat()) : f.asString();
        };
        return QStringList{text(TDmPonto::CodTotalizador(c, n), false), text(TDmPonto::CodAbono(c, n), false),
                           text(TDmPonto::ValorTotalizador(c, n), true), text(TDmPonto::ValorExtraAbono(c, n), true)}
            .join('/')
            .toStdString();
    }

    // Writes the extra amount straight to the stored row. The main view sees it only after
    // AtualizaPeriodo reloads, as ExtraAmountStaysWithEachDay does.
    void setExtra(double cracha, const QDate &d, int n, const char *amount)
    {
        Cursor c(data.dm().dbCadastro, "tbTesteExtra", "Ponto");
        c.open();
        ASSERT_TRUE(c.locate("Cracha;DtPonto", {cracha, d}));
        c.edit();
        TDmPonto::ValorExtraAbono(c, n).setAsFloat(ParseClock(amount));
        c.post();
    }

    RegisterCopyRequest request(int n, DaySelection selection, const QDate &chosen)
    {
        RegisterCopyRequest r;
        r.slot = n;
        r.selection = selection;
        r.chosen = chosen;
        // Same range rule as the day marking: the whole period unless SomenteEsteDia.
        std::tie(r.start, r.end) = MarkingDateRange(selection, chosen, ponto->period.start, ponto->period.end);
        return r;
    }

    // Edits slot n of the current day record as the bound controls do, without posting.
    void markCurrent(int n, int type, std::optional<int> reason, const char *amount, const char *extra = "")
    {
        Cursor &p = ponto->tbPonto;
        p.edit();
        TDmPonto::CodTotalizador(p, n).setAsInteger(type);
        TDmPonto::CodAbono(p, n).setValue(reason ? QVariant(*reason) : QVariant());
        // An empty amount clears ValorTotalizador, but an empty extra leaves ValorExtraAbono as it
        // was.
        if (*amount)
            TDmPonto::ValorTotalizador(p, n).setAsFloat(ParseClock(amount));
        else
            TDmPonto::ValorTotalizador(p, n).clear();
        if (*extra)
            TDmPonto::ValorExtraAbono(p, n).setAsFloat(ParseClock(extra));
    }

    // ASSERT_TRUE here ends only this helper when the day is not in the main view.
    void onDay(const QDate &d) { ASSERT_TRUE(ponto->tbPonto.locate("DtPonto", {d})); }

    const QDate mon{2024, 5, 13}, tue{2024, 5, 14}, wed{2024, 5, 15}, thu{2024, 5, 16}, sat{2024, 5, 18},
        sun{2024, 5, 19};
};

TEST_F(RegisterMarkingWalk, EveryDayTakesTheMarkWhereTheSlotIsScheduledAndIsEmptiedElsewhere)
{
    employee(1);
    employee(2);
    start(1);
    onDay(tue);
    markCurrent(2, 1, 3, "00:20");   // pending, not posted
    // The returned mark is read from the pending edit of slot 2 (reason 3, code 1, 00:20), which
    // the copy stores without a separate post.
    const RegisterMark copied = CopyRegisterMarkIndividually(*ponto, request(2, DaySelection::TodosOsDias, tue));
    EXPECT_EQ(copied, (RegisterMark{3, 1, ParseClock("00:20")}));
    for (QDate d = mon; d <= sun; d = d.addDays(1)) {
        const bool weekend = d.dayOfWeek() >= Qt::Saturday;
        // Weekends have no scheduled time, so slot 2 is emptied there instead of taking the mark.
        EXPECT_EQ(slot(1, d, 2), weekend ? "_/_/_/_" : "1/3/00:20/_") << d.toString().toStdString();
        EXPECT_EQ(slot(1, d, 1), weekend ? "4/_/_/_" : "0/_/_/_") << "other slots untouched";
    }
    EXPECT_EQ(storedDays(2), 0) << "nobody else";
    // The pending edit does not stay open after the copy.
    EXPECT_NE(ponto->tbPonto.state(), DataSetState::Edit);
}

TEST_F(RegisterMarkingWalk, ExtraAmountStaysWithEachDay)
{
    employee(1);
    start(1);
    setExtra(1, wed, 3, "00:45");
    ponto->AtualizaPeriodo();
    onDay(mon);
    // "Extra" with its own amount on Monday; the totaliser amount was emptied by the type change.
    markCurrent(3, 3, {}, "", "01:30");
    CopyRegisterMarkIndividually(*ponto, request(3, DaySelection::TodosOsDias, mon));
    EXPECT_EQ(slot(1, mon, 3), "3/_/_/01:30") << "the current day keeps what was typed";
    EXPECT_EQ(slot(1, tue, 3), "3/_/_/_");
    // The copy sets code 3 on every day but never copies the extra amount: Tuesday stays empty and
    // Wednesday keeps its 00:45.
    EXPECT_EQ(slot(1, wed, 3), "3/_/_/00:45") << "each day keeps its own extra amount";
}

TEST_F(RegisterMarkingWalk, OneWeekdayOrOneDay)
{
    ponto->period = {QDate(2024, 5, 1), QDate(2024, 5, 31)};
    employee(1);
    start(1);
    onDay(thu);
    markCurrent(4, 2, 3, "01:00");
    // Thursday's slot 4 mark (type 2, reason 3, 01:00) goes to every Thursday of May; the other
    // days keep their loaded codes.
    CopyRegisterMarkIndividually(*ponto, request(4, DaySelection::MesmoDiaDaSemana, thu));
    for (QDate d(2024, 5, 1); d <= QDate(2024, 5, 31); d = d.addDays(1))
        EXPECT_EQ(slot(1, d, 4), d.dayOfWeek() == Qt::Thursday ? "2/3/01:00/_" : d.dayOfWeek() >= Qt::Saturday
                                                                                   ? "4/_/_/_"
                                                                                   : "0/_/_/_")
            << d.toString().toStdString();

    // "Somente este dia" on a day without the slot's time empties the slot.
    onDay(QDate(2024, 5, 4));   // a Saturday
    // Saturday has no scheduled time, so type 6 with reason 3 typed here is not kept: the copy
    // empties the slot.
    markCurrent(1, 6, 3, "");
    CopyRegisterMarkIndividually(*ponto, request(1, DaySelection::SomenteEsteDia, QDate(2024, 5, 4)));
    EXPECT_EQ(slot(1, QDate(2024, 5, 4), 1), "_/_/_/_");
}

TEST_F(RegisterMarkingWalk, CollectiveCopyMarksEveryFilteredEmployeeIncludingTheCurrentOne)
{
    employee(1, 1);
    employee(2, 1);
    employee(3, 2);
    start(1);
    onDay(wed);
    markCurrent(1, 2, 3, "02:00");
    struct Busy final : BusyWindow {
        int shown = 0, closed = 0;
        void showBusy() override { ++shown; }
        void closeBusy() override { ++closed; }
    } busy;
    // Employee 1 is current and passes the filter, so it is marked like employee 2. Only
    // Wednesday's slot 1 changes, because the selection is SomenteEsteDia.
    const RegisterMark copied = CopyRegisterMarkCollectively(
        *ponto, request(1, DaySelection::SomenteEsteDia, wed), "(CodEmpresa=1)", &busy);
    EXPECT_EQ(copied, (RegisterMark{3, 2, ParseClock("02:00")}));
    for (double c : {1.0, 2.0}) {
        EXPECT_EQ(slot(c, wed, 1), "2/3/02:00/_") << c;
        EXPECT_EQ(slot(c, tue, 1), "0/_/_/_") << c;
        EXPECT_EQ(slot(c, wed, 2), "0/_/_/_") << c;
    }
    // Employee 3 fails the filter and has no stored Wednesday at all.
    EXPECT_EQ(slot(3, wed, 1), "missing");
    EXPECT_EQ(busy.shown, 1);
    EXPECT_EQ(busy.closed, 1);
    Cursor &list = data.dm().tbFuncionario;
    // The list ends back on the current employee with its filter expression cleared.
    EXPECT_EQ(list["Cracha"].asFloat(), 1);
    EXPECT_EQ(list.recordCount(), 3) << "the list's filter expression is cleared";
    EXPECT_EQ(ponto->tbPonto["Cracha"].asFloat(), 1);
}

TEST_F(RegisterMarkingWalk, CollectiveCopyLeavesOutACurrentEmployeeTheFilterExcludes)
{
    employee(1, 1);
    employee(2, 2);
    start(1);
    onDay(mon);
    markCurrent(3, 4, {}, "");
    // The filter keeps only employee 2, while the current employee 1 is outside it.
    CopyRegisterMarkCollectively(*ponto, request(3, DaySelection::TodosOsDias, mon), "(CodEmpresa=2)");
    EXPECT_EQ(slot(2, tue, 3), "4/_/_/_");
    // Saturday has no scheduled time, so slot 3 is emptied there.
    EXPECT_EQ(slot(2, sat, 3), "_/_/_/_");
    EXPECT_EQ(slot(1, mon, 3), "4/_/_/_") << "the current record was posted before the loop";
    EXPECT_EQ(slot(1, tue, 3), "0/_/_/_") << "but its other days are not marked";
}

TEST_F(RegisterMarkingWalk, AnErrorStopsTheCopyAndKeepsWhatWasWritten)
{
    employee(1, 1);
    employee(2, 1);
    start(1);
    onDay(mon);
    markCurrent(2, 5, {}, "");
    // Fails only the edit post of employee 2 on Wednesday, after employee 1's whole week and
    // employee 2's Monday and Tuesday.
    ponto->tbPonto.BeforePost = [&](Cursor &c) {
        if (c.state() == DataSetState::Edit && c["Cracha"].asFloat() == 2 && c["DtPonto"].asDate() == wed)
            throw EngineError("disk full");
    };
    EXPECT_THROW(CopyRegisterMarkCollectively(*ponto, request(2, DaySelection::TodosOsDias, mon), ""), EngineError);
    // 17/05 is the Friday of employee 1, reached before the failure.
    EXPECT_EQ(slot(1, QDate(2024, 5, 17), 2), "5/_/_/_");
    EXPECT_EQ(slot(2, tue, 2), "5/_/_/_") << "posted before the failure";
    EXPECT_EQ(slot(2, wed, 2), "0/_/_/_");
    // Even after the exception the list is back on the current employee and the main view is not
    // left in Edit.
    EXPECT_EQ(data.dm().tbFuncionario["Cracha"].asFloat(), 1);
    EXPECT_NE(ponto->tbPonto.state(), DataSetState::Edit);
}
