/*
 * Implements the marking rules and the walks over the day records. Pure helpers decide which
 * slots, days and codes a marking uses. MarkDayRecord applies them to the current record of
 * tbPonto, and MarkSelectedDays walks one employee's loaded days from the start date to the last
 * record. ForEachFilteredEmployee repeats that walk for each employee of a filter, moving the
 * current records of tbFuncionario and tbPonto. Collective marking commits one batch per employee
 * and rethrows an error only after the list's filter and position are back.
 */
#include "marking/DayMarking.h"
#include "calc/DayEvaluation.h"
#include "data/TDmCadastro.h"
#include "data/TDmPonto.h"
#include "engine/Database.h"
#include "time/clocktime.h"

#include <QCoreApplication>
#include <QStringList>

#include <exception>

// Example: choice 0 gives 0, 1 gives 4 and 3 gives 6; a negative choice also gives 0.
int MarkingTypeCode(int choice) { return choice <= 0 ? 0 : choice + 3; }

std::pair<int, int> MarkingSlots(MarkingScope scope, int periodo)
{
    if (scope == MarkingScope::Dia)
        return {1, 4};
    // Any periodo other than 1, including 0 or 2, gives slots 3-4.
    return periodo == 1 ? std::pair{1, 2} : std::pair{3, 4};
}

std::array<bool, 4> ScheduledSlots(MarkingScope scope, const std::array<bool, 4> &timeSet)
{
    // Only a whole-day marking of a day with no scheduled time fills all four slots; otherwise
    // unscheduled slots are emptied.
    if (scope == MarkingScope::Dia && !timeSet[0] && !timeSet[1] && !timeSet[2] && !timeSet[3])
        return {true, true, true, true};
    return timeSet;
}

void MarkSlots(SlotMarking &day, MarkingScope scope, int periodo, const std::array<bool, 4> &timeSet, int typeCode,
               std::optional<int> reason)
{
    const auto [first, last] = MarkingSlots(scope, periodo);
    const std::array<bool, 4> scheduled = ScheduledSlots(scope, timeSet);
    // Example: Periodo, periodo 2, timeSet {t,t,t,f}: slot 3 takes reason and code, slot 4 is
    // emptied, both lose their amount, and slots 1-2 stay untouched.
    for (int n = first; n <= last; ++n) {
        const size_t i = size_t(n - 1);
        if (scheduled[i]) {
            day.CodAbono[i] = reason;
            day.CodTotalizador[i] = typeCode;
        } else {
            day.CodAbono[i].reset();
            day.CodTotalizador[i].reset();
        }
        day.ValorTotalizador[i].reset();
    }
}

std::pair<QDate, QDate> MarkingDateRange(DaySelection selection, const QDate &chosen, const QDate &periodStart,
                                         const QDate &periodEnd)
{
    if (selection == DaySelection::SomenteEsteDia)
        return {chosen, chosen};
    return {periodStart, periodEnd};
}

bool DayIsSelected(DaySelection selection, const QDate &day, const QDate &chosen, const QDate &end)
{
    switch (selection) {
    case DaySelection::SomenteEsteDia:
        return day == chosen;
    case DaySelection::TodosOsDias:
        // The weekday choice checks only the weekday, not `end`; the walk itself stops at the last
        // loaded record.
        return day <= end;
    case DaySelection::MesmoDiaDaSemana:
        return day.dayOfWeek() == chosen.dayOfWeek();
    }
    // Reached only for a value outside the three enumerators.
    return false;
}

bool IsCollectiveMarking(int affectedEmployees, bool wide) { return wide && affectedEmployees >= 2; }

// The width of 2 with '0' fill turns 4 into "04".
QString WeekdayChoiceKey(const QDate &chosen)
{
    // Weekday 1 (Sunday) is STR_04, 7 (Saturday) STR_10.
    return QString("STR_%1").arg(DiaSemanaOf(chosen) + 3, 2, 10, QChar('0'));
}

QString CollectiveConfirmationText(const QString &before, int count, const QString &after)
{
    // No spaces are added, so the caller's texts must carry them.
    return before + QString::number(count) + after;
}

QString PeriodCaption(const QString &apontar, int periodo)
{
    return apontar + QString::number(periodo) + QString::fromUtf8("º Período");
}

int MarkingDialogWidth(bool wide, double pixelsPerInch)
{
    // Example: the wide dialog at 144 pixels per inch gives 431*1.5 = 646.5, which qRound makes
    // 647.
    return qRound((wide ? 431 : 202) * pixelsPerInch / 96.0);
}

// ---- The walks ----

