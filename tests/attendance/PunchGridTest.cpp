#include "attendance/PunchGrid.h"

#include <gtest/gtest.h>

using namespace gridcolour;

namespace {

OptTime at(const char *text) { return *text ? OptTime(ParseClock(text)) : OptTime(); }

// A punch cell of slot `column` reading `text`.
PunchCell slot(int column, const char *text, int code = 0)
{
    PunchCell c;
    c.column = column;
    c.text = QString::fromUtf8(text);
    c.codTotalizador = code;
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

PunchCell with(PunchCell c, const std::function<void(PunchCell &)> &change)
{
    change(c);
    return c;
}

} // namespace

TEST(PunchGridTest, CellColours)
{
    const PunchGridSettings normal{false, true};
    const PunchGridSettings toleranceOff{false, false};
    const PunchGridSettings missingOnAbsentDay{true, true};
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
    const GridWidths w = AjustaColunasWidths(620);
    EXPECT_EQ(w.punch, 36);
    EXPECT_EQ(w.hours, 44);
    EXPECT_EQ(w.date, 36);
    EXPECT_EQ(w.groupHeader, (std::array<int, 5>{36, 72, 72, 72, 352}));
    EXPECT_EQ(w.totals[0], 36 + 4 * 36);
    // Wider: the columns grow in proportion and the date takes what is left.
    const GridWidths wide = AjustaColunasWidths(1000);
    EXPECT_EQ(wide.punch, 58);    // 984 / 604 * 36 = 58.6
    EXPECT_EQ(wide.hours, 71);    // 984 / 604 * 44 = 71.7
    EXPECT_EQ(wide.date, 1000 - 6 * 58 - 8 * 71 - 16);
    int sum = 0;
    for (int x : wide.grid)
        sum += x;
    EXPECT_EQ(sum, 1000 - 16);
}

TEST(PunchGridTest, MovablePunches)
{
    for (const auto &[text, movable] : std::vector<std::pair<const char *, bool>>{
             {"07:58", true}, {"23:59", true}, {"00:00", false}, {"Falta", false}, {"", false},
             {"-------", false}, {"MEDICO", false}, {"0", false}})
        EXPECT_EQ(HoldsMovablePunch(QString::fromLatin1(text)), movable) << text;
}
