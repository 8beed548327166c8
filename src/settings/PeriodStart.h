#pragma once
// The attendance period that follows from the period start day setting: the
// default period around a reference date, and the rewrite of a typed start day.
#include <QDateTime>
#include <QString>
#include <optional>

struct DefaultPeriod {
    QString start;  // "dd/mm/yyyy"
    QString end;    // "dd/mm/yyyy"
};

// The default period for the start day text (as the setting holds it, "01"
// to "31"; an empty or unreadable text counts as day 1) around the reference
// date: from that day of one month to the day before it in the next month,
// the months chosen so that the reference lies inside. A day the start month
// lacks starts the period on the 1st of the end month; an end day a month
// lacks walks down to that month's last day.
DefaultPeriod CalculaPeriodoPadrao(const QString &startDayText, const QDate &reference);

// The default period as the program sets it at start and after the settings
// window: the reference is now less one day, and an end after yesterday
// becomes yesterday.
DefaultPeriod defaultPeriodUntilYesterday(const QString &startDayText, const QDateTime &now);

// The typed start day rewritten as the setting keeps it: trimmed, as its
// number with at least two digits ("7" gives "07"). A text that is not a
// whole number from 1 to 31 gives no value and a message for the user in
// `problem`.
std::optional<QString> rewriteStartDay(const QString &typed, QString *problem = nullptr);
