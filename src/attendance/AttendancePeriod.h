#pragma once
// The attendance period: the days the attendance page, the markings, the
// calculation and the totals work on. The program holds it on the attendance
// data module; the main window's labels only show it. Here too are its rules:
// the default period that follows from the period start day setting, and how
// the period dialog's two calendars hold each other in step.
#include <QDate>
#include <QDateTime>
#include <QString>

struct AttendancePeriod {
    QDate start;
    QDate end;
    bool operator==(const AttendancePeriod &) const = default;
    // Both dates set and the end not before the start: the period has days.
    bool hasDays() const { return start.isValid() && end.isValid() && end >= start; }
};

// The longest period the end calendar accepts, in days after the start.
inline constexpr int kMaxPeriodDays = 365;

// A click on the start calendar: an end before the start moves up to it.
// The start calendar applies no length limit.
AttendancePeriod PeriodAfterStartClick(const QDate &start, const QDate &end);
// A click on the end calendar: the end is held to start + 365 days, and a
// start after the end moves down to it.
AttendancePeriod PeriodAfterEndClick(const QDate &start, const QDate &end);

// The default period for the start day text (as the setting holds it, "01"
// to "31"; an empty or unreadable text counts as day 1) around the reference
// date: from that day of one month to the day before it in the next month,
// the months chosen so that the reference lies inside. A day the start month
// lacks starts the period on the 1st of the end month; an end day a month
// lacks walks down to that month's last day.
AttendancePeriod CalculaPeriodoPadrao(const QString &startDayText, const QDate &reference);

// The default period as the program sets it at start and after the settings
// window: the reference is now less one day, and an end after yesterday
// becomes yesterday.
AttendancePeriod defaultPeriodUntilYesterday(const QString &startDayText, const QDateTime &now);
