#pragma once
// The batch calculation of markings: for the current employee or for every
// employee of a filter, walks the days of the attendance period, fills the
// scheduled times of employees calculated by exception, erases the reasons
// on request and writes the codes and amounts of the four slots
// (SlotClassification.h). The window "Calcular Totalizadores " (frCalculo)
// starts it with its options; RecalculaFuncionarioAtual starts it silently.
#include "calc/SlotClassification.h"

#include <QString>
#include <array>

class Cursor;
class Field;
class TDmPonto;

// What the run shows while it works: the progress window of an interactive
// run. The run calls start once, then employee and step for each employee,
// and finish at the end (complete = false when an error stopped it).
class CalculationProgress {
public:
    virtual ~CalculationProgress() = default;
    virtual void start(int employeeCount) = 0;
    virtual void employee(double cracha) = 0;
    virtual void step() = 0;
    virtual void finish(bool complete) = 0;
};

struct CalculationRequest {
    // An interactive run asks whether to overwrite and shows its progress; a
    // silent one overwrites without asking and shows nothing.
    bool interactive = true;
    // "Apagar Abonos"; the run unticks it when the user answers No.
    bool apagarAbonos = false;
    // Option 1 "Funcionários selecionados pelo filtro": the employees of
    // `employeeFilter` (a filter expression of the employee list, e.g.
    // "(CodEmpresa=1)And(CodSetor=4)"); option 0: the current employee.
    bool selecionados = false;
    QString employeeFilter;
};

// "Calcular...": restricts the employee list to the request's employees,
// runs the calculation and returns the list to the employee and the filter
// it had. On a failing table operation the run stops, the day being written
// is left as it was, the evaluation and the display come back on, the error
// is shown and false is returned; the employees already passed stay
// calculated.
bool CalculaTotalizadores(TDmPonto &ponto, CalculationRequest &request, CalculationProgress *progress = nullptr);

// The questions of an interactive run ("Deseja apagar os apontamentos
// existentes ?", and whether to erase the absence reasons when asked), put
// before the employee list moves, so that the screen still shows one
// employee whole while they are open. Returns whether existing markings are
// overwritten; a "Não" to the reasons clears request.apagarAbonos.
bool AskCalculationQuestions(CalculationRequest &request);

// The run itself over the employee list as it is filtered (steps of the
// window's "Calcular..." without the restriction and the questions). Throws
// on a failing table operation after restoring the evaluation and the display.
void RunCalculation(TDmPonto &ponto, const CalculationRequest &request, bool overwrite,
                    CalculationProgress *progress);

// The fields of a Ponto cursor that hold the day marks, found once for a
// walk over many days.
struct DayMarkFields {
    explicit DayMarkFields(Cursor &ponto);
    Cursor &ponto;
    std::array<Field *, 4> HoraPonto{}, CodTotalizador{}, ValorTotalizador{}, CodAbono{}, ValorExtraAbono{};
};

// The day marks of the current Ponto record and their write-back (only the
// fields that changed; the record is posted once).
DayMarks ReadDayMarks(const DayMarkFields &fields);
void WriteDayMarks(const DayMarkFields &fields, const DayMarks &before, const DayMarks &after);

// The schedule in force for the badge on the date, as the day's evaluation
// reads it; `present` false when none is assigned.
DaySchedule ScheduleForCalculation(TDmPonto &ponto, double cracha, const QDate &day);

// "Cracha=5": the employee list's restriction to one badge ("" without one).
QString BadgeFilter(Cursor &funcionario);

// Lets pending window messages run (when there is an application).
void ProcessPendingMessages();
