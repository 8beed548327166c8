#pragma once
// Clock-time values and their arithmetic: the one place where the program
// turns times and dates into text and back, and combines intervals.
//
// Representation
//   A clock-time value is a double, a fraction of a day: 1.0 is 24 hours,
//   one hour 1/24, one minute 1/1440. A time of day lies in [0, 1); durations
//   use the same unit and may exceed 1 in totals over several days.
//   A date is the whole number of days since 30/12/1899 (day 0); a date-time
//   is that number plus the fraction of the day. For dates before the epoch
//   the time of day counts backwards from the (negative) day number, so
//   -1.25 is 29/12/1899 06:00.
//   Empty (null) fields are not represented here: callers test for empty
//   before reading a value; reading an empty field as a number gives 0.
//
// Rounding
//   Every conversion of a value into its parts first rounds it to the nearest
//   millisecond (exact halves to even), so 23:59:59.9995 is already the next
//   midnight. Clock text then drops the seconds: 08:59:40 is "08:59".
//
// Errors
//   Parse* functions throw ClockConversionError; TryParse* return nullopt.
//   The arithmetic (DiferencaHoras, SeparaNoturno, ReduzNoturno,
//   FormataTotalHoras, TruncaMinuto) never fails.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <functional>
#include <optional>
#include <stdexcept>

// A text that is not a valid clock time or date.
class ClockConversionError : public std::runtime_error {
public:
    explicit ClockConversionError(const QString &message);
};

inline constexpr long long kMsPerDay = 86400000;
inline constexpr double kOneMinute = 60000 / 86400000.0;
// 52 min 30 s of clock time in the night window count as one hour.
inline constexpr double kNightFactor = 0.875;
// A computed duration below this counts as empty.
inline constexpr double kZeroThreshold = 1e-15;

// --- Clock time -------------------------------------------------------------

// The value of h:m:s exactly as parsing "hh:mm:ss" gives it,
// (h*3600000 + m*60000 + s*1000) / 86400000.0. Rules compare raw values, so
// code that needs a fixed time uses this (or ParseClock), never h/24.0 + m/1440.0.
double ClockValue(int hours, int minutes, int seconds = 0);

// "hh:mm" of the time of day of the value (24-hour clock, seconds dropped).
QString ClockText(double value);

// Parses a typed clock time: optional blanks, an hour of one or more digits,
// optionally ":" and minutes, optionally ":" and seconds, optional blanks.
// Hour < 24, minutes and seconds < 60. "8" is 08:00. Refused: "", "8:",
// "24:00", "12:60", "8 :00", letters, any trailing character.
// The value of a time as its clock text reads back: ParseClock(ClockText(v)),
// without making the text (whole minutes of the time of day).
double ClockMinuteValue(double value);
double ParseClock(const QString &text);  // throws ClockConversionError
std::optional<double> TryParseClock(const QString &text);

// The night window, from "22:00" to "05:00" of the next day.
double NightStart();  // ParseClock("22:00")
double NightEnd();    // ParseClock("05:00")

// --- Typed times in edit cells ----------------------------------------------

struct TypedTimeResult {
    enum class Outcome {
        Cleared,   // nothing typed: set the field to empty
        Assigned,  // value holds the typed time; the field was (or must be) set
        Rejected,  // the message was shown; keep the old value and stay in edit
    };
    Outcome outcome = Outcome::Rejected;
    double value = 0;  // meaningful only when Assigned
};

// Called with the parsed value to store it; may throw to refuse it.
using AssignTime = std::function<void(double)>;

// A time typed into a punch cell with the mask "!90:00;1;_" (unfilled
// positions arrive as blanks, the ":" stays). " :  " clears; a missing minute
// part is completed with "00" (" 8:  " is 08:00); three or four digits typed
// in a row are hours and minutes ("80:0" from "800" is 08:00, as "0800"). When the text does not parse,
// or `assign` throws, shows "A Hora Digitada não é válida." ("Atenção",
// information icon, OK) and returns Rejected. Without `assign` the caller
// stores the returned value itself.
TypedTimeResult HoraDigitada(const QString &typed, const AssignTime &assign = {});

// The same clear-or-parse rule without the "00" completion, with the caller's
// message (the schedule and tolerance editors).
TypedTimeResult TypedTime(const QString &typed, const QString &message, const QString &caption,
                          const AssignTime &assign = {});

// --- Interval arithmetic ----------------------------------------------------

// end - start, or end + 1 - start when the interval crosses midnight.
// Never longer than a day; equal values give 0.
double DiferencaHoras(double start, double end);

struct DayNightParts {
    double day = 0;
    double night = 0;
};

// Splits the interval from start forward to end (across midnight when
// end < start) into day and night time. Comparisons are on the raw values,
// so a start exactly at 22:00 is not "after 22:00" and an end exactly at
// 05:00 is not "before 05:00"; an interval starting after 22:00 and ending at
// an earlier clock time still after 22:00 (23:00 to 22:30) is all night.
DayNightParts SeparaNoturno(double start, double end);

// Night clock time converted to reduced night hours, in whole minutes
// (halves to even): 7 h give 8:00, 52 min 30 s give 1:00.
double ReduzNoturno(double night);

// The value (a date-time or a duration) rounded to the millisecond and then
// truncated to whole minutes, the date part unchanged. Equal to
// ParseDateTime(DateTimeText(value)).
double TruncaMinuto(double value);

// A duration as "H:MM" with hours not limited to 23: 1.5 days is "36:00",
// 59.6 minutes "1:00".
QString FormataTotalHoras(double duration);

// True when a computed duration is below the zero threshold and must be
// stored as empty rather than 00:00.
bool IsEmptyDuration(double duration);

// --- Dates and Qt types ------------------------------------------------------

// Throws ClockConversionError for an invalid date.
double DateToValue(const QDate &date);
// The day of a date or date-time value (after rounding to the millisecond).
QDate ValueToDate(double value);

// The fraction of a day of the time, milliseconds included. Invalid: throws.
double TimeToValue(const QTime &time);
// The time of day of a value, to the millisecond.
QTime ValueToTime(double value);

// Local date and time of day, no time zone conversion. Invalid: throws.
// A local time that falls in a daylight-saving gap is moved by QDateTime;
// code that needs the exact parts uses ValueToDate and ValueToTime.
double DateTimeToValue(const QDateTime &dateTime);
QDateTime ValueToDateTime(double value);

// "dd/mm/yyyy".
QString DateText(double value);
QString DateText(const QDate &date);

// Parses "d/m/yyyy" with one or two digits for day and month, four for the
// year, and optional blanks around.
double ParseDate(const QString &text);  // throws ClockConversionError
std::optional<double> TryParseDate(const QString &text);

// "dd/mm/yyyy hh:mm", or only "dd/mm/yyyy" when the time of day is exactly
// midnight.
QString DateTimeText(double value);

// Parses a date optionally followed by blanks and a clock time.
double ParseDateTime(const QString &text);  // throws ClockConversionError
std::optional<double> TryParseDateTime(const QString &text);
