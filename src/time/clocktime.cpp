/*
 * Converts the program's date-time doubles (whole days since 1899-12-30, with the fraction as the
 * time of day) to and from QDate, QTime, QDateTime and the fixed texts "dd/mm/yyyy" and "h:mm".
 * Most readers of a value go through split, which rounds to whole milliseconds and turns absurd
 * values into 0. compose builds the double back with the same sign rule. Text is read by Scanner.
 * The Try forms return nullopt, and the others throw ClockConversionError. typedTime handles a
 * time typed into a masked edit, and SeparaNoturno splits an interval into day and night parts
 * around 22:00 and 05:00.
 */
#include "time/clocktime.h"

#include "platform/MessageService.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>

ClockConversionError::ClockConversionError(const QString &message)
    : std::runtime_error(message.toStdString())
{
}

namespace {

// Day 0 of every value: DateToValue(kEpoch) is 0.
const QDate kEpoch(1899, 12, 30);

// A value split into whole days and the time of day, both in exact
// milliseconds. Days truncate towards zero and the time of day is always
// positive, so a negative value keeps its time of day counted backwards.
struct Parts {
    long long days;
    long long msOfDay;
};

// Far beyond any date or duration the program handles (about 270,000 years):
// such a value (damage, a bad import) is taken as 0 rather than overflowing.
constexpr double kLargestValue = 1e8;

Parts split(double value)
{
    // NaN, infinities and values beyond kLargestValue all split to day 0 at 00:00.
    if (!std::isfinite(value) || std::fabs(value) > kLargestValue)
        return {0, 0};
    // llrint follows the default rounding mode: nearest, halves to even.
    const long long ms = std::llrint(value * double(kMsPerDay));
    // Truncation keeps the day toward zero. For example, -1.25 gives ms = -108000000, days = -1
    // and msOfDay = 21600000 (06:00), which compose turns back into -1 - 0.25.
    return {ms / kMsPerDay, std::llabs(ms) % kMsPerDay};
}

double compose(long long days, long long msOfDay)
{
    const double t = double(msOfDay) / double(kMsPerDay);
    return days >= 0 ? double(days) + t : double(days) - t;
}

QString twoDigits(long long n)
{
    if (n >= 0 && n < 100) {
        const QChar digits[2] = {QChar(u'0' + int(n / 10)), QChar(u'0' + int(n % 10))};
        return QString(digits, 2);
    }
    // Numbers outside 0..99 keep all their digits; the width only pads short ones.
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// Reads the fixed forms of times and dates; nothing locale-dependent.
class Scanner {
public:
    explicit Scanner(const QString &text) : s_(text) {}

    bool atEnd() const { return pos_ >= s_.size(); }

    // Returns whether at least one blank was skipped.
    bool skipBlanks()
    {
        const qsizetype start = pos_;
        // Only spaces count as blanks, not tabs.
        while (!atEnd() && s_[pos_] == QLatin1Char(' '))
            ++pos_;
        return pos_ > start;
    }

    bool accept(char c)
    {
        if (atEnd() || s_[pos_] != QLatin1Char(c))
            return false;
        ++pos_;
        return true;
    }

    // An unsigned decimal number of minDigits..maxDigits ASCII digits. Long
    // runs saturate instead of overflowing; they are out of range anyway.
    bool number(int &out, int minDigits = 1, int maxDigits = INT_MAX)
    {
        int digits = 0;
        long long n = 0;
        // Stopping at maxDigits leaves further digits unread, so a three-digit day fails at the
        // following accept('/').
        while (!atEnd() && digits < maxDigits) {
            const char16_t c = s_[pos_].unicode();
            if (c < u'0' || c > u'9')
                break;
            // The value is capped at 1e9 on each step, so n * 10 stays within long long and the
            // int conversion cannot overflow. Such values then fail the range checks.
            n = std::min(n * 10 + (c - u'0'), 1000000000LL);
            ++digits;
            ++pos_;
        }
        out = int(n);
        return digits >= minDigits;
    }

    // h[:m[:s]] as milliseconds of the day.
    bool clock(long long &ms)
    {
        int h = 0, m = 0, sec = 0;
        if (!number(h))
            return false;
        // "8" reads as 08:00 and "8:5" as 08:05. A ':' with no digits after it fails.
        if (accept(':')) {
            if (!number(m))
                return false;
            if (accept(':') && !number(sec))
                return false;
        }
        // Hours run 0..23, so "24:00" is refused.
        if (h >= 24 || m >= 60 || sec >= 60)
            return false;
        ms = h * 3600000LL + m * 60000LL + sec * 1000LL;
        return true;
    }

    bool date(long long &days)
    {
        int d = 0, m = 0, y = 0;
        // Day and month take one or two digits and the year exactly four. QDate then rejects
        // impossible dates such as 31/02.
        if (!number(d, 1, 2) || !accept('/') || !number(m, 1, 2) || !accept('/') || !number(y, 4, 4))
            return false;
        const QDate date(y, m, d);
        if (!date.isValid())
            return false;
        days = kEpoch.daysTo(date);
        return true;
    }

private:
    // Only a reference is held, so the text must outlive the scanner.
    const QString &s_;
    qsizetype pos_ = 0;
};

std::optional<long long> scanClock(const QString &text)
{
    Scanner sc(text);
    long long ms = 0;
    sc.skipBlanks();
    if (!sc.clock(ms))
        return std::nullopt;
    sc.skipBlanks();
    if (!sc.atEnd())
        return std::nullopt;
    return ms;
}

TypedTimeResult typedTime(const QString &typed, bool completeMinutes, const QString &message,
                          const QString &caption, const AssignTime &assign)
{
    using Outcome = TypedTimeResult::Outcome;
    // The empty mask clears without calling assign and without a message.
    if (typed.trimmed() == QLatin1String(":"))
        return {Outcome::Cleared, 0};

    QString text = typed;
    if (completeMinutes) {
        // The two positions after the ":" are the minutes of the mask; when
        // both are blank the user typed only the hour.
        const qsizetype colon = text.indexOf(QLatin1Char(':'));
        // Only when both positions after the colon are blank are trailing blanks cut and "00"
        // appended. For example, "08:  " becomes "08:00".
        if (text.mid(colon + 1, 2).trimmed().isEmpty()) {
            qsizetype end = text.size();
            while (end > 0 && text[end - 1].isSpace())
                --end;
            text = text.left(end) + QStringLiteral("00");
        }
    }

    if (completeMinutes) {
        // Digits typed in a row are hours and minutes: the mask puts the
        // third of "800" after the ":" ("80:0"), which means 08:00 as "0800" does.
        static const QRegularExpression threeDigits(QStringLiteral("^(\\d)(\\d):(\\d)\\s*$"));
        static const QRegularExpression plainDigits(QStringLiteral("^\\s*(\\d{1,2})(\\d\\d)\\s*$"));
        // These patterns test the typed text, not the completed one, and replace it when they
        // match. "80:0" becomes "8:00", "0800" becomes "08:00", and "830" becomes "8:30".
        if (const auto m = threeDigits.match(typed); m.hasMatch())
            text = m.captured(1) + QLatin1Char(':') + m.captured(2) + m.captured(3);
        else if (const auto d = plainDigits.match(typed); d.hasMatch())
            text = d.captured(1) + QLatin1Char(':') + d.captured(2);
    }
    const auto value = TryParseClock(text);
    if (value) {
        try {
            // An empty callback still gives Assigned with the parsed value.
            if (assign)
                assign(*value);
            return {Outcome::Assigned, *value};
        } catch (...) {
            // Any refusal of the field ends like a bad text: message, old value kept.
        }
    }
    // Reached for unparsable text and for a callback that threw, so both cases look the same to
    // the caller.
    showMessage(message, caption, MsgIcon::Information, mbOK);
    return {Outcome::Rejected, 0};
}

} // namespace

double ClockValue(int hours, int minutes, int seconds)
{
    // Example: ClockValue(8, 30, 0) = 30600000 / 86400000 ≈ 0.3541667.
    return (hours * 3600000LL + minutes * 60000LL + seconds * 1000LL) / 86400000.0;
}

QString ClockText(double value)
{
    // Shown for every punch of every displayed day: the 1,440 texts are made
    // once and shared.
    static const std::array<QString, 1440> texts = [] {
        std::array<QString, 1440> all;
        for (int minute = 0; minute < 1440; ++minute) {
            const int h = minute / 60, m = minute % 60;
            const QChar text[5] = {QChar(u'0' + h / 10), QChar(u'0' + h % 10), QChar(u':'), QChar(u'0' + m / 10),
                                   QChar(u'0' + m % 10)};
            all[size_t(minute)] = QString(text, 5);
        }
        return all;
    }();
    // Seconds are truncated, and msOfDay is below 86400000, so the index stays within 0..1439. For
    // example, 0.3541667 gives 510, which is "08:30".
    return texts[size_t(split(value).msOfDay / 60000)];
}

double ClockMinuteValue(double value)
{
    const long long ms = split(value).msOfDay;
    // Returns only the time of day with seconds dropped; the day part is lost, unlike
    // TruncaMinuto.
    return double(ms / 60000 * 60000) / 86400000.0;
}

double ParseClock(const QString &text)
{
    if (const auto ms = scanClock(text))
        return double(*ms) / 86400000.0;
    throw ClockConversionError(QStringLiteral("'%1' is not a valid time").arg(text));
}

std::optional<double> TryParseClock(const QString &text)
{
    if (const auto ms = scanClock(text))
        return double(*ms) / 86400000.0;
    return std::nullopt;
}

double NightStart()
{
    return ParseClock(QStringLiteral("22:00"));
}

double NightEnd()
{
    return ParseClock(QStringLiteral("05:00"));
}

TypedTimeResult HoraDigitada(const QString &typed, const AssignTime &assign)
{
    return typedTime(typed, true, QStringLiteral("A Hora Digitada não é válida."),
                     QStringLiteral("Atenção"), assign);
}

TypedTimeResult TypedTime(const QString &typed, const QString &message, const QString &caption,
                          const AssignTime &assign)
{
    return typedTime(typed, false, message, caption, assign);
}

double DiferencaHoras(double start, double end)
{
    // An end before the start is taken as the next day. For example, 22:00 to 05:00 gives 5/24 + 1
    // - 22/24 = 7 hours.
    return end >= start ? end - start : end + 1 - start;
}

DayNightParts SeparaNoturno(double a, double b)
{
    static const double n1 = NightStart();
    static const double n2 = NightEnd();
    DayNightParts r;
    // Equal ends give zero day and zero night, not a full day.
    if (a == b)
        return r;
    // The order of these tests decides the boundary cases; keep it.
    if ((a > n1 && b < n2) || (a < n2 && b < n2 && b > a) || (a > n1 && b > n1)) {
        r.night = b >= a ? b - a : b + 1 - a;
    } else if (b < a) {
        if (a < n1) {
            r.day = n1 - a;
            a = n1;
        }
        if (b > n2) {
            r.day = r.day + (b - n2);
            b = n2;
        }
        r.night = 1 - a + b;
    } else {
        if (a < n2) {
            r.night = n2 - a;
            a = n2;
        }
        if (b > n1) {
            r.night = r.night + (b - n1);
            b = n1;
        }
        r.day = b - a;
    }
    return r;
}

double ReduzNoturno(double night)
{
    // Divided by kNightFactor and then rounded to whole minutes before it is turned back into a
    // fraction of a day.
    const double minutes = std::nearbyint(night / kNightFactor * 24 * 60);
    return minutes / 24 / 60;
}

double TruncaMinuto(double value)
{
    const Parts p = split(value);
    // Keeps the days and drops the seconds, after split has rounded to milliseconds.
    return compose(p.days, p.msOfDay - p.msOfDay % 60000);
}

QString FormataTotalHoras(double duration)
{
    // Unusable values give an empty text.
    if (!std::isfinite(duration) || std::fabs(duration) > kLargestValue)
        return QString();
    // A negative duration is shown as "-H:MM" of its absolute value.
    if (duration < 0) {
        const QString t = FormataTotalHoras(-duration);
        // A negative value that rounds to no minutes shows "0:00", not "-0:00".
        return t == QLatin1String("0:00") ? t : QLatin1Char('-') + t;
    }
    const double d = std::trunc(duration);
    const double f = (duration - d) * 24;
    double h = std::trunc(f);
    double m = std::nearbyint((f - h) * 60);
    // Rounding can reach 60 minutes and is carried into the hours. For example, 0.999999 gives f ≈
    // 23.99998, so h is 23 and m rounds to 60, which yields "24:00".
    if (m >= 60) {
        h += 1;
        m -= 60;
    }
    // Whole days count as 24 hours each, so 1.5 shows as "36:00".
    return QString::number((long long)(d * 24 + h)) + QLatin1Char(':') + twoDigits((long long)m);
}

bool IsEmptyDuration(double duration)
{
    // A plain comparison against kZeroThreshold, not a test on the absolute value.
    return duration < kZeroThreshold;
}

double DateToValue(const QDate &date)
{
    if (!date.isValid())
        throw ClockConversionError(QStringLiteral("invalid date"));
    return double(kEpoch.daysTo(date));
}

QDate ValueToDate(double value)
{
    // The time of day is ignored.
    return kEpoch.addDays(split(value).days);
}

double TimeToValue(const QTime &time)
{
    if (!time.isValid())
        throw ClockConversionError(QStringLiteral("invalid time"));
    return time.msecsSinceStartOfDay() / 86400000.0;
}

QTime ValueToTime(double value)
{
    // msOfDay is below one day, so it fits in an int.
    return QTime::fromMSecsSinceStartOfDay(int(split(value).msOfDay));
}

double DateTimeToValue(const QDateTime &dateTime)
{
    if (!dateTime.isValid())
        throw ClockConversionError(QStringLiteral("invalid date and time"));
    // Goes through compose, so a date before the epoch has its time subtracted, matching split.
    return compose(kEpoch.daysTo(dateTime.date()), dateTime.time().msecsSinceStartOfDay());
}

QDateTime ValueToDateTime(double value)
{
    return QDateTime(ValueToDate(value), ValueToTime(value));
}

QString DateText(double value)
{
    return DateText(ValueToDate(value));
}

QString DateText(const QDate &date)
{
    // The year is padded to four digits, giving "dd/mm/yyyy".
    return twoDigits(date.day()) + QLatin1Char('/') + twoDigits(date.month()) + QLatin1Char('/')
        + QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
}

std::optional<double> TryParseDate(const QString &text)
{
    Scanner sc(text);
    long long days = 0;
    sc.skipBlanks();
    if (!sc.date(days))
        return std::nullopt;
    sc.skipBlanks();
    if (!sc.atEnd())
        return std::nullopt;
    return double(days);
}

double ParseDate(const QString &text)
{
    if (const auto v = TryParseDate(text))
        return *v;
    throw ClockConversionError(QStringLiteral("'%1' is not a valid date").arg(text));
}

QString DateTimeText(double value)
{
    const Parts p = split(value);
    QString text = DateText(kEpoch.addDays(p.days));
    // Midnight shows the date alone, and seconds are never shown.
    if (p.msOfDay != 0)
        text += QLatin1Char(' ') + twoDigits(p.msOfDay / 3600000) + QLatin1Char(':')
            + twoDigits(p.msOfDay / 60000 % 60);
    return text;
}

std::optional<double> TryParseDateTime(const QString &text)
{
    Scanner sc(text);
    long long days = 0;
    long long ms = 0;
    sc.skipBlanks();
    if (!sc.date(days))
        return std::nullopt;
    // A time must be separated from the date by at least one blank. A date alone is also accepted.
    const bool blank = sc.skipBlanks();
    if (!sc.atEnd()) {
        if (!blank || !sc.clock(ms))
            return std::nullopt;
        sc.skipBlanks();
        if (!sc.atEnd())
            return std::nullopt;
    }
    return compose(days, ms);
}

double ParseDateTime(const QString &text)
{
    if (const auto v = TryParseDateTime(text))
        return *v;
    throw ClockConversionError(QStringLiteral("'%1' is not a valid date and time").arg(text));
}
