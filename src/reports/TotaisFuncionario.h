#pragma once
// The listing "Totais por Funcionário": one line per employee with the eight
// totals of the attendance page's totals row, the absent days and DDSR, and
// a last line of column totals, on the common page of the listings.
#include "payroll/MonthFigures.h"
#include "reports/ReportDocument.h"

#include <QDate>
#include <QStringList>

// The twelve column titles in a language: badge, name, the eight totals, absent days, DDSR.
QStringList TotaisColumnTitles(const QString &language);
// The window's catalogue text of a key in a language.
QString TotaisText(const QString &key, const QString &language);

ReportDocument BuildRelTotais(const std::vector<EmployeeFigures> &figures, const QDate &start, const QDate &end,
                              const QString &language);
