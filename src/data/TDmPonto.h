#pragma once
// The attendance data module: the cursors on table Ponto. Its cursors use the
// registry data module's connection.
#include "attendance/AttendancePeriod.h"
#include "attendance/PunchGrid.h"
#include "calc/DayEvaluation.h"
#include "calc/PeriodTotals.h"
#include "engine/Cursor.h"
#include "engine/DataSource.h"
#include "time/ScheduleCache.h"

#include <array>
#include <map>
#include <optional>
#include <memory>

class TDmCadastro;

class TDmPonto {
public:
    explicit TDmPonto(TDmCadastro &cadastro);
    ~TDmPonto();
    TDmPonto(const TDmPonto &) = delete;
    TDmPonto &operator=(const TDmPonto &) = delete;

    TDmCadastro &cadastro;
    // Main view: one employee's days of the attendance period, evaluated on every fetch.
    Cursor tbPonto;
    // Editing view of the punches.
    Cursor tbPontoEdita;
    // Auxiliary cursor.
    Cursor tbAux;
    DataSource dsPonto{&tbPonto};
    DataSource dsPontoEdita{&tbPontoEdita};

    // Counters of the period totals.
    int diasFaltosos = 0;
    int ddsr = 0;
    // The totals of the last AtualizaPeriodo.
    PeriodTotals totals;

    // The attendance period the main view shows; the main window, the command
    // line or a test sets it, and AtualizaPeriodo loads it.
    AttendancePeriod period;
    // A punch being moved on the punch grid; loading the days again (another
    // employee, another period, a reload) drops it.
    MovePunch punchMove;
    // Where the totals are shown (the main window).
    AttendanceView *view = nullptr;

    // The table cursors in component order.
    std::vector<Cursor *> tableCursors();

    // The evaluation of the current Ponto record: the calculated-fields
    // handler of the main view.
    void tbPontoCalcFields(Cursor &dataSet);
    // The evaluation of the current record of any cursor on Ponto, as a value.
    DayResult EvaluateCurrent(Cursor &dataSet);
    // Restricts the main view to the current employee's days of the period,
    // creates the missing days (weekly-rest weekdays as day off) and computes
    // the totals.
    void AtualizaPeriodo();

    // Field access by slot number: HoraPonto(c, n) is the field "HoraPonto" + n of c.
    static Field &HoraPonto(Cursor &c, int n) { return c.fieldByName(slotName("HoraPonto", n)); }
    static Field &ValorPonto(Cursor &c, int n) { return c.fieldByName(slotName("ValorPonto", n)); }
    static Field &CodAbono(Cursor &c, int n) { return c.fieldByName(slotName("CodAbono", n)); }
    static Field &CodTotalizador(Cursor &c, int n) { return c.fieldByName(slotName("CodTotalizador", n)); }
    static Field &ValorTotalizador(Cursor &c, int n) { return c.fieldByName(slotName("ValorTotalizador", n)); }
    static Field &ValorExtraAbono(Cursor &c, int n) { return c.fieldByName(slotName("ValorExtraAbono", n)); }
    // "HoraPonto" and 3 give "HoraPonto3" (kept, so that lookups by slot make no new text).
    static const QString &slotName(const char *base, int n);

    // The settings the evaluation reads, taken from the settings of the run.
    static EvaluationSettings CurrentEvaluationSettings();

    // Settings fixed for the length of an operation (a report, a batch run);
    // without them every evaluation reads the settings of the run.
    void fixEvaluationSettings(const std::optional<EvaluationSettings> &s) { evaluationSettings_ = s; }

    // The schedule of the badge's table in force on `day` for that weekday
    // (GetHorario), kept per table and weekday until a schedule table is
    // written. A weekday row missing from the table gives a day without times.
    DaySchedule scheduleOf(double cracha, const QDate &day);
    // The absence reason of a code (nullptr when none), kept until the reasons registry is written.
    const AbsenceReason *reason(int code);

private:
    struct EvaluationFields;
    struct ScheduleFields;
    void declareFields();
    DaySchedule readSchedule(double cracha, const QDate &day);
    EvaluationFields &evaluationFields(Cursor &c);

    std::map<Cursor *, std::unique_ptr<EvaluationFields>> evaluationFields_;
    std::unique_ptr<ScheduleFields> scheduleFields_;
    std::unique_ptr<std::array<TableWriteWatch, 2>> scheduleWatches_;
    std::pair<quint64, quint64> scheduleStamps_{~quint64(0), ~quint64(0)};
    std::map<std::pair<int, int>, DaySchedule> daySchedules_;   // (table, weekday)
    std::optional<std::pair<Field *, Field *>> employeeDates_;
    std::optional<EvaluationSettings> evaluationSettings_;

    std::unique_ptr<TableWriteWatch> reasonsWatch_;
    quint64 reasonsStamp_ = ~quint64(0);
    std::map<int, AbsenceReason> reasons_;
};

// The attendance data module of the run (set while one exists).
TDmPonto *DmPonto();
