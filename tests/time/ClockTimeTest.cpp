/*
 * Tests conversions between clock, date and duration texts and the day-fraction doubles the
 * program stores, where 1.0 is one day and the integer part counts days from 30/12/1899. The
 * helpers hm, ms and msOf build values and compare durations in whole milliseconds. The typed-time
 * cases keep a ScriptedMessageService alive, whose constructor installs it as the message service,
 * so each refusal's dialog can be counted and read. One service is made per case, so counts do not
 * carry over from one case to the next.
 */
#include "time/clocktime.h"

#include "support/ScriptedMessageService.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

double hm(int h, int m, int s = 0)
{
    // Expected values are built with the same ClockValue call the code under test uses.
    return ClockValue(h, m, s);
}

// Durations are compared to the millisecond: the rules add and subtract raw
// doubles, so the last bits differ from a freshly computed constant.
long long ms(double value)
{
    // Example: 08:00 is 1/3 day, and 1/3 × 86,400,000 rounds to 28,800,000 ms even when the double
    // is a few bits off.
    return std::llround(value * 86400000.0);
}

long long msOf(int h, int m, int s = 0)
{
    // The LL suffixes keep the sum in 64 bits; msOf(23, 59, 59) is 86,399,000.
    return h * 3600000LL + m * 60000LL + s * 1000LL;
}

} // namespace

TEST(ClockTimeTest, ClockTextRoundsToMillisecondAndDropsSeconds)
{
    struct Case { double value; const char *text; };
    // Rounding to the millisecond happens before the seconds are dropped. 86399999.5 ms rounds up
    // to a full day and wraps to 00:00, while 08:59:40 stays 08:59 because seconds are cut, not
    // rounded.
    const std::vector<Case> cases = {
        {0, "00:00"},
        {hm(8, 5), "08:05"},
        {hm(8, 59, 40), "08:59"},
        {hm(22, 0), "22:00"},
        {hm(5, 0), "05:00"},
        {86399999.0 / 86400000.0, "23:59"},
        {86399999.5 / 86400000.0, "00:00"},   // 23:59:59.9995 rounds to the next midnight
        {45299999.6 / 86400000.0, "12:35"},   // 12:34:59.9996 is already 12:35
        {45351 + hm(18, 0), "18:00"},          // date part ignored
    };
    for (const auto &c : cases)
        EXPECT_EQ(ClockText(c.value), QString::fromUtf8(c.text)) << c.value;
}

TEST(ClockTimeTest, ParseClockAcceptsTheTypedForms)
{
    struct Case { const char *text; long long ms; };
    // Hours may be one digit or carry extra leading zeros ("007:00"). Minutes may be one digit
    // ("8:5" is 08:05), seconds are optional, and surrounding blanks are trimmed.
    const std::vector<Case> cases = {
        {"8", msOf(8, 0)},
        {" 8 ", msOf(8, 0)},
        {"08:05", msOf(8, 5)},
        {"8:5", msOf(8, 5)},
        {"  12:30  ", msOf(12, 30)},
        {"07:30:15", msOf(7, 30, 15)},
        {"23:59:59", msOf(23, 59, 59)},
        {"0:00", 0},
        {"22:00", msOf(22, 0)},
        {"05:00", msOf(5, 0)},
        {"007:00", msOf(7, 0)},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        // Exact representation: several rules compare raw values.
        EXPECT_EQ(ParseClock(text), c.ms / 86400000.0) << c.text;
        // TryParseClock must agree with ParseClock on every accepted text, wrapped in an optional.
        EXPECT_EQ(TryParseClock(text), std::optional<double>(c.ms / 86400000.0)) << c.text;
    }
    // These are the night bounds used by the split rules below: 79,200,000 ms is 22:00 and
    // 18,000,000 ms is 05:00.
    EXPECT_EQ(NightStart(), 79200000 / 86400000.0);
    EXPECT_EQ(NightEnd(), 18000000 / 86400000.0);
}

