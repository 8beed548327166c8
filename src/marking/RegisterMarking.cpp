/*
 * Implements the slot-marking rules and the walks that write one slot's mark over day records. A
 * mark is read from the current record by ReadRegisterMark, reduced by CopyRegisterMark according
 * to whether the target day's slot has a scheduled time, and stored by WriteRegisterMark with an
 * edit and a post. CopyRegisterMarkToSelectedDays runs that write on each day ForEachSelectedDay
 * picks. The individual path reads before its walk and posts afterwards; the collective path posts
 * first, reads, and repeats the walk for each employee ForEachFilteredEmployee visits.
 */
#include "marking/RegisterMarking.h"
#include "data/TDmPonto.h"
#include "engine/Cursor.h"

int RegisterSlotOfField(const QString &fieldName)
{
    static const QString prefix = QStringLiteral("ValorPonto");
    // The name must be exactly one character longer than "ValorPonto" and start with it, case
    // ignored: "valorponto3" gives 3, "ValorPonto5" passes this test but the digit check returns
    // 0, and "ValorPonto10" fails on length.
    if (fieldName.size() != prefix.size() + 1 || !fieldName.startsWith(prefix, Qt::CaseInsensitive))
        return 0;
    const int digit = fieldName.back().digitValue();
    return digit >= 1 && digit <= 4 ? digit : 0;
}

QString AmountFieldName(AmountEdit edit, int slot)
{
    // The slot is appended to the base name: Extra with slot 2 gives "ValorExtraAbono2"; Atraso or
    // Falta with slot 2 gives "ValorTotalizador2".
    return QString::fromLatin1(edit == AmountEdit::Extra ? "ValorExtraAbono%1" : "ValorTotalizador%1").arg(slot);
}

// The enum values equal the type numbers, so Falta (2) is active only when type 2 is chosen; an
// empty type gives false.
bool AmountEditActive(AmountEdit edit, std::optional<int> type) { return type && *type == int(edit); }

RegisterOkAction RegisterOkActionOf(bool wide, DaySelection selection, int affectedEmployees)
{
    // Only the narrow dialog with "Somente este dia" skips the copy; otherwise IsCollectiveMarking
    // decides from the employee count and the width.
    if (!wide && selection == DaySelection::SomenteEsteDia)
        return RegisterOkAction::PostOnly;
    return IsCollectiveMarking(affectedEmployees, wide) ? RegisterOkAction::Collective : RegisterOkAction::Individual;
}

void CopyRegisterMark(SlotMarking &day, int slot, bool scheduled, const RegisterMark &mark)
{
    if (slot < 1 || slot > 4)
        return;
    // Slots are 1-based and the arrays 0-based: slot 3 uses index 2.
    const size_t i = size_t(slot - 1);
    if (scheduled) {
        day.CodAbono[i] = mark.CodAbono;
        day.CodTotalizador[i] = mark.CodTotalizador;
        day.ValorTotalizador[i] = mark.ValorTotalizador;
    } else {
        // An unscheduled slot is emptied rather than left as it was, so a copy never keeps an old
        // mark on a slot the day has no time for.
        day.CodAbono[i].reset();
        day.CodTotalizador[i].reset();
        day.ValorTotalizador[i].reset();
    }
}

// ---- The walks ----

namespace {

// A null field becomes an empty optional, keeping "no value" apart from 0.
std::optional<int> optInt(const Field &f) { return f.isNull() ? std::optional<int>() : std::optional<int>(f.asInteger()); }

QVariant variantOf(const std::optional<int> &v) { return v ? QVariant(*v) : QVariant(); }

bool inEdit(const Cursor &c) { return c.state() == DataSetState::Edit || c.state() == DataSetState::Insert; }

void postPending(Cursor &p)
{
    if (p.active() && inEdit(p))
        p.post();
}

} // namespace

RegisterMark ReadRegisterMark(Cursor &p, int slot)
{
    RegisterMark m;
    // An inactive or empty cursor, or a slot outside 1 to 4, yields a mark with all three members
    // empty.
    if (!p.active() || p.isEmpty() || slot < 1 || slot > 4)
        return m;
    m.CodAbono = optInt(TDmPonto::CodAbono(p, slot));
    m.CodTotalizador = optInt(TDmPonto::CodTotalizador(p, slot));
    const Field &amount = TDmPonto::ValorTotalizador(p, slot);
    if (!amount.isNull())
        m.ValorTotalizador = amount.asFloat();
    return m;
}

void WriteRegisterMark(TDmPonto &ponto, Cursor &p, int slot, const RegisterMark &mark)
{
    if (slot < 1 || slot > 4)
        return;
    // The schedule is looked up per record, so one mark can land on one day and empty the same
    // slot on another.
    const bool scheduled = ScheduledTimes(ponto, p)[size_t(slot - 1)];
    SlotMarking day;
    CopyRegisterMark(day, slot, scheduled, mark);
    const size_t i = size_t(slot - 1);
    p.edit();
    try {
        TDmPonto::CodAbono(p, slot).setValue(variantOf(day.CodAbono[i]));
        TDmPonto::CodTotalizador(p, slot).setValue(variantOf(day.CodTotalizador[i]));
        Field &amount = TDmPonto::ValorTotalizador(p, slot);
        if (day.ValorTotalizador[i])
            amount.setAsFloat(*day.ValorTotalizador[i]);
        else
            amount.clear();
        p.post();   // durable when it returns: nothing more to flush
    } catch (...) {
        // The pending edit is cancelled so the record is not left half-written in edit state; a
        // failing cancel is swallowed so the original error is the one rethrown.
        if (inEdit(p)) {
            try {
                p.cancel();
            } catch (...) {
            }
        }
        throw;
    }
}

int CopyRegisterMarkToSelectedDays(TDmPonto &ponto, const RegisterCopyRequest &request, const RegisterMark &mark)
{
    return ForEachSelectedDay(ponto, request.selection, request.chosen, request.start, request.end,
                              [&](Cursor &p) { WriteRegisterMark(ponto, p, request.slot, mark); });
}

RegisterMark CopyRegisterMarkIndividually(TDmPonto &ponto, const RegisterCopyRequest &request)
{
    Cursor &p = ponto.tbPonto;
    // Read before the walk, while the current record's pending edit still shows in its fields.
    const RegisterMark mark = ReadRegisterMark(p, request.slot);
    // Moving to the first day posts the pending edit of the current one, as any move does.
    CopyRegisterMarkToSelectedDays(ponto, request, mark);
    // Posts whatever edit the current record still holds after the walk.
    postPending(p);
    return mark;
}

RegisterMark CopyRegisterMarkCollectively(TDmPonto &ponto, const RegisterCopyRequest &request,
                                          const QString &employeeFilter, BusyWindow *busy)
{
    Cursor &p = ponto.tbPonto;
    // Posting first stores the dialog's edit before the employee loop moves the cursor, and makes
    // the mark read next the stored one.
    postPending(p);
    const RegisterMark mark = ReadRegisterMark(p, request.slot);
    // The same mark, captured by reference, is written for every employee the filter lets through.
    ForEachFilteredEmployee(ponto, employeeFilter, busy,
                            [&] { CopyRegisterMarkToSelectedDays(ponto, request, mark); });
    return mark;
}
