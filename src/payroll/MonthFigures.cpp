/*
 * Walks the selected employees of a period through the attendance data module and hands each
 * loaded month to a visitor. ForEachEmployeeMonth lends the module a silent totals view, the run's
 * period and fixed evaluation settings, then filters the employee list and reloads each row's
 * period with AtualizaPeriodo so that ponto.totals holds that employee's row. Afterwards it puts
 * back the view, period, filter, index, position and scroll handler, and only then rethrows any
 * error. CollectMonthFigures copies the totals per employee, while HasDayRecords reads stored days
 * through cursors of its own.
 */
#include "payroll/MonthFigures.h"
#include "data/TDmCadastro.h"
#include "data/TDmPonto.h"
#include "settings/Catalogue.h"
#include "time/clocktime.h"

#include <cmath>
#include <exception>

namespace {

// Takes the totals of the run in place of the main window, which keeps
// showing its own meanwhile.
class RunTotalsView final : public AttendanceView {
public:
    // Ignores every totals update; visitors read ponto.totals instead.
    void showTotals(const PeriodTotals &, int) override {}
};

} // namespace

QString EmployeeSelection::expression() const
{
    // A badge wins over the filter and is rounded to a whole number, so 1234.0 gives
    // "Cracha=1234".
    if (cracha)
        return "Cracha=" + QString::number(qint64(std::llround(*cracha)));
    return filter;
}

// Rounded as in expression(), then zero-padded to ten digits: 42 gives "0000000042".
QString BadgeText(double cracha) { return QString("%1").arg(qint64(std::llround(cracha)), 10, 10, QChar('0')); }

QString NoDayRecordsText(const QDate &start, const QDate &end)
{
    return catalogue("TfrRelatorio").text("STR_01").arg(DateText(start), DateText(end));
}

int ForEachEmployeeMonth(TDmPonto &ponto, const QDate &start, const QDate &end, const EmployeeSelection &selection,
                         const std::function<void(const EmployeeMonth &)> &visit, const MonthProgress &progress)
{
    Cursor &list = ponto.cadastro.tbFuncionario;
    Cursor &days = ponto.tbPonto;
    // Found again by key: the filter of the run changes the list's rows.
    const QVariant employeeShown =
        list.active() && !list.isEmpty() && !list.eof() ? list["Cracha"].value() : QVariant();
    // The day is kept by its date, since AtualizaPeriodo reloads the day cursor when the page's
    // period comes back.
    const QVariant dayShown = days.active() && !days.isEmpty() && !days.eof() ? days["DtPonto"].value() : QVariant();
    const QString previousFilter = list.filter();
    const bool previousFiltered = list.filtered();
    const QString previousIndex = list.indexName();
    const Cursor::Event afterScroll = list.AfterScroll;
    AttendanceView *pageView = ponto.view;
    const AttendancePeriod pagePeriod = ponto.period;
    RunTotalsView runView;

    int visited = 0;
    std::exception_ptr failure;
    list.disableControls();
    days.disableControls();
    // Cleared so that stepping through the rows never runs the page's scroll handler; it returns
    // only after the list is located again.
    list.AfterScroll = nullptr;
    ponto.view = &runView;
    ponto.period = {start, end};
    // The evaluation settings stay fixed for the whole run and are released before anything is
    // restored.
    ponto.fixEvaluationSettings(TDmPonto::CurrentEvaluationSettings());
    try {
        // The list's visibility rule reads the period start.
        list.setIndexName("inNome");
        list.setFilter(selection.expression());
        list.setFiltered(true);
        list.refresh();
        // Counted once before the walk, so progress reports against one fixed total.
        const int count = list.recordCount();
        for (list.first(); !list.eof(); list.next()) {
            // Loads and evaluates this employee's days of the run period, refreshing ponto.totals;
            // the visitor gets the day cursor on the first day.
            ponto.AtualizaPeriodo();
            days.first();
            visit(EmployeeMonth{list, days, ponto.totals, visited, count});
            ++visited;
            if (progress)
                progress(visited, count);
        }
    } catch (...) {
        // Kept rather than thrown, so the restore below runs first.
        failure = std::current_exception();
    }
    ponto.fixEvaluationSettings(std::nullopt);
    ponto.view = pageView;
    ponto.period = pagePeriod;
    // Restored apart: an error here is kept only when the walk itself did not fail, so the first
    // error wins.
    try {
        list.setFilter(previousFilter);
        list.setFiltered(previousFiltered);
        if (list.indexName() != previousIndex)
            list.setIndexName(previousIndex);
        list.refresh();
        if (employeeShown.isValid())
            list.locate("Cracha", {employeeShown});
        list.AfterScroll = afterScroll;
        ponto.AtualizaPeriodo();
        if (dayShown.isValid())
            days.locate("DtPonto", {dayShown});
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    // Set again because the restore may have thrown before reaching it.
    list.AfterScroll = afterScroll;
    days.enableControls();
    list.enableControls();
    if (failure)
        std::rethrow_exception(failure);
    return visited;
}

bool HasDayRecords(TDmPonto &ponto, const QDate &start, const QDate &end, const EmployeeSelection &selection)
{
    TDmCadastro &dm = ponto.cadastro;
    // Cursors of its own: nothing the user sees moves.
    Cursor employees(dm.dbCadastro, "tbEspelhoFuncionarios", "Funcionario");
    Cursor stored(dm.dbCadastro, "tbEspelhoDias", "Ponto");
    stored.listsOnRequest = true;   // only each employee's range is read
    employees.open();
    stored.open();
    employees.setFilter(selection.expression());
    employees.setFiltered(true);
    for (employees.first(); !employees.eof(); employees.next()) {
        const double badge = employees["Cracha"].asFloat();
        // Narrowed to this badge's days from start to end; the first employee with any record ends
        // the search, and an empty selection gives false.
        stored.setRange({badge, start}, {badge, end});
        if (!stored.isEmpty())
            return true;
    }
    return false;
}

std::vector<EmployeeFigures> CollectMonthFigures(TDmPonto &ponto, const QDate &start, const QDate &end,
                                                 const EmployeeSelection &selection, const MonthProgress &progress)
{
    std::vector<EmployeeFigures> out;
    ForEachEmployeeMonth(
        ponto, start, end, selection,
        [&](const EmployeeMonth &m) {
            // The totals are copied, because ponto.totals changes at the next employee.
            out.push_back({m.employee["Cracha"].asFloat(), m.employee["Nome"].asString(),
                           m.employee["Registro"].asString(), m.totals});
        },
        progress);
    return out;
}