TEST(ClockTimeTest, ParseClockRefusesInvalidText)
{
    // Refused texts: 24:00 and any field at 60, a leading or trailing colon, signs, blanks inside
    // the text, other separators and non-ASCII digits. Each one throws ClockConversionError, and
    // the optional form is empty.
    const char *cases[] = {"", "   ", "8:", "24:00", "25:00", "12:60", "12:00:60", "12:00:",
                           ":30", "8h", "ab", "12:00x", "-1:00", "+1:00", "8 :00", "8: 00",
                           "12.30", "1 2", "١٢:٠٠"};
    for (const char *text : cases) {
        const QString t = QString::fromUtf8(text);
        EXPECT_THROW(ParseClock(t), ClockConversionError) << text;
        EXPECT_FALSE(TryParseClock(t).has_value()) << text;
    }
}

TEST(ClockTimeTest, ClockTextParsedBackIsTheValueTruncatedToMinutes)
{
    // Writing a value as text and reading it back loses seconds and milliseconds, so 08:59:40
    // comes back as 08:59, just as TruncaMinuto gives.
    const double values[] = {0, hm(8, 59, 40), hm(12, 0, 59) + 0.999 / 86400, hm(22, 0), hm(23, 59, 59),
                             86399999.4 / 86400000.0, 1.0 / 3, 0.123456789};
    for (double v : values)
        EXPECT_EQ(ParseClock(ClockText(v)), TruncaMinuto(v)) << v;
}

TEST(ClockTimeTest, HoraDigitadaClearsCompletesOrRejects)
{
    using O = TypedTimeResult::Outcome;
    struct Case { const char *typed; O outcome; long long ms; };
    // Typed text comes from a "hh:mm" mask with blanks in unfilled places. A lone hour gets 00
    // minutes and a blank mask clears the field. When the digits overflow the hour field they are
    // read as typed in a row, so "74:5 " is 7:45 and "97:5" is 9:75, which the minute range
    // refuses.
    const std::vector<Case> cases = {
        {"12:  ", O::Assigned, msOf(12, 0)},   // hour only: minutes completed with 00
        {" 8:  ", O::Assigned, msOf(8, 0)},
        {"08:30", O::Assigned, msOf(8, 30)},
        {" 7:3 ", O::Assigned, msOf(7, 3)},
        {"  :  ", O::Cleared, 0},
        {":", O::Cleared, 0},
        {"25:00", O::Rejected, 0},
        {"24:  ", O::Rejected, 0},
        {"12:60", O::Rejected, 0},
        {"8 :00", O::Rejected, 0},
        // Digits typed in a row: the mask puts the third one after the ":".
        {"80:0", O::Assigned, msOf(8, 0)},
        {"74:5 ", O::Assigned, msOf(7, 45)},
        {"20:0", O::Assigned, msOf(2, 0)},
        {"0800", O::Assigned, msOf(8, 0)},
        {"800", O::Assigned, msOf(8, 0)},
        {"97:5", O::Rejected, 0},   // 9:75
    };
    for (const auto &c : cases) {
        // A fresh service per case: Rejected must show exactly one Information dialog with only
        // OK, and the other outcomes must show none.
        ScriptedMessageService messages;
        const TypedTimeResult r = HoraDigitada(QString::fromUtf8(c.typed));
        EXPECT_EQ(r.outcome, c.outcome) << c.typed;
        if (c.outcome == O::Assigned)
            EXPECT_EQ(r.value, c.ms / 86400000.0) << c.typed;
        if (c.outcome == O::Rejected) {
            ASSERT_EQ(messages.shown.size(), 1u) << c.typed;
            EXPECT_EQ(messages.shown[0].text, QString::fromUtf8("A Hora Digitada não é válida."));
            EXPECT_EQ(messages.shown[0].caption, QString::fromUtf8("Atenção"));
            EXPECT_EQ(messages.shown[0].icon, MsgIcon::Information);
            EXPECT_EQ(messages.shown[0].buttons, int(mbOK));
        } else {
            EXPECT_TRUE(messages.shown.empty()) << c.typed;
        }
    }
}

