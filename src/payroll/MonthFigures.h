#pragma once
// The month's figures of the employees for what leaves the screen (the
// timesheet, the totals list, the payroll file). Each employee's period is
// loaded by AtualizaPeriodo and every day evaluated exactly as the attendance
// page shows it; the totals are that page's totals row. Nothing here
// computes a figure of its own, so a printed or exported figure can never
// differ from the screen.
#include "calc/PeriodTotals.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class Cursor;
class TDmPonto;

// Which employees: one badge, or a filter expression of the employee list
// (the list's own visibility rule applies too; empty lets every employee the
// list shows through).
struct EmployeeSelection {
    std::optional<double> cracha;
    QString filter;

    static EmployeeSelection one(double badge) { return {badge, {}}; }
    static EmployeeSelection filtered(const QString &expression) { return {std::nullopt, expression}; }
    // The filter expression the list is restricted by.
    QString expression() const;
};

// One employee's month as a visitor sees it.
struct EmployeeMonth {
    Cursor &employee;              // the employee list on the employee
    Cursor &days;                  // the employee's days of the period, evaluated as fetched
    const PeriodTotals &totals;    // the totals row of those days
    int index;                     // 0-based, in list order
    int count;                     // employees of the selection
};

using MonthProgress = std::function<void(int done, int count)>;

// Loads the period of each selected employee in list order (by name) and
// hands it to `visit`. The period is that of the run, not the one the
// attendance page shows; afterwards the list, its filter and position, the
// day shown and the page's own period are as they were. An error (a
// malformed filter, a failing table) stops the walk and is thrown once
// everything is back. Returns how many employees were visited.
int ForEachEmployeeMonth(TDmPonto &ponto, const QDate &start, const QDate &end, const EmployeeSelection &selection,
                         const std::function<void(const EmployeeMonth &)> &visit, const MonthProgress &progress = {});

// Whether some selected employee already has a day record in the period.
// Reads only: nothing is created.
bool HasDayRecords(TDmPonto &ponto, const QDate &start, const QDate &end, const EmployeeSelection &selection);

// The totals of one employee as the lists and the payroll file show them.
struct EmployeeFigures {
    double cracha = 0;
    QString nome;
    QString registro;
    PeriodTotals totals;
};

std::vector<EmployeeFigures> CollectMonthFigures(TDmPonto &ponto, const QDate &start, const QDate &end,
                                                 const EmployeeSelection &selection,
                                                 const MonthProgress &progress = {});

// The badge as the program shows it: ten digits with leading zeros.
QString BadgeText(double cracha);

// "Não há registros de ponto no período de dd/mm/aaaa a dd/mm/aaaa."
QString NoDayRecordsText(const QDate &start, const QDate &end);
