/*
 * Turns the period start-day setting text and a reference date into the start and end labels of
 * the default attendance period. The startup variant uses yesterday as the reference and clamps
 * the end to yesterday.
 */
#include "cli/DefaultPeriod.h"
#include "cli/CliSession.h"
#include "time/clocktime.h"

namespace {

QString monthText(const QDate &month) { return month.toString("MM/yyyy"); }
bool validDate(const QString &text) { return TryParseDate(text).has_value(); }

} // namespace

PeriodLabels DefaultPeriodLabels(const QString &diaInicioText, const QDate &reference)
{
    const QString text = diaInicioText.trimmed();
    // Empty or blank setting text means start day 1.
    int d = 1;
    if (!text.isEmpty()) {
        bool ok = false;
        d = text.toInt(&ok);
        if (!ok)
            throw CliError(ExitUsage, QString("\"%1\" is not a valid integer value").arg(diaInicioText));
    }
    const QDate refMonth(reference.year(), reference.month(), 1);
    QDate startMonth, endMonth;
    // The period starts in the reference month only if the start day has passed and exists in that
    // month.
    if (reference.day() >= d && validDate(diaInicioText + "/" + monthText(refMonth))) {
        startMonth = refMonth;
        endMonth = refMonth.addMonths(1);
    } else {
        startMonth = refMonth.addMonths(-1);
        endMonth = refMonth;
    }
    PeriodLabels labels;
    const QString start = diaInicioText + "/" + monthText(startMonth);
    // A start day missing from its month gives the first of the end month.
    labels.start = validDate(start) ? DateText(ParseDate(start)) : "01/" + monthText(endMonth);
    int n = d - 1;
    QString candidate = QString::asprintf("%.2d", n) + "/" + monthText(endMonth);
    // For start day 16 the end is day 15 of the end month. Start day 1 gives day 0, which wraps to
    // 31 of the start month and walks down to its last valid day.
    while (!validDate(candidate)) {
        if (--n < 1) {
            n = 31;
            endMonth = startMonth;
        }
        candidate = QString::asprintf("%.2d", n) + "/" + monthText(endMonth);
    }
    labels.end = candidate;
    return labels;
}

PeriodLabels StartupPeriodLabels(const QString &diaInicioText, const QDate &today)
{
    const QDate yesterday = today.addDays(-1);
    PeriodLabels labels = DefaultPeriodLabels(diaInicioText, yesterday);
    if (ValueToDate(ParseDate(labels.end)) > yesterday)
        labels.end = DateText(yesterday);
    return labels;
}