TEST(ClockTimeTest, HoraDigitadaAssignsThroughTheCallerAndRejectsItsErrors)
{
    ScriptedMessageService messages;
    double stored = -1;
    // The overload with a setter hands the parsed value to the caller. A throw from the setter
    // turns the outcome into Rejected, with the same dialog as a bad text.
    auto r = HoraDigitada(QStringLiteral("9:  "), [&](double v) { stored = v; });
    EXPECT_EQ(r.outcome, TypedTimeResult::Outcome::Assigned);
    EXPECT_EQ(stored, hm(9, 0));

    r = HoraDigitada(QStringLiteral("10:15"), [](double) { throw std::runtime_error("refused"); });
    EXPECT_EQ(r.outcome, TypedTimeResult::Outcome::Rejected);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.lastText(), QString::fromUtf8("A Hora Digitada não é válida."));

    // Nothing to assign when the field is cleared or the text is refused.
    messages.clear();
    bool called = false;
    // Neither a cleared text nor a refused one calls the setter. Only the refused one shows a
    // dialog, hence exactly one message.
    HoraDigitada(QStringLiteral(" :  "), [&](double) { called = true; });
    HoraDigitada(QStringLiteral("99:99"), [&](double) { called = true; });
    EXPECT_FALSE(called);
    EXPECT_EQ(messages.shown.size(), 1u);
}

TEST(ClockTimeTest, TypedTimeOfScheduleEditorsHasNoCompletion)
{
    using O = TypedTimeResult::Outcome;
    // TypedTime takes its message and caption from the caller and does not complete a lone hour,
    // so "12:  " is refused here while HoraDigitada accepts it.
    const QString message = QString::fromUtf8("A Hora digitada não é Válida.");
    const QString caption = QString::fromUtf8("Atenção");
    struct Case { const char *typed; O outcome; long long ms; };
    const std::vector<Case> cases = {
        {"07:30", O::Assigned, msOf(7, 30)},
        {" :  ", O::Cleared, 0},
        {"12:  ", O::Rejected, 0},
        {"23:60", O::Rejected, 0},
    };
    for (const auto &c : cases) {
        ScriptedMessageService messages;
        const TypedTimeResult r = TypedTime(QString::fromUtf8(c.typed), message, caption);
        EXPECT_EQ(r.outcome, c.outcome) << c.typed;
        if (c.outcome == O::Assigned)
            EXPECT_EQ(r.value, c.ms / 86400000.0);
        if (c.outcome == O::Rejected) {
            ASSERT_EQ(messages.shown.size(), 1u) << c.typed;
            EXPECT_EQ(messages.shown[0].text, message);
            EXPECT_EQ(messages.shown[0].caption, caption);
            EXPECT_EQ(messages.shown[0].icon, MsgIcon::Information);
        } else {
            EXPECT_TRUE(messages.shown.empty()) << c.typed;
        }
    }
}

