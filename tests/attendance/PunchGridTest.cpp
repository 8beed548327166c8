/*
 * Tests the punch grid's pure rules and its punch move. The colour cases build PunchCell values
 * through slot, with and scheduledAt, then check both the font and the background that
 * PunchCellColours gives under a PunchGridSettings. The width test checks AjustaColunasWidths at
 * the base width and at a wider grid. HoldsMovablePunch is checked on texts alone. MovePunchTest
 * starts from two employees' stored days, starts a move on ponto->tbPonto, lands it on a cursor
 * record, and compares what was stored, seconds included.
 */
#include "attendance/PunchGrid.h"
#include "calc/CalculationFixture.h"

#include <QTime>
#include <cmath>

#include <gtest/gtest.h>

using namespace gridcolour;

namespace {

// An empty text gives an empty OptTime, which the cases use for a missing scheduled time or
// tolerance; any other text goes through ParseClock.
OptTime at(const char *text) { return *text ? OptTime(ParseClock(text)) : OptTime(); }

// A punch cell of slot `column` reading `text`.
PunchCell slot(int column, const char *text, int code = 0)
{
    PunchCell c;
    c.column = column;
    c.text = QString::fromUtf8(text);
    c.codTotalizador = code;
    // horaPonto is set only when the text parses as a clock, so cells such as "Falta", "MEDICO" or
    // the dashes carry text but no time.
    if (TryParseClock(c.text))
        c.horaPonto = ParseClock(c.text);
    return c;
}

struct ColourCase {
    const char *name;
    PunchCell cell;
    PunchGridSettings settings;
    quint32 font, background;
};

// Takes the cell by value and returns the changed copy, so a case can set one flag inline inside
// the array initialiser.
PunchCell with(PunchCell c, const std::function<void(PunchCell &)> &change)
{
    change(c);
    return c;
}

} // namespace

