#include "settings/PeriodStart.h"
#include "time/clocktime.h"

namespace {

bool validDate(const QString &text) { return TryParseDate(text).has_value(); }

QDate dateOf(const QString &text)
{
    const auto value = TryParseDate(text);
    return value ? ValueToDate(*value) : QDate();
}

QString monthText(const QDate &d) { return d.toString(QStringLiteral("MM/yyyy")); }

} // namespace

DefaultPeriod CalculaPeriodoPadrao(const QString &dayText, const QDate &reference)
{
    // An empty setting is day 1, and the labels are built from "01" then.
    const QString startDayText = dayText.trimmed().isEmpty() ? QStringLiteral("01") : dayText;
    bool isNumber = false;
    int d = startDayText.trimmed().toInt(&isNumber);
    if (!isNumber)
        d = 1;
    const QDate firstOfReference(reference.year(), reference.month(), 1);
    QDate startMonth, endMonth;
    if (reference.day() >= d && validDate(startDayText + '/' + monthText(reference))) {
        startMonth = firstOfReference;
        endMonth = firstOfReference.addMonths(1);
    } else {
        startMonth = firstOfReference.addMonths(-1);
        endMonth = firstOfReference;
    }
    DefaultPeriod period;
    const QString start = startDayText + '/' + monthText(startMonth);
    period.start = validDate(start) ? DateText(dateOf(start)) : QStringLiteral("01/") + monthText(endMonth);

    int n = d - 1;
    auto candidate = [&] { return QString::asprintf("%.2d", n) + '/' + monthText(endMonth); };
    // Every month has the days 1 to 28, so at most a few dozen steps.
    for (int guard = 0; !validDate(candidate()) && guard < 200; ++guard) {
        --n;
        if (n < 1) {
            n = 31;
            endMonth = startMonth;
        }
    }
    period.end = candidate();
    return period;
}

DefaultPeriod defaultPeriodUntilYesterday(const QString &startDayText, const QDateTime &now)
{
    const QDate yesterday = now.date().addDays(-1);
    DefaultPeriod period = CalculaPeriodoPadrao(startDayText, yesterday);
    if (dateOf(period.end) > yesterday)
        period.end = DateText(yesterday);
    return period;
}

std::optional<QString> rewriteStartDay(const QString &typed, QString *problem)
{
    const QString text = typed.trimmed();
    bool isNumber = false;
    const int day = text.toInt(&isNumber);
    if (!isNumber) {
        if (problem)
            *problem = QString::fromUtf8("'%1' não é um número inteiro válido.\n"
                                         "Informe o dia do início do ponto, de 01 a 31.")
                           .arg(text);
        return std::nullopt;
    }
    if (day < 1 || day > 31) {
        if (problem)
            *problem = QString::fromUtf8("O dia do início do ponto deve estar entre 01 e 31; foi informado %1.")
                           .arg(text);
        return std::nullopt;
    }
    return QString::asprintf("%.2d", day);
}