namespace {

bool inEdit(Cursor &c) { return c.state() == DataSetState::Edit || c.state() == DataSetState::Insert; }

void cancelEdit(Cursor &c)
{
    if (c.active() && inEdit(c)) {
        try {
            // cancelEdit runs inside catch blocks before a rethrow, so a failing cancel is
            // swallowed to keep the original exception.
            c.cancel();
        } catch (...) {
        }
    }
}

// A null field stays an empty optional, kept apart from 0.
std::optional<int> optInt(Field &f) { return f.isNull() ? std::optional<int>() : std::optional<int>(f.asInteger()); }
OptTime optTime(Field &f) { return f.isNull() ? OptTime() : OptTime(f.asFloat()); }

// Moves the employee list without its after-scroll refresh and with the
// evaluation of the day records switched off (the marking reads the day's
// schedule itself, as the evaluation does); puts both back however it ends.
class CollectiveState {
public:
    // The handlers are saved before they are cleared; the destructor puts them back and then
    // re-enables the display in reverse order.
    explicit CollectiveState(TDmPonto &ponto)
        : ponto_(ponto), list_(ponto.cadastro.tbFuncionario), afterScroll_(list_.AfterScroll),
          calcFields_(ponto.tbPonto.OnCalcFields)
    {
        list_.disableControls();
        ponto_.tbPonto.disableControls();
        list_.AfterScroll = nullptr;
        ponto_.tbPonto.OnCalcFields = nullptr;
    }
    ~CollectiveState()
    {
        ponto_.tbPonto.OnCalcFields = calcFields_;
        list_.AfterScroll = afterScroll_;
        ponto_.tbPonto.enableControls();
        list_.enableControls();
    }

private:
    TDmPonto &ponto_;
    Cursor &list_;
    Cursor::Event afterScroll_;
    Cursor::Event calcFields_;
};

} // namespace

std::array<bool, 4> ScheduledTimes(TDmPonto &ponto, Cursor &p)
{
    // The schedule is looked up by the record's badge and date, and a time counts only when the
    // schedule is present.
    const DaySchedule schedule = ponto.scheduleOf(p["Cracha"].asFloat(), p["DtPonto"].asDate());
    return {schedule.present && schedule.Entrada1.has_value(), schedule.present && schedule.Saida1.has_value(),
            schedule.present && schedule.Entrada2.has_value(), schedule.present && schedule.Saida2.has_value()};
}

void MarkDayRecord(TDmPonto &ponto, Cursor &p, const MarkingRequest &request)
{
    // All four slots are read first, so slots outside the dialog's range keep their stored values
    // in `day`.
    const std::array<bool, 4> timeSet = ScheduledTimes(ponto, p);
    SlotMarking day;
    for (int n = 1; n <= 4; ++n) {
        const size_t i = size_t(n - 1);
        day.CodAbono[i] = optInt(TDmPonto::CodAbono(p, n));
        day.CodTotalizador[i] = optInt(TDmPonto::CodTotalizador(p, n));
        day.ValorTotalizador[i] = optTime(TDmPonto::ValorTotalizador(p, n));
    }
    MarkSlots(day, request.scope, request.periodo, timeSet, request.typeCode, request.reason);

    // Only the dialog's slots are written back; the record's other slots are not touched.
    const auto [first, last] = MarkingSlots(request.scope, request.periodo);
    p.edit();
    try {
        for (int n = first; n <= last; ++n) {
            const size_t i = size_t(n - 1);
            TDmPonto::CodAbono(p, n).setValue(day.CodAbono[i] ? QVariant(*day.CodAbono[i]) : QVariant());
            TDmPonto::CodTotalizador(p, n).setValue(day.CodTotalizador[i] ? QVariant(*day.CodTotalizador[i])
                                                                           : QVariant());
            TDmPonto::ValorTotalizador(p, n).clear();
        }
        p.post();   // durable when it returns: nothing more to flush
    } catch (...) {
        // Leaves the cursor out of Edit state before the error propagates.
        cancelEdit(p);
        throw;
    }
}

int ForEachSelectedDay(TDmPonto &ponto, DaySelection selection, const QDate &chosen, const QDate &start,
                       const QDate &end, const std::function<void(Cursor &)> &visit)
{
    Cursor &p = ponto.tbPonto;
    if (!p.active() || p.isEmpty() || !start.isValid())
        return 0;
    // No record with DtPonto equal to start means nothing is visited.
    if (!p.locate("DtPonto", {start}))
        return 0;
    int visited = 0;
    // The walk leaves the cursor at eof; MarkIndividual restores the position itself.
    for (; !p.eof(); p.next()) {
        if (!DayIsSelected(selection, p["DtPonto"].asDate(), chosen, end))
            continue;
        visit(p);
        ++visited;
    }
    return visited;
}