TEST(PunchGridTest, CellColours)
{
    // Going by the cases below, the first flag lets "Falta" show on an absent day and the second
    // turns on the yellow marking of punches outside the tolerance.
    const PunchGridSettings normal{false, true};
    const PunchGridSettings toleranceOff{false, false};
    const PunchGridSettings missingOnAbsentDay{true, true};
    // Column 0 is the date cell: diaFaltoso turns its font red, and verde turns it green even on
    // an absent day.
    auto dateCell = [](bool faltoso, bool verde) {
        PunchCell c;
        c.column = 0;
        c.text = "S 04/03";
        c.diaFaltoso = faltoso;
        c.verde = verde;
        return c;
    };
    auto scheduledAt = [](PunchCell c, const char *s, const char *antes, const char *apos) {
        c.scheduled = at(s);
        c.tolAntes = at(antes);
        c.tolApos = at(apos);
        return c;
    };
    // Tolerance cases: 07:54 against 08:00 is 6 minutes early, beyond the 5 allowed, so yellow;
    // 07:55 is exactly 5 and stays white; 07:54:30 loses its seconds and counts as 5; 17:11
    // against 17:00 with 10 allowed after is 11 late, so yellow; with empty tolerances 13:01 is
    // already beyond. A code, a reason or a missing scheduled time keeps the yellow off.
    const ColourCase cases[] = {
        {"PlainDate", dateCell(false, false), normal, Black, White},
        {"AbsentDateRed", dateCell(true, false), normal, Red, White},
        {"GreenWinsOverRed", dateCell(true, true), normal, Green, White},
        {"SelectedCellSilver", with(slot(1, "08:00"), [](PunchCell &c) { c.selected = true; }), normal, Black,
         Silver},
        {"MarkedDayRowSilver", with(slot(7, "08:00"), [](PunchCell &c) { c.markedDay = true; }), normal, Black,
         Silver},
        {"ReasonMaroon", with(slot(2, "MEDICO"), [](PunchCell &c) { c.codAbono = 3; }), normal, Maroon, White},
        {"ReasonCountingMissingRed",
         with(slot(2, "PESSOAL"), [](PunchCell &c) { c.codAbono = 2, c.reasonCountsAsMissing = true; }), normal, Red,
         White},
        {"LatenessGrey", slot(1, "08:20", 1), normal, Grey, White},
        {"MissingRed", slot(1, "Falta", 2), normal, Red, White},
        {"OvertimeBlue", slot(4, "19:00", 3), normal, Blue, White},
        {"DayOffWithPunchBlue", slot(1, "09:00", 4), normal, Blue, White},
        {"DayOffEmptyGreen", slot(1, "Folga", 4), normal, Green, White},
        {"HolidayEmptyGreen", slot(3, "Feriado", 6), normal, Green, White},
        {"FaltaHiddenOnAbsentDay", with(slot(1, "Falta", 2), [](PunchCell &c) { c.diaFaltoso = true; }), normal,
         White, White},
        {"FaltaShownWhenMissingHoursCount",
         with(slot(1, "Falta", 2), [](PunchCell &c) { c.diaFaltoso = true; }), missingOnAbsentDay, Red, White},
        {"DashesBlackOnWhiteEvenSelected",
         with(slot(2, "-------"), [](PunchCell &c) { c.selected = true; }), normal, Black, White},
        {"Slot5NotColoured", slot(5, "19:00", 3), normal, Black, White},
        {"SixMinutesEarlyYellow", scheduledAt(slot(1, "07:54"), "08:00", "00:05", "00:05"), normal, Black, Yellow},
        {"FiveMinutesEarlyNot", scheduledAt(slot(1, "07:55"), "08:00", "00:05", "00:05"), normal, Black, White},
        {"LateExitBeyondToleranceYellow", scheduledAt(slot(4, "17:11"), "17:00", "00:05", "00:10"), normal, Black,
         Yellow},
        {"SecondsDoNotCount", scheduledAt(slot(1, "07:54:30"), "08:00", "00:05", "00:05"), normal, Black, White},
        {"EmptyToleranceIsZero", scheduledAt(slot(3, "13:01"), "13:00", "", ""), normal, Black, Yellow},
        {"ToleranceMarkingOff", scheduledAt(slot(1, "07:30"), "08:00", "00:05", "00:05"), toleranceOff, Black,
         White},
        {"CodedSlotNotMarked", scheduledAt(slot(1, "08:30", 1), "08:00", "00:05", "00:05"), normal, Grey, White},
        {"NoScheduledTimeNotMarked", scheduledAt(slot(1, "07:30"), "", "00:05", "00:05"), normal, Black, White},
        {"ReasonNotMarked",
         with(scheduledAt(slot(1, "07:30"), "08:00", "00:05", "00:05"), [](PunchCell &c) { c.codAbono = 1; }),
         normal, Maroon, White},
    };
    for (const ColourCase &k : cases) {
        const CellColours c = PunchCellColours(k.cell, k.settings);
        EXPECT_EQ(c.font, k.font) << k.name;
        EXPECT_EQ(c.background, k.background) << k.name;
    }
}

TEST(PunchGridTest, ColumnWidths)
{
    // At 620 the base widths hold: 36 per punch column, 44 per hours column, 36 for the date, and
    // the first totals width spans the date plus four punch columns, 180.
    const GridWidths w = AjustaColunasWidths(620);
    EXPECT_EQ(w.punch, 36);
    EXPECT_EQ(w.hours, 44);
    EXPECT_EQ(w.date, 36);
    EXPECT_EQ(w.groupHeader, (std::array<int, 5>{36, 72, 72, 72, 352}));
    EXPECT_EQ(w.totals[0], 36 + 4 * 36);
    // Wider: the columns grow in proportion and the date takes what is left.
    const GridWidths wide = AjustaColunasWidths(1000);
    // 16 of the width is kept back, so 1000 gives 984 against the base 604; each width scales by
    // 984/604 and is truncated.
    EXPECT_EQ(wide.punch, 58);    // 984 / 604 * 36 = 58.6
    EXPECT_EQ(wide.hours, 71);    // 984 / 604 * 44 = 71.7
    // Six punch and eight hours columns: 1000 − 348 − 568 − 16 = 68, so the date column absorbs
    // what truncation loses.
    EXPECT_EQ(wide.date, 1000 - 6 * 58 - 8 * 71 - 16);
    int sum = 0;
    for (int x : wide.grid)
        sum += x;
    EXPECT_EQ(sum, 1000 - 16);
}