TEST(ClockTimeTest, DiferencaHorasWrapsAcrossMidnight)
{
    struct Case { double start, end; long long ms; };
    // When the end is earlier than the start, a day is added: 22:00 to 06:00 is 2 h + 6 h = 8 h,
    // and 23:59 to 00:01 is 2 minutes. Equal times give zero, not a full day.
    const std::vector<Case> cases = {
        {hm(22, 0), hm(6, 0), msOf(8, 0)},
        {hm(8, 0), hm(8, 0), 0},
        {hm(8, 0), hm(17, 0), msOf(9, 0)},
        {hm(23, 59), hm(0, 1), msOf(0, 2)},
        {hm(0, 1), hm(23, 59), msOf(23, 58)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ms(DiferencaHoras(c.start, c.end)), c.ms) << ClockText(c.start).toStdString() << "-"
                                                              << ClockText(c.end).toStdString();
    // Equal ends must give exactly 0.0, not a rounding residue.
    EXPECT_EQ(DiferencaHoras(hm(8, 0), hm(8, 0)), 0.0);
}

TEST(ClockTimeTest, SeparaNoturnoSplitsDayAndNight)
{
    struct Case { double start, end; long long day, night; };
    // Night runs from 22:00 to 05:00. Example, 04:00 to 03:00 next day: day time is 04:00–05:00
    // plus 05:00–22:00, which is 18 h, and night is 22:00–03:00, which is 5 h.
    const std::vector<Case> cases = {
        {hm(18, 0), hm(2, 0), msOf(4, 0), msOf(4, 0)},
        {hm(23, 0), hm(6, 0), msOf(1, 0), msOf(6, 0)},
        {hm(3, 0), hm(10, 0), msOf(5, 0), msOf(2, 0)},
        {hm(18, 0), hm(10, 0), msOf(9, 0), msOf(7, 0)},
        {hm(3, 0), hm(3, 0), 0, 0},
        {hm(22, 0), hm(22, 0), 0, 0},
        {hm(8, 0), hm(12, 0), msOf(4, 0), 0},
        {hm(5, 0), hm(22, 0), msOf(17, 0), 0},
        {hm(4, 0), hm(23, 0), msOf(17, 0), msOf(2, 0)},
        {hm(2, 0), hm(4, 0), 0, msOf(2, 0)},
        {hm(4, 0), hm(3, 0), msOf(18, 0), msOf(5, 0)},
        // A start exactly at 22:00 is not after 22:00.
        {hm(22, 0), hm(2, 0), 0, msOf(4, 0)},
        {hm(22, 0), hm(23, 0), 0, msOf(1, 0)},
        {hm(22, 0), hm(21, 0), msOf(16, 0), msOf(7, 0)},
        // An end exactly at 05:00 is not before 05:00.
        {hm(1, 0), hm(5, 0), 0, msOf(4, 0)},
        {hm(23, 0), hm(5, 0), 0, msOf(6, 0)},
        // Starting and ending after 22:00: all night, even across a whole day.
        {hm(23, 0), hm(22, 30), 0, msOf(23, 30)},
        // Ending exactly at 22:00 is not after 22:00, so the day is split.
        {hm(23, 0), hm(22, 0), msOf(17, 0), msOf(6, 0)},
    };
    for (const auto &c : cases) {
        const DayNightParts p = SeparaNoturno(c.start, c.end);
        const std::string label = ClockText(c.start).toStdString() + "-" + ClockText(c.end).toStdString();
        EXPECT_EQ(ms(p.day), c.day) << label;
        EXPECT_EQ(ms(p.night), c.night) << label;
    }
}

TEST(ClockTimeTest, ReduzNoturnoGivesWholeReducedMinutes)
{
    struct Case { double night; long long minutes; const char *text; };
    // Night time is stretched by 8/7 and rounded to a whole minute. 180 minutes × 8/7 = 205.714,
    // stored as 206/1440 and shown as 3:26. The full night of 420 minutes becomes 480.
    const std::vector<Case> cases = {
        {hm(3, 0), 206, "3:26"},            // 205.714 minutes
        {DiferencaHoras(hm(22, 0), hm(5, 0)), 480, "8:00"},
        {hm(0, 52, 30), 60, "1:00"},
        {hm(1, 0), 69, "1:09"},             // 68.571 minutes
        {0, 0, "0:00"},
    };
    for (const auto &c : cases) {
        const double r = ReduzNoturno(c.night);
        // Exact equality: the result must be the very double minutes / 24.0 / 60, not just close
        // to it.
        EXPECT_EQ(r, c.minutes / 24.0 / 60) << c.text;
        EXPECT_EQ(FormataTotalHoras(r), QString::fromUtf8(c.text));
    }
}

TEST(ClockTimeTest, TruncaMinutoKeepsTheDateAndDropsSeconds)
{
    struct Case { double value, expected; };
    // The integer day is kept and only the time is cut to the minute, unless millisecond rounding
    // reaches the next midnight. For negative values the fraction is the time after the minus
    // sign, so -1 - 06:00:30 truncates to -1 - 06:00.
    const std::vector<Case> cases = {
        {0, 0},
        {hm(8, 59, 40), hm(8, 59)},
        {45351 + hm(8, 59, 40), 45351 + hm(8, 59)},
        {45351 + hm(12, 0, 59) + 0.999 / 86400, 45351 + hm(12, 0)},
        {45351 + 86399999.5 / 86400000.0, 45352},  // 23:59:59.9995 is the next midnight
        {45351, 45351},
        {hm(22, 0), hm(22, 0)},
        {-1.25, -1.25},                            // 29/12/1899 06:00
        {-1 - hm(6, 0, 30), -1 - hm(6, 0)},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(TruncaMinuto(c.value), c.expected) << c.value;
        // Same result as writing the date-time as text and reading it back.
        EXPECT_EQ(ParseDateTime(DateTimeText(c.value)), TruncaMinuto(c.value)) << c.value;
    }
}

TEST(ClockTimeTest, FormataTotalHorasWritesHoursBeyondADay)
{
    struct Case { double duration; const char *text; };
    // Hours go past 24 with no leading zero (1.5 days is 36:00), and totals round to the nearest
    // minute: 29 s gives 0:00, 31 s gives 0:01 and 23:59:40 gives 24:00. A tiny negative that
    // rounds to zero gets no minus sign.
    const std::vector<Case> cases = {
        {0, "0:00"},
        {1.5, "36:00"},
        {hm(7, 5), "7:05"},
        {59.6 / 1440, "1:00"},
        {100.0 / 24, "100:00"},
        {2 + hm(3, 0), "51:00"},
        {hm(0, 0, 29), "0:00"},
        {hm(0, 0, 31), "0:01"},
        {hm(23, 59, 40), "24:00"},
        {-hm(1, 30), "-1:30"},
        {-1e-18, "0:00"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormataTotalHoras(c.duration), QString::fromUtf8(c.text)) << c.duration;
}

TEST(ClockTimeTest, EmptyDurationIsBelowTheThreshold)
{
    struct Case { double duration; bool empty; };
    // The threshold lies between 5e-16 and 1e-15 of a day, and any negative duration also counts
    // as empty.
    const std::vector<Case> cases = {
        {0, true}, {5e-16, true}, {-hm(1, 0), true}, {1e-15, false}, {hm(0, 1), false},
        {DiferencaHoras(hm(8, 0), hm(8, 0)), true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsEmptyDuration(c.duration), c.empty) << c.duration;
}

TEST(ClockTimeTest, DatesAreDaysSinceTheEpoch)
{
    struct Case { QDate date; double value; const char *text; };
    // Day 0 is 30/12/1899, so 01/01/1900 is 2 and the day before the epoch is -1. Texts are
    // dd/mm/yyyy.
    const std::vector<Case> cases = {
        {QDate(1899, 12, 30), 0, "30/12/1899"},
        {QDate(1900, 1, 1), 2, "01/01/1900"},
        {QDate(1899, 12, 29), -1, "29/12/1899"},
        {QDate(2024, 2, 29), 45351, "29/02/2024"},
        {QDate(2000, 1, 1), 36526, "01/01/2000"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(DateToValue(c.date), c.value) << c.text;
        EXPECT_EQ(ValueToDate(c.value), c.date) << c.text;
        EXPECT_EQ(DateText(c.value), QString::fromUtf8(c.text));
        EXPECT_EQ(DateText(c.date), QString::fromUtf8(c.text));
        EXPECT_EQ(ParseDate(QString::fromUtf8(c.text)), c.value) << c.text;
    }
    // A time part is dropped, but a value within rounding of the next midnight belongs to that
    // next day. An invalid QDate throws instead of giving a value.
    EXPECT_EQ(ValueToDate(45351.75), QDate(2024, 2, 29));
    EXPECT_EQ(ValueToDate(45351.9999999999), QDate(2024, 3, 1));  // rounds to the next midnight
    EXPECT_THROW(DateToValue(QDate()), ClockConversionError);
}

TEST(ClockTimeTest, ParseDateAcceptsShortFieldsAndRefusesOthers)
{
    // Day and month may have a single digit, but the year needs four digits and no field may have
    // three. Impossible dates such as 30/02 or 29/02/2023 are refused.
    EXPECT_EQ(ParseDate(QStringLiteral(" 1/2/2024 ")), 45323);
    const char *invalid[] = {"", "30/02/2024", "29/02/2023", "32/01/2024", "01/13/2024", "2024-02-29",
                             "1/2/24", "01/02/2024x", "01/02/2024 08:00", "001/02/2024"};
    for (const char *text : invalid) {
        EXPECT_THROW(ParseDate(QString::fromUtf8(text)), ClockConversionError) << text;
        EXPECT_FALSE(TryParseDate(QString::fromUtf8(text)).has_value()) << text;
    }
}

TEST(ClockTimeTest, DateTimeTextAndParse)
{
    struct Case { double value; const char *text; };
    // A whole-day value is written without a time. Any other value gets hh:mm with the seconds
    // dropped, so 00:00:30 prints "00:00" but still shows the time.
    const std::vector<Case> cases = {
        {45351, "29/02/2024"},
        {45351 + hm(12, 0), "29/02/2024 12:00"},
        {45351 + hm(0, 0, 30), "29/02/2024 00:00"},  // not exactly midnight
        {45351 + hm(8, 59, 40), "29/02/2024 08:59"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DateTimeText(c.value), QString::fromUtf8(c.text)) << c.value;

    EXPECT_EQ(ParseDateTime(QStringLiteral("29/02/2024 08:30")), 45351 + hm(8, 30));
    EXPECT_EQ(ParseDateTime(QStringLiteral(" 29/02/2024  8:30:15 ")), 45351 + hm(8, 30, 15));
    EXPECT_EQ(ParseDateTime(QStringLiteral("29/02/2024")), 45351);
    // Date and time need blank space between them, and the time follows ParseClock's rules. A time
    // alone is refused.
    const char *invalid[] = {"29/02/202408:30", "29/02/2024 8:", "29/02/2024 24:00", "29/02/2024 12:00 x",
                             "08:30", ""};
    for (const char *text : invalid) {
        EXPECT_THROW(ParseDateTime(QString::fromUtf8(text)), ClockConversionError) << text;
        EXPECT_FALSE(TryParseDateTime(QString::fromUtf8(text)).has_value()) << text;
    }
}

TEST(ClockTimeTest, QtTimesAndDateTimesConvertExactly)
{
    EXPECT_EQ(TimeToValue(QTime(8, 30)), ParseClock(QStringLiteral("08:30")));
    // QTime milliseconds carry through: 08:30:15.250 is 30,615,250 ms out of 86,400,000.
    EXPECT_EQ(TimeToValue(QTime(8, 30, 15, 250)), (8 * 3600000 + 30 * 60000 + 15250) / 86400000.0);
    EXPECT_EQ(ValueToTime(hm(22, 0)), QTime(22, 0));
    // Only the fraction counts. 23:59:59.999 survives, while 23:59:59.9995 rounds to a full day
    // and wraps to midnight.
    EXPECT_EQ(ValueToTime(45351 + TimeToValue(QTime(23, 59, 59, 999))), QTime(23, 59, 59, 999));
    EXPECT_EQ(ValueToTime(86399999.5 / 86400000.0), QTime(0, 0));
    EXPECT_THROW(TimeToValue(QTime()), ClockConversionError);

    const QDateTime at(QDate(2024, 2, 29), QTime(18, 0));
    // 18:00 is 0.75 of a day, so 29/02/2024 18:00 is 45351.75. Before the epoch, 29/12/1899 06:00
    // is -1.25, with the time counted as in TruncaMinuto.
    EXPECT_EQ(DateTimeToValue(at), 45351.75);
    EXPECT_EQ(ValueToDateTime(45351.75), at);
    const QDateTime beforeEpoch(QDate(1899, 12, 29), QTime(6, 0));
    EXPECT_EQ(DateTimeToValue(beforeEpoch), -1.25);
    EXPECT_EQ(ValueToDateTime(-1.25), beforeEpoch);
    EXPECT_THROW(DateTimeToValue(QDateTime()), ClockConversionError);
}

TEST(ClockTimeTest, MinuteValueIsTheClockTextReadBack)
{
    // Inputs include seconds, repeating fractions and near-midnight ends; the minute value must
    // equal the shown text read back exactly.
    for (double v : {0.0, 0.3333333333333333, 8.0 / 24 + 59.9 / 1440, 23.9999 / 24, 0.99999999, 1.5 / 1440,
                     0.5 + 1e-9, 17.0 / 24 + 30.5 / 86400})
        EXPECT_EQ(ClockMinuteValue(v), ParseClock(ClockText(v))) << v;
}
