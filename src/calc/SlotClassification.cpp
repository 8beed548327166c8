#include "calc/SlotClassification.h"
#include "time/clocktime.h"

#include <cmath>

// Comparisons are made on the raw clock-time values, exactly as the
// schedule and the punches store them; only the amounts written are
// truncated to the minute, so a punch at 08:00:40 is not late.

namespace {

constexpr int kAtraso = 1;
constexpr int kFalta = 2;
constexpr int kExtra = 3;

double v(const OptTime &t) { return t.value_or(0.0); }

SlotMark mark(int code, double amount) { return {code, amount}; }

// Arrival against the scheduled entry: d = E - in, positive when early.
SlotMark entryRule(double d, const DaySchedule &s)
{
    if (d > 0) {
        const double t = TruncatedDeviation(d);
        return t > v(s.TolAntEnt) ? mark(kExtra, t) : SlotMark{};
    }
    const double t = TruncatedDeviation(-d);
    if (t > v(s.TolApoEnt))
        return mark(kFalta, t);
    if (t != 0)
        return mark(kAtraso, t);
    return {};
}

// Leaving against the scheduled exit: d = out - S, positive when late.
SlotMark exitRule(double d, const DaySchedule &s)
{
    if (d > 0) {
        const double t = TruncatedDeviation(d);
        return t > v(s.TolApoSai) ? mark(kExtra, t) : SlotMark{};
    }
    const double t = TruncatedDeviation(-d);
    return t > v(s.TolAntSai) ? mark(kFalta, t) : SlotMark{};
}

SlotMark classifyEntry(int slot, const DayMarks &day, const DaySchedule &s)
{
    const int k = slot == 1 ? 1 : 2;
    const OptTime &Eo = k == 1 ? s.Entrada1 : s.Entrada2;
    const OptTime &So = k == 1 ? s.Saida1 : s.Saida2;
    const OptTime &in = day.HoraPonto[size_t(slot - 1)];
    const OptTime &out = day.HoraPonto[size_t(slot)];
    const double E = v(Eo), S = v(So);

    // A first period without an exit: only the arrival counts, untruncated.
    if (slot == 1 && s.Entrada1 && !s.Saida1) {
        if (!in)
            return {};
        const double d = E - *in;
        if (d > 0 && d > v(s.TolAntEnt))
            return mark(kExtra, d);
        if (d < 0 && -d > v(s.TolApoEnt))
            return mark(kFalta, -d);
        return {};
    }
    // No scheduled entry: the pair's length is kept as the amount, no code.
    if (!Eo) {
        if (in && out && (slot == 1 || !So))
            return {std::nullopt, DiferencaHoras(*in, *out)};
        return {};
    }
    if (in && out) {
        const double i = *in, o = *out;
        if (i > E && i > S && o > i && o > S && E < S)   // the pair lies wholly after the period
            return mark(kFalta, S - E);
        if (i < E && o < E && E < S && o > i)            // the pair lies wholly before the period
            return entryRule(o - i, s);
        if (i < E && E > S && i < S)                     // overnight period, arrival after midnight
            return entryRule(E - (i + 1), s);
        if (i > E && E < S && i > S)                     // arrival after the exit: next day's
            return entryRule(E + 1 - i, s);
        return entryRule(E - i, s);
    }
    return mark(kFalta, DiferencaHoras(E, S));
}

SlotMark classifyExit(int slot, const DayMarks &day, const DaySchedule &s, int entryCode)
{
    const int k = slot == 2 ? 1 : 2;
    const OptTime &Eo = k == 1 ? s.Entrada1 : s.Entrada2;
    const OptTime &So = k == 1 ? s.Saida1 : s.Saida2;
    const OptTime &in = day.HoraPonto[size_t(slot - 2)];
    const OptTime &out = day.HoraPonto[size_t(slot - 1)];
    const double E = v(Eo), S = v(So);

    if (!So)
        return {};
    // A second period without an entry: only the leaving counts, untruncated.
    if (slot == 4 && !s.Entrada2) {
        if (!out)
            return {};
        const double d = *out - S;
        if (d > 0 && d > v(s.TolApoSai))
            return mark(kExtra, d);
        if (d < 0 && -d > v(s.TolAntSai))
            return mark(kFalta, -d);
        return {};
    }
    if (!out || !in)
        return mark(kFalta, 0.0);
    const double i = *in, o = *out;
    if (o < S && o < E) {
        // Before the period's entry. Under an overnight period such a pair
        // lies after midnight, inside the period, so only a day period can
        // have a pair wholly before it (and S - E stays positive).
        if (o > i && i < E && entryCode != kFalta && E < S)
            return mark(kFalta, S - E);
        if (E < S)
            return exitRule(o + 1 - S, s);   // the exit falls on the next day
        return exitRule(o - S, s);
    }
    if (E > S && o > E) {                      // overnight period, left before midnight
        const double t = TruncatedDeviation(S + 1 - o);
        return t > v(s.TolAntSai) ? mark(kFalta, t) : SlotMark{};
    }
    if (i > E && i > S && o >= S && o > i)     // the pair lies wholly after the period
        return exitRule(o - i, s);
    return exitRule(o - S, s);
}

} // namespace

double TruncatedDeviation(double value)
{
    const double t = ParseClock(ClockText(std::fabs(value)));
    return value < 0 ? -t : t;
}

SlotMark ClassifySlot(int slot, const DayMarks &day, const DaySchedule &schedule, int entryCode)
{
    return slot % 2 == 1 ? classifyEntry(slot, day, schedule) : classifyExit(slot, day, schedule, entryCode);
}

void FillByException(DayMarks &day, const DaySchedule &s)
{
    if (!s.present || s.DSR || s.DUNT)
        return;
    const OptTime scheduled[4] = {s.Entrada1, s.Saida1, s.Entrada2, s.Saida2};
    for (size_t n = 0; n < 4; ++n)
        if (scheduled[n] && !day.CodAbono[n] && !day.HoraPonto[n])
            day.HoraPonto[n] = scheduled[n];
}

void CalculateDayMarks(DayMarks &day, const DaySchedule &schedule, bool overwrite, bool dayIsOver)
{
    for (int n = 1; n <= 4; ++n) {
        const size_t i = size_t(n - 1);
        if (overwrite && day.CodTotalizador[i].value_or(0) < 4) {
            day.CodTotalizador[i] = 0;
            day.ValorExtraAbono[i].reset();
        }
        if (day.CodAbono[i]) {
            // A reason covers its whole pair, whatever the pair's codes were,
            // including a code the entry slot received earlier in this pass.
            const size_t first = n <= 2 ? 0 : 2;
            day.CodTotalizador[first] = 0;
            day.CodTotalizador[first + 1] = 0;
            continue;
        }
        if (day.CodTotalizador[i].value_or(0) != 0 || !schedule.present)
            continue;
        const int entryCode = day.CodTotalizador[n <= 2 ? 0 : 2].value_or(0);
        const SlotMark m = ClassifySlot(n, day, schedule, entryCode);
        if (!dayIsOver && (m.code == 1 || m.code == 2))
            continue;
        if (m.code)
            day.CodTotalizador[i] = m.code;
        if (m.amount)
            day.ValorTotalizador[i] = m.amount;
    }
}