TEST(PunchGridTest, MovablePunches)
{
    // Only a clock text other than 00:00 is movable; a word, the dashes, an empty cell or a bare
    // "0" is not.
    for (const auto &[text, movable] : std::vector<std::pair<const char *, bool>>{
             {"07:58", true}, {"23:59", true}, {"00:00", false}, {"Falta", false}, {"", false},
             {"-------", false}, {"MEDICO", false}, {"0", false}})
        EXPECT_EQ(HoldsMovablePunch(QString::fromLatin1(text)), movable) << text;
}

namespace {

const QDate kMonday(2024, 5, 13), kTuesday(2024, 5, 14);

// Employee 5 punched 07:58:30 (seconds kept) and 12:00 on Monday, 08:00 on
// Tuesday; employee 6 has an empty Monday. The main view shows employee 5.
class MovePunchTest : public CalculationFixture {
protected:
    // day() takes four punch texts, the first four slots; start(5) then puts the main view on
    // employee 5.
    void SetUp() override
    {
        CalculationFixture::SetUp();
        employee(5);
        employee(6);
        day(5, kMonday, {"07:58:30", "12:00", "", ""});
        day(5, kTuesday, {"08:00", "", "", ""});
        day(6, kMonday, {"", "", "", ""});
        start(5);
    }
    void onDay(const QDate &d) { ASSERT_TRUE(ponto->tbPonto.locate("DtPonto", {d})); }
    // The stored punches of a day, seconds shown.
    std::string stored(double cracha, const QDate &d)
    {
        // Reads through its own cursor on the Ponto table, so the answer reflects what was posted
        // whatever record ponto->tbPonto stands on.
        Cursor c(data.dm().dbCadastro, "tbTesteMovimento", "Ponto");
        c.open();
        if (!c.locate("Cracha;DtPonto", {cracha, d}))
            return "missing";
        QStringList out;
        for (int n = 1; n <= 6; ++n) {
            Field &h = TDmPonto::HoraPonto(c, n);
            // A stored punch is a fraction of a day: times 86,400,000 gives milliseconds, rounded
            // by lround, so 07:58:30 comes back as 28,710,000 ms and prints with its seconds; a
            // null slot prints "-".
            out << (h.isNull() ? "-" : QTime(0, 0).addMSecs(int(std::lround(h.asFloat() * 86400000))).toString("HH:mm:ss"));
        }
        return out.join(' ').toStdString();
    }
};

} // namespace

