#pragma once
// Marking of one punch slot ("Apontar Registro"): slot d (1 to 4) of the
// current day record takes a marking type (0 "Normal" to 6 "Feriado", the
// totaliser code itself), an amount for lateness or missing time and an
// absence reason. The dialog's controls edit the current day record directly;
// on "OK" that slot's marking may be copied to the same slot of other days of
// the attendance period, of the current employee or of every employee of the
// employee filter.
//
// The pure rules come first, then the walks over the day records of TDmPonto.
#include "marking/DayMarking.h"

#include <QDate>
#include <QString>

#include <optional>

class Cursor;
class TDmPonto;

// The slot of a punch column: the digit that ends "ValorPonto1".."ValorPonto4";
// 0 for any other field (the date, the extra pair 5-6, the totals), which
// carries no marking.
int RegisterSlotOfField(const QString &fieldName);

// The three amount edits beside "Atraso", "Falta" and "Extra"; each belongs
// to the marking type of the same number.
enum class AmountEdit { Atraso = 1, Falta = 2, Extra = 3 };

// The field an amount edit is bound to while its type is chosen: the
// totaliser amount for lateness and missing time, the extra amount for "Extra".
QString AmountFieldName(AmountEdit edit, int slot);

// Whether the edit is bound (and shown active) for the chosen type; an empty
// type binds none.
bool AmountEditActive(AmountEdit edit, std::optional<int> type);

// What "OK" does.
enum class RegisterOkAction {
    PostOnly,     // narrow dialog, "Somente este dia": the bound controls did it all
    Individual,   // copy to the selected days of the current employee
    Collective    // confirm, then copy to the selected days of every filtered employee
};
RegisterOkAction RegisterOkActionOf(bool wide, DaySelection selection, int affectedEmployees);

// The marking of a slot that is copied: reason, type and the totaliser
// amount. The extra amount (ValorExtraAbono) is not part of it: every day
// keeps its own.
struct RegisterMark {
    std::optional<int> CodAbono;
    std::optional<int> CodTotalizador;
    OptTime ValorTotalizador;
    bool operator==(const RegisterMark &) const = default;
};

// The copy on one day: when the day's slot has a scheduled time it takes the
// mark; otherwise its reason, type and amount are emptied. Other slots stay.
void CopyRegisterMark(SlotMarking &day, int slot, bool scheduled, const RegisterMark &mark);

// ---- The walks over the day records ----

// The mark of slot `slot` of the current record of a cursor on Ponto, as it
// stands (a pending edit included).
RegisterMark ReadRegisterMark(Cursor &p, int slot);

// Writes the mark on the current record (edit, CopyRegisterMark by the day's
// schedule, post). On a failure the edit is cancelled and the error thrown.
void WriteRegisterMark(TDmPonto &ponto, Cursor &p, int slot, const RegisterMark &mark);

struct RegisterCopyRequest {
    int slot = 0;                                           // d, 1 to 4
    DaySelection selection = DaySelection::SomenteEsteDia;
    QDate chosen;                                           // DtPonto of the day current when the dialog was shown
    QDate start, end;                                       // MarkingDateRange
};

// Writes the mark on the selected days of the current employee's loaded days.
// Returns how many days were written.
int CopyRegisterMarkToSelectedDays(TDmPonto &ponto, const RegisterCopyRequest &request, const RegisterMark &mark);

// Individual copy: reads the mark of the current day record (with its pending
// edit), writes it on the selected days of the current employee and posts the
// current record if it is still being edited. Returns the mark copied.
RegisterMark CopyRegisterMarkIndividually(TDmPonto &ponto, const RegisterCopyRequest &request);

// Collective copy: posts the current day record if it is being edited, reads
// its mark and writes it on the selected days of every employee of the
// employee list restricted by `employeeFilter` (the current employee is
// marked when the loop reaches it, if the filter lets it through). The list
// comes back on the employee it showed. Returns the mark copied; an error
// stops the loop and is thrown once the list is back.
RegisterMark CopyRegisterMarkCollectively(TDmPonto &ponto, const RegisterCopyRequest &request,
                                          const QString &employeeFilter, BusyWindow *busy = nullptr);