int MarkSelectedDays(TDmPonto &ponto, const MarkingRequest &request)
{
    return ForEachSelectedDay(ponto, request.selection, request.chosen, request.start, request.end,
                              [&](Cursor &p) { MarkDayRecord(ponto, p, request); });
}

void MarkIndividual(TDmPonto &ponto, const MarkingRequest &request)
{
    Cursor &p = ponto.tbPonto;
    // A bookmark is taken only when there is a record to return to.
    const Bookmark before = p.active() && !p.isEmpty() ? p.getBookmark() : kNoBookmark;
    p.disableControls();
    // Re-enables the display even when the walk throws.
    struct Unfreeze {
        Cursor &c;
        ~Unfreeze() { c.enableControls(); }
    } unfreeze{p};
    MarkSelectedDays(ponto, request);
    // Only "Apontar Dia" returns to its record; a period marking leaves the cursor at the end of
    // the walk.
    if (request.scope == MarkingScope::Dia && before != kNoBookmark && p.bookmarkValid(before))
        p.gotoBookmark(before);
}

void ForEachFilteredEmployee(TDmPonto &ponto, const QString &employeeFilter, BusyWindow *busy,
                             const std::function<void()> &markEmployee)
{
    Cursor &list = ponto.cadastro.tbFuncionario;
    Cursor &p = ponto.tbPonto;

    // b. The list restricted by the filter, the display held still.
    const Bookmark remembered = list.active() && !list.isEmpty() ? list.getBookmark() : kNoBookmark;
    const QString previousFilter = list.filter();
    const bool previousFiltered = list.filtered();
    std::exception_ptr failure;
    {
        CollectiveState state(ponto);
        bool busyShown = false;
        try {
            list.setFilter(employeeFilter);
            list.setFiltered(true);
            // c, d. Every employee of the filter with its period loaded.
            if (busy) {
                busy->showBusy();
                busyShown = true;
            }
            for (list.first(); !list.eof(); list.next()) {
                ponto.AtualizaPeriodo();
                // One batch per employee, committed also on failure so records posted before the
                // error are kept.
                BatchScope batch(ponto.cadastro.dbCadastro);
                try {
                    markEmployee();
                } catch (...) {
                    // The records posted before the failing one keep their marks.
                    cancelEdit(p);
                    batch.commit();
                    throw;
                }
                batch.commit();
            }
        } catch (...) {
            // The error is held, not propagated, so the restore steps below always run.
            failure = std::current_exception();
        }
        // e. Back to the employee the list showed, also after an error.
        if (busyShown)
            busy->closeBusy();
        list.setFilter(previousFilter);
        list.setFiltered(previousFiltered);
        if (remembered != kNoBookmark && list.bookmarkValid(remembered))
            list.gotoBookmark(remembered);
    }
    ponto.AtualizaPeriodo();
    // Runs pending events only when an application object exists.
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
    if (failure)
        std::rethrow_exception(failure);
}

void MarkCollective(TDmPonto &ponto, const MarkingRequest &request, const QString &employeeFilter, BusyWindow *busy)
{
    Cursor &p = ponto.tbPonto;

    // a. The current employee first.
    if (request.scope == MarkingScope::Dia) {
        // "Apontar Dia" marks only the current record, if there is one.
        if (p.active() && !p.isEmpty() && !p.eof())
            MarkDayRecord(ponto, p, request);
    } else {
        MarkSelectedDays(ponto, request);
    }

    // An employee who is current and also matches the filter is marked again with the same values.
    ForEachFilteredEmployee(ponto, employeeFilter, busy, [&] { MarkSelectedDays(ponto, request); });
}

QString CurrentEmployee(TDmPonto &ponto)
{
    Cursor &f = ponto.cadastro.tbFuncionario;
    if (!f.active() || f.isEmpty())
        return {};
    return f["Cracha"].displayText() + QString::fromUtf8(" – ") + f["Nome"].asString();
}

QString CurrentEmployeeAndDay(TDmPonto &ponto)
{
    Cursor &p = ponto.tbPonto;
    QStringList parts;
    if (const QString employee = CurrentEmployee(ponto); !employee.isEmpty())
        parts << employee;
    if (p.active() && !p.isEmpty() && !p.eof())
        parts << DateText(p["DtPonto"].asDate());
    // Gives one or two lines, or an empty text when there is neither an employee nor a day.
    return parts.join(QLatin1Char('\n'));
}