TEST_F(MovePunchTest, LandsOnlyOnAnEmptySlotOfTheSameEmployeesSameDay)
{
    // Each case reseeds employee 5's Monday and restarts the view; slots 5 and 6, beyond day()'s
    // four, are cleared through the second cursor on the same record.
    const std::string untouched = "07:58:30 12:00:00 - - - -";
    Cursor other(data.dm().dbCadastro, "tbOutroFuncionario", "Ponto");
    other.open();
    const struct {
        const char *name;
        int from;
        double cracha;   // the record the paste lands on
        QDate day;
        int to;
        bool moved;
        std::string monday;   // employee 5's Monday afterwards
    } cases[] = {
        {"to an empty slot, seconds kept", 1, 5, kMonday, 3, true, "- 12:00:00 07:58:30 - - -"},
        {"to the extra pair", 2, 5, kMonday, 6, true, "07:58:30 - - - - 12:00:00"},
        {"onto a punch", 1, 5, kMonday, 2, false, untouched},
        {"onto itself", 1, 5, kMonday, 1, false, untouched},
        {"beyond the punch slots", 1, 5, kMonday, 7, false, untouched},
        {"another day of the employee", 1, 5, kTuesday, 3, false, untouched},
        {"another employee's same day", 1, 6, kMonday, 1, false, untouched},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        day(5, kMonday, {"07:58:30", "12:00", "", ""});
        ASSERT_TRUE(other.locate("Cracha;DtPonto", {5.0, kMonday}));
        other.edit();
        TDmPonto::HoraPonto(other, 5).clear();
        TDmPonto::HoraPonto(other, 6).clear();
        other.post();
        start(5);
        onDay(kMonday);
        ASSERT_TRUE(ponto->punchMove.start(ponto->tbPonto, c.from));
        // Landing on employee 6 goes through the second cursor, located on that employee's Monday
        // just below.
        Cursor &target = c.cracha == 5 ? ponto->tbPonto : other;
        ASSERT_TRUE(target.locate("Cracha;DtPonto", {c.cracha, c.day}));
        EXPECT_EQ(ponto->punchMove.land(target, c.to), c.moved);
        // A refused landing keeps the move pending; a landing that moved clears it.
        EXPECT_EQ(ponto->punchMove.pending().has_value(), !c.moved);
        EXPECT_EQ(stored(5, kMonday), c.monday);
        // Every case leaves Tuesday and employee 6 unchanged, whether the landing moved or not.
        EXPECT_EQ(stored(5, kTuesday), "08:00:00 - - - - -");
        EXPECT_EQ(stored(6, kMonday), "- - - - - -");
    }
}

TEST_F(MovePunchTest, OnlyAShownTimeStartsAMove)
{
    // Slot 2 carries code 2 and shows "Falta", slot 3 holds 00:00 and slot 4 is empty.
    day(5, kTuesday, {"08:00", "", "00:00", ""}, {-1, 2, -1, -1}, {0, 0, 0, 0});
    start(5);
    onDay(kTuesday);
    EXPECT_FALSE(ponto->punchMove.start(ponto->tbPonto, 2)) << "\"Falta\" is no punch";
    EXPECT_FALSE(ponto->punchMove.start(ponto->tbPonto, 4)) << "an empty slot";
    EXPECT_FALSE(ponto->punchMove.pending());
    // 00:00 is a time to take but not a punch in the way: it can be landed on.
    ASSERT_TRUE(ponto->punchMove.start(ponto->tbPonto, 1));
    EXPECT_TRUE(ponto->punchMove.land(ponto->tbPonto, 3));
    EXPECT_EQ(stored(5, kTuesday), "- - 08:00:00 - - -");
    // A punch hidden behind a reason (here one the registry lacks: "ABONO") stays where it is.
    day(5, kTuesday, {"", "", "08:00", ""}, {-1, -1, -1, -1}, {0, 0, 3, 0});
    start(5);
    onDay(kTuesday);
    ASSERT_EQ(TDmPonto::ValorPonto(ponto->tbPonto, 3).asString(), "ABONO");
    EXPECT_FALSE(ponto->punchMove.start(ponto->tbPonto, 3));
}

TEST_F(MovePunchTest, LoadingTheDaysAgainDropsAPendingMove)
{
    onDay(kMonday);
    ASSERT_TRUE(ponto->punchMove.start(ponto->tbPonto, 1));
    // Reloading the period drops the pending move, so the landing after it is refused and the day
    // stays as seeded.
    ponto->AtualizaPeriodo();
    EXPECT_FALSE(ponto->punchMove.pending());
    onDay(kMonday);
    EXPECT_FALSE(ponto->punchMove.land(ponto->tbPonto, 3));
    EXPECT_EQ(stored(5, kMonday), "07:58:30 12:00:00 - - - -");
}
