#pragma once
// The default attendance period (the main window's CalculaPeriodoPadrao),
// kept here as a function of its two inputs until the shell offers one the
// companion can call: the period start-day setting (cbDiaInicioPonto text)
// and the reference date.
#include <QDate>
#include <QString>

struct PeriodLabels {
    QString start;   // "dd/mm/yyyy"
    QString end;
};

// A start day of 1 gives the month of the reference; a start day of 16 gives
// the 16th of one month to the 15th of the next, the months chosen so that
// the reference lies inside; an end beyond the month's length walks down to
// its last day. Throws CliError when the setting is not a whole number.
PeriodLabels DefaultPeriodLabels(const QString &diaInicioText, const QDate &reference);

// The period the program starts with: reference yesterday, and the end no
// later than yesterday.
PeriodLabels StartupPeriodLabels(const QString &diaInicioText, const QDate &today);
