#include "attendance/AttendancePeriod.h"

AttendancePeriod PeriodAfterStartClick(const QDate &start, const QDate &end)
{
    return {start, end < start ? start : end};
}

AttendancePeriod PeriodAfterEndClick(const QDate &start, const QDate &end)
{
    const QDate limit = start.addDays(kMaxPeriodDays);
    const QDate newEnd = end > limit ? limit : end;
    return {start > newEnd ? newEnd : start, newEnd};
}

namespace {

// The date of day `day` of the month of `month`, or an invalid date when
// that month lacks the day.
QDate dayOfMonth(int day, const QDate &month) { return QDate(month.year(), month.month(), day); }

} // namespace

AttendancePeriod CalculaPeriodoPadrao(const QString &dayText, const QDate &reference)
{
    bool isNumber = false;
    int d = dayText.trimmed().toInt(&isNumber);
    if (!isNumber || dayText.trimmed().isEmpty())
        d = 1;
    const QDate firstOfReference(reference.year(), reference.month(), 1);
    QDate startMonth, endMonth;
    if (reference.day() >= d && dayOfMonth(d, reference).isValid()) {
        startMonth = firstOfReference;
        endMonth = firstOfReference.addMonths(1);
    } else {
        startMonth = firstOfReference.addMonths(-1);
        endMonth = firstOfReference;
    }
    AttendancePeriod period;
    period.start = dayOfMonth(d, startMonth);
    if (!period.start.isValid())
        period.start = endMonth;

    // The day before the start day, walked down to a day the end month has;
    // below the 1st it wraps to the 31st of the start month.
    int n = d - 1;
    for (int guard = 0; !dayOfMonth(n, endMonth).isValid() && guard < 200; ++guard) {
        --n;
        if (n < 1) {
            n = 31;
            endMonth = startMonth;
        }
    }
    period.end = dayOfMonth(n, endMonth);
    return period;
}

AttendancePeriod defaultPeriodUntilYesterday(const QString &startDayText, const QDateTime &now)
{
    const QDate yesterday = now.date().addDays(-1);
    AttendancePeriod period = CalculaPeriodoPadrao(startDayText, yesterday);
    if (period.end > yesterday)
        period.end = yesterday;
    return period;
}
