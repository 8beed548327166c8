#pragma once
// Marking of days and work periods ("Apontar Dia", "Apontar Período"): a day
// or one work period of the chosen days becomes normal, day off ("Folga"),
// DUNT or holiday ("Feriado"), optionally with an absence reason, for the
// current employee or for every employee of the employee filter.
//
// The pure rules come first (which slots, which days, which codes), then the
// walks over the day records of TDmPonto that the two dialogs run.
#include "calc/DayEvaluation.h"

#include <QDate>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <utility>

class Cursor;
class TDmPonto;

// Which of the two dialogs marks: the whole day (slots 1 to 4) or one work
// period (slots 1-2 or 3-4).
enum class MarkingScope { Dia, Periodo };

// The choices of " Apontar/Abonar ".
enum class DaySelection { SomenteEsteDia = 0, TodosOsDias = 1, MesmoDiaDaSemana = 2 };

// " Tipo de Apontamento ": 0 "Normal", 1 "Folga", 2 "DUNT", 3 "Feriado"
// give the totaliser codes 0, 4, 5 and 6.
int MarkingTypeCode(int choice);

// First and last slot the dialog writes. Period 1 is slots 1-2; any other
// period number is slots 3-4.
std::pair<int, int> MarkingSlots(MarkingScope scope, int periodo);

// Whether each slot counts as scheduled, from whether the day's scheduled
// times EntManha, SaiManha, EntTarde, SaiTarde are set. A whole-day marking
// on a day without any scheduled time takes all four slots; a period marking
// takes only the slots with a time.
std::array<bool, 4> ScheduledSlots(MarkingScope scope, const std::array<bool, 4> &timeSet);

// What a marking writes on a day record, slots 1..4 at [0..3].
struct SlotMarking {
    std::array<std::optional<int>, 4> CodAbono{};
    std::array<std::optional<int>, 4> CodTotalizador{};
    std::array<OptTime, 4> ValorTotalizador{};
    bool operator==(const SlotMarking &) const = default;
};

// The marking of one day: each slot of the dialog that is scheduled takes the
// reason and the type code with an empty amount; the dialog's other slots are
// emptied; slots outside the dialog's period stay as they are.
void MarkSlots(SlotMarking &day, MarkingScope scope, int periodo, const std::array<bool, 4> &timeSet, int typeCode,
               std::optional<int> reason);

// The dates the walk starts and ends at: the chosen date for "Somente este
// dia", the attendance period otherwise.
std::pair<QDate, QDate> MarkingDateRange(DaySelection selection, const QDate &chosen, const QDate &periodStart,
                                         const QDate &periodEnd);

// Whether a day record met on the walk is marked.
bool DayIsSelected(DaySelection selection, const QDate &day, const QDate &chosen, const QDate &end);

// Collective only with a wide dialog and at least two employees in the filter;
// otherwise the current employee alone is marked.
bool IsCollectiveMarking(int affectedEmployees, bool wide);

// Catalogue key of the third day choice for the chosen date's weekday:
// "STR_04" (Sunday, "Todos os Domingos") to "STR_10" (Saturday).
QString WeekdayChoiceKey(const QDate &chosen);

// "Você está preste a copiar o apontamento p/" + count + "Funcionarios. Confirma?", no separators.
QString CollectiveConfirmationText(const QString &before, int count, const QString &after);

// "Apontar " + period number + "º Período".
QString PeriodCaption(const QString &apontar, int periodo);

// Width of the dialog in pixels: 202 narrow (individual), 431 wide (with the
// employee filter), designed at 96 pixels per inch.
int MarkingDialogWidth(bool wide, double pixelsPerInch);

// The top line of a dialog that acts on the current employee and day: badge
// and name ("0000000005 – Márcia Conceição"), then on a second line the date
// of the current day record (when there is one).
QString CurrentEmployee(TDmPonto &ponto);
QString CurrentEmployeeAndDay(TDmPonto &ponto);

// ---- The walks over the day records ----

struct MarkingRequest {
    MarkingScope scope = MarkingScope::Dia;
    int periodo = 0;                     // the period dialog's number (1, or 2 for the second)
    int typeCode = 0;                    // MarkingTypeCode of the choice
    std::optional<int> reason;           // CodAbono, empty for "Sem Abono"
    DaySelection selection = DaySelection::SomenteEsteDia;
    QDate chosen;                        // DtPonto of the day current when the dialog was shown
    QDate start, end;                    // MarkingDateRange
};

// The busy window "Processando. Aguarde..." of a collective marking.
class BusyWindow {
public:
    virtual ~BusyWindow() = default;
    virtual void showBusy() = 0;
    virtual void closeBusy() = 0;
};

// Whether the day of the current record of a cursor on Ponto has its
// scheduled times EntManha, SaiManha, EntTarde and SaiTarde (slots 1 to 4),
// read from the schedule in force as the evaluation reads it.
std::array<bool, 4> ScheduledTimes(TDmPonto &ponto, Cursor &p);

// Marks the current record of a cursor on Ponto (edit, write, post).
void MarkDayRecord(TDmPonto &ponto, Cursor &p, const MarkingRequest &request);

// Runs `visit` on each selected day among the loaded days of the current
// employee (tbPonto), walking from the record of the start date to the last
// record. Returns how many days were visited.
int ForEachSelectedDay(TDmPonto &ponto, DaySelection selection, const QDate &chosen, const QDate &start,
                       const QDate &end, const std::function<void(Cursor &)> &visit);

// Marks the selected days among the loaded days of the current employee
// (tbPonto), walking from the record of the start date to the last record.
// Returns how many records were marked.
int MarkSelectedDays(TDmPonto &ponto, const MarkingRequest &request);

// Individual marking of the current employee. "Apontar Dia" returns to the
// day record that was current before the walk.
void MarkIndividual(TDmPonto &ponto, const MarkingRequest &request);

// The employee loop of a collective marking: the employee list restricted
// by `employeeFilter` (the list's own standing filter stays), the display of
// the list and of the day records held still, the busy window shown, and for
// each employee in list order its period loaded and `markEmployee` run. The
// list comes back unrestricted on the employee it showed, with that
// employee's period loaded. An error stops the walk (the records posted so
// far keep their marks) and is thrown after the list is back.
void ForEachFilteredEmployee(TDmPonto &ponto, const QString &employeeFilter, BusyWindow *busy,
                             const std::function<void()> &markEmployee);

// Collective marking: first the current employee ("Apontar Dia": only the
// current day record; "Apontar Período": its selected days), then every
// employee of the employee list restricted by `employeeFilter` (the list's
// own standing filter stays), each with its period loaded. The list comes
// back unrestricted on the employee it showed, with that employee's period
// loaded. An error stops the walk (the records marked so far keep their
// marks) and is thrown after the list is back.
void MarkCollective(TDmPonto &ponto, const MarkingRequest &request, const QString &employeeFilter,
                    BusyWindow *busy = nullptr);
