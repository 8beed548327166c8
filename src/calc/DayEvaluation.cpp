/*
 * Evaluates one attendance day from its record and the schedule in force, producing the texts of
 * the punch cells and the day's durations and flags: worked, extra by day, night and rest day,
 * night hours, lateness, missing and excused time, absent day and weekly-rest request. EvaluateDay
 * builds a fresh Evaluator for each call. Its run fills the schedule fields and cell texts and
 * resets the Working sums. It then calls avaliaPar for slots 1-2 against period 1 and slots 3-4
 * against period 2, and adds the extra pair 5-6. horaTrabalhada reads the sums the pairs left, so
 * it must run after them. Last, the sums are mapped onto the result, with overrides for future
 * days and for days outside the contract.
 */
#include "calc/DayEvaluation.h"
#include "time/clocktime.h"

// The steps below keep the order of the rules, including the raw
// floating-point comparisons: the same inputs must always give the same
// minute, because payroll is closed on these numbers.

namespace {

// Compared as exact text with a reason's Computa value, so accents and case must match what the
// reasons table holds.
const QString kHorasFaltosas = QString::fromUtf8("Horas faltosas");
const QString kNaoComputa = QString::fromUtf8("Não computa");

// An absent time counts as zero in any sum.
double v(const OptTime &t) { return t.value_or(0.0); }
bool set(const OptTime &t) { return t.has_value(); }

// A duration that passes the empty test is stored as empty.
OptTime duration(double d)
{
    if (IsEmptyDuration(d))
        return std::nullopt;
    return d;
}

// Times are fractions of a day, so the night window wraps past midnight. An entry counts as night
// start when it is at or after NightStart, or at or before NightEnd.
bool isNightStart(double entrada) { return entrada >= NightStart() || entrada <= NightEnd(); }

// The sums of one evaluation. run resets them before the pairs are evaluated, avaliaPar and the
// extra helpers add to them, and horaTrabalhada and run read them afterwards.
struct Working {
    double SomaTrabDia = 0, SomaTrabNoite = 0, SomaFaltosa = 0, SomaFaltosaAbono = 0, SomaAbonada = 0;
    double SomaFaltaDDSR = 0, SomaAtraso = 0, SomaExtraAbono = 0, SomaExtra = 0, SomaExtraDia = 0,
           SomaExtraNoite = 0;
    // One flag per pair (index k-1). Outside ddsrMode 1, the weekly rest is requested only when
    // both flags are set.
    bool PerdeDSR[2] = {false, false};
    bool DiaFeriado = false;
    // The interval of the pair being evaluated. Not reset between the pairs.
    double start = 0, end = 0;
};

class Evaluator {
public:
    Evaluator(const DayRecord &r, const DaySchedule &s, const ReasonLookup &reasons, const EvaluationSettings &cfg)
        : r_(r), s_(s), reasons_(reasons), cfg_(cfg) {}

    DayResult run(const QDate &dtAdmissao, const QDate &dtRescisao);

private:
    const AbsenceReason *reason(int code) const { return reasons_ ? reasons_(code) : nullptr; }
    OptTime entrada(int k) const { return k == 1 ? s_.Entrada1 : s_.Entrada2; }
    OptTime saida(int k) const { return k == 1 ? s_.Saida1 : s_.Saida2; }
    void avaliaPar(int e, int x, int k);
    void addExtraInterval(double from, double to);
    void earlyEntryExtra(int e, bool hasInterval, double &day, double &night);
    void lateExitExtra(int x, bool hasInterval, double &day, double &night);
    bool anchorWithoutInterval(const OptTime &punch, const OptTime &scheduled, double X, double &day, double &night);
    double horaTrabalhada();

    const DayRecord &r_;
    const DaySchedule &s_;
    const ReasonLookup &reasons_;
    const EvaluationSettings &cfg_;
    Working w_;
    // True only when all four slot codes are 4 (Folga); run recomputes it for each day.
    bool dsr_ = true;
};

// Splits the interval into day and night parts with SeparaNoturno and adds both parts to the extra
// sums.
void Evaluator::addExtraInterval(double from, double to)
{
    // An extra interval with both ends at 00:00 adds nothing.
    if (!(from > 0 || to > 0))
        return;
    const DayNightParts p = SeparaNoturno(from, to);
    w_.SomaExtra += p.day + p.night;
    w_.SomaExtraDia += p.day;
    w_.SomaExtraNoite += p.night;
}

// A pair without an interval of its own (one punch missing, no excused
// period) places its extra amount next to the punch that carries the code,
// or, without that punch, next to the scheduled time of the slot; with
// neither the amount counts as day extra.
namespace {
// The punch wins over the scheduled time.
std::optional<double> anchorOf(const OptTime &punch, const OptTime &scheduled)
{
    if (punch)
        return punch;
    if (scheduled)
        return scheduled;
    return std::nullopt;
}
} // namespace

// A pair without an interval of its own: its interval becomes the anchor
// (the punch carrying the code, else the slot's scheduled time). Without
// either, the amount is day extra and the pair is done (false).
bool Evaluator::anchorWithoutInterval(const OptTime &punch, const OptTime &scheduled, double X, double &day,
                                      double &night)
{
    const auto anchor = anchorOf(punch, scheduled);
    if (!anchor) {
        w_.SomaExtra += X;
        w_.SomaExtraDia += X;
        day = night = 0;
        return false;
    }
    // A zero-length interval at the anchor; the caller then extends it by X on the side its code
    // needs.
    w_.start = w_.end = *anchor;
    return true;
}

// Code 3 on an entry slot. If the pair's own time K covers the amount X, the first X of the
// interval is moved from worked to extra. For example, 06:00-12:00 with X of one hour becomes
// worked 07:00-12:00 plus extra 06:00-07:00. Otherwise the extra goes just before the start and
// the pair's worked time is dropped. ValorExtraAbono is added in either case.
void Evaluator::earlyEntryExtra(int e, bool hasInterval, double &day, double &night)
{
    const double X = v(r_.ValorTotalizador[e - 1]);
    w_.SomaExtraAbono += v(r_.ValorExtraAbono[e - 1]);
    const double K = day + night;
    // The comparison is on raw values here; the exit case compares minute-truncated values.
    if (K >= X && K > 0) {
        const double s0 = w_.start;
        w_.start = w_.start + X;
        // A start moved past midnight wraps back into 0..1.
        if (w_.start > 1)
            w_.start -= 1;
        const DayNightParts p = SeparaNoturno(w_.start, w_.end);
        day = p.day;
        night = p.night;
        addExtraInterval(s0, w_.start);
        return;
    }
    // Slot 1 anchors on Entrada1, slot 3 on Entrada2.
    if (!hasInterval && !anchorWithoutInterval(r_.HoraPonto[e - 1], entrada(e == 1 ? 1 : 2), X, day, night))
        return;
    double s1 = w_.start - X;
    if (s1 < 0)
        s1 += 1;
    addExtraInterval(s1, w_.start);
    day = night = 0;
}

// Code 3 on an exit slot: the mirror of earlyEntryExtra. The last X of the interval becomes extra
// when it fits; otherwise the extra is placed just after the end and the pair's worked time is
// dropped.
void Evaluator::lateExitExtra(int x, bool hasInterval, double &day, double &night)
{
    const double X = v(r_.ValorTotalizador[x - 1]);
    w_.SomaExtraAbono += v(r_.ValorExtraAbono[x - 1]);
    const double K = day + night;
    if (TruncaMinuto(K) >= TruncaMinuto(X) && K > 0) {
        const double e0 = w_.end;
        w_.end = w_.end - X;
        if (w_.end < 0)
            w_.end += 1;
        const DayNightParts p = SeparaNoturno(w_.start, w_.end);
        day = p.day;
        night = p.night;
        addExtraInterval(w_.end, e0);
        return;
    }
    // Slot 2 anchors on Saida1, slot 4 on Saida2.
    if (!hasInterval && !anchorWithoutInterval(r_.HoraPonto[x - 1], saida(x == 2 ? 1 : 2), X, day, night))
        return;
    double e1 = w_.end + X;
    if (e1 > 1)
        e1 -= 1;
    addExtraInterval(w_.end, e1);
    day = night = 0;
}

// Evaluates one pair: entry slot e, exit slot x, schedule period k (1 or 2). It sets w_.start and
// w_.end for the extra helpers, then adds the pair's remaining day and night time to the worked
// sums.
void Evaluator::avaliaPar(int e, int x, int k)
{
    const int ie = e - 1, ix = x - 1;
    double day = 0, night = 0;
    int reasonCode = 0;
    bool hasInterval = false;
    const auto &abonoE = r_.CodAbono[size_t(ie)];
    const auto &abonoX = r_.CodAbono[size_t(ix)];
    const OptTime &punchE = r_.HoraPonto[size_t(ie)];
    const OptTime &punchX = r_.HoraPonto[size_t(ix)];
    const int codeE = r_.CodTotalizador[size_t(ie)];
    const int codeX = r_.CodTotalizador[size_t(ix)];

    // Excused when a reason sits on one slot and the other has a punch, or when both slots have
    // reasons; the scheduled period then stands in for the punches.
    const bool excused = (abonoE && set(punchX)) || (abonoX && set(punchE)) || (abonoE && abonoX);
    if (excused) {
        // Without a schedule, an excused pair counts nothing and has no interval.
        if (s_.present && set(entrada(k)) && set(saida(k))) {
            w_.start = *entrada(k);
            w_.end = *saida(k);
            hasInterval = true;
            const DayNightParts p = SeparaNoturno(w_.start, w_.end);
            day = p.day;
            night = p.night;
            if (abonoX)
                reasonCode = *abonoX;
            // Assigned last, so the entry's reason wins when both slots have one.
            if (abonoE)
                reasonCode = *abonoE;
            if (const AbsenceReason *m = reason(reasonCode)) {
                if (m->DSR)
                    w_.SomaFaltaDDSR += day + night;
                if (m->Computa == kHorasFaltosas) {
                    w_.SomaFaltosa += day + night;
                    w_.SomaFaltosaAbono += day + night;
                    day = night = 0;
                }
                // Whatever "Horas faltosas" left, which is zero after it, counts as excused. "Não
                // computa" still counts as excused but adds no worked time.
                w_.SomaAbonada += day + night;
                if (m->Computa == kNaoComputa)
                    day = night = 0;
                if (m->DSR)
                    w_.PerdeDSR[k - 1] = true;
            }
        }
    } else if (set(punchE) && set(punchX)) {
        w_.start = *punchE;
        w_.end = *punchX;
        hasInterval = true;
        const DayNightParts p = SeparaNoturno(w_.start, w_.end);
        day = p.day;
        night = p.night;
    } else if (codeE < 2 && codeX < 2) {
        w_.PerdeDSR[k - 1] = true;
        if (s_.present && set(entrada(k)) && set(saida(k)))
            w_.SomaFaltosa += DiferencaHoras(*entrada(k), *saida(k));
    }

    // Day off, DUNT or holiday: the pair's time is extra, not worked.
    auto pairTimeIsExtra = [&] {
        w_.SomaExtraDia += day;
        w_.SomaExtraNoite += night;
        day = night = 0;
    };
    switch (codeE) {
    case 1: w_.SomaAtraso += v(r_.ValorTotalizador[size_t(ie)]); break;
    case 2:
        // A missing amount on the entry is skipped only when the pair has a reason and the entry
        // punch is absent or not later than the interval start.
        if (!(reasonCode != 0 && (!set(punchE) || !(*punchE > w_.start))))
            w_.SomaFaltosa += v(r_.ValorTotalizador[size_t(ie)]);
        break;
    case 3: earlyEntryExtra(e, hasInterval, day, night); break;
    // Codes 4-6 may run twice, once per slot; the second time adds zero because the first one
    // zeroed day and night.
    case 4: case 5: case 6: pairTimeIsExtra(); break;
    default: break;
    }
    switch (codeX) {
    case 1: w_.SomaAtraso += v(r_.ValorTotalizador[size_t(ix)]); break;
    case 2:
        if (reasonCode == 0)
            w_.SomaFaltosa += v(r_.ValorTotalizador[size_t(ix)]);
        break;
    case 3: lateExitExtra(x, hasInterval, day, night); break;
    case 4: case 5: case 6: pairTimeIsExtra(); break;
    default: break;
    }
    w_.SomaTrabDia += day;
    w_.SomaTrabNoite += night;
}

// Builds worked time from effective slot times. A punch is taken to the clock minute, otherwise
// the scheduled time is used, and a slot-4 punch is ignored when slot 4 has a reason. Without a
// schedule all four start at zero. The rules below then zero or replace pairs before the
// differences are taken.
double Evaluator::horaTrabalhada()
{
    // The worked time from the effective times of the four slots.
    std::array<double, 4> P{0, 0, 0, 0};
    const std::array<OptTime, 4> scheduled{s_.Entrada1, s_.Saida1, s_.Entrada2, s_.Saida2};
    if (s_.present) {
        for (int n = 0; n < 4; ++n) {
            const bool usePunch = set(r_.HoraPonto[size_t(n)]) && (n != 3 || !r_.CodAbono[3]);
            P[size_t(n)] = usePunch ? ClockMinuteValue(*r_.HoraPonto[size_t(n)]) : v(scheduled[size_t(n)]);
        }
    }
    auto inDayOff = [&](int a, int b) {
        const int ca = r_.CodTotalizador[size_t(a)], cb = r_.CodTotalizador[size_t(b)];
        return ca >= 4 && ca <= 6 && cb >= 4 && cb <= 6;
    };
    for (int a : {0, 2}) {
        const int b = a + 1;
        // A pair whose two codes are both 2 and that lacks a punch contributes nothing.
        if (r_.CodTotalizador[size_t(a)] == 2 && r_.CodTotalizador[size_t(b)] == 2 &&
            (!set(r_.HoraPonto[size_t(a)]) || !set(r_.HoraPonto[size_t(b)])))
            P[size_t(a)] = P[size_t(b)] = 0;
    }
    for (int a : {0, 2})
        if (inDayOff(a, a + 1))
            P[size_t(a)] = P[size_t(a + 1)] = 0;
    for (int a : {0, 2}) {
        const int b = a + 1;
        // A pair with a reason uses its scheduled times, and nothing at all when the reason is
        // "Não computa".
        if (s_.present && (r_.CodAbono[size_t(a)] || r_.CodAbono[size_t(b)])) {
            P[size_t(a)] = v(scheduled[size_t(a)]);
            P[size_t(b)] = v(scheduled[size_t(b)]);
            const int code = r_.CodAbono[size_t(a)] ? *r_.CodAbono[size_t(a)] : *r_.CodAbono[size_t(b)];
            const AbsenceReason *m = reason(code);
            if (m && m->Computa == kNaoComputa)
                P[size_t(a)] = P[size_t(b)] = 0;
        }
    }
    // A schedule with only Entrada1 and Saida2 is one continuous shift: a pair with no punches
    // then adds nothing.
    if (set(s_.Entrada1) && set(s_.Saida2) && !set(s_.Saida1) && !set(s_.Entrada2)) {
        if (!set(r_.HoraPonto[0]) && !set(r_.HoraPonto[1]))
            P[0] = P[1] = 0;
        if (!set(r_.HoraPonto[2]) && !set(r_.HoraPonto[3]))
            P[2] = P[3] = 0;
    }
    double ht = DiferencaHoras(P[0], P[1]) + DiferencaHoras(P[2], P[3]);
    if (set(r_.HoraPonto[4]) && set(r_.HoraPonto[5]))
        ht += DiferencaHoras(*r_.HoraPonto[4], *r_.HoraPonto[5]);
    // On a day-off pair the whole extra is removed at once; otherwise night extra and then day
    // extra are removed.
    if (inDayOff(0, 1) || inDayOff(2, 3))
        ht -= w_.SomaExtra;
    else {
        // Two subtractions in the rule's order: with punches carrying seconds
        // the sum would round differently.
        ht -= w_.SomaExtraNoite;
        ht -= w_.SomaExtraDia;
    }
    // Lateness at a night start (an empty CodAbono2 counts as not 0).
    const bool abono2NotZero = !r_.CodAbono[1] || *r_.CodAbono[1] != 0;
    // With lateness on slot 1 at a night-start schedule, the amount is added back. It is then
    // removed again when the punch is at or after Entrada1, so the net gain is only for an earlier
    // or absent punch.
    if (s_.present && abono2NotZero && r_.CodTotalizador[0] == 1 && set(r_.ValorTotalizador[0]) &&
        isNightStart(v(s_.Entrada1))) {
        ht += *r_.ValorTotalizador[0];
        if (set(r_.HoraPonto[0]) && !(*r_.HoraPonto[0] < v(s_.Entrada1)))
            ht -= *r_.ValorTotalizador[0];
    }
    // Missing amounts on code-2 slots are added back here because SomaFaltosa subtracts them
    // below. Slot 4 is skipped when it has a reason.
    for (int n = 0; n < 3; ++n)
        if (r_.CodTotalizador[size_t(n)] == 2)
            ht += v(r_.ValorTotalizador[size_t(n)]);
    if (r_.CodTotalizador[3] == 2 && !r_.CodAbono[3])
        ht += v(r_.ValorTotalizador[3]);
    ht -= w_.SomaFaltosa;
    // Night work is taken out here; run adds it back unless reduced night hours are kept apart.
    ht -= w_.SomaTrabNoite;
    return ht;
}

DayResult Evaluator::run(const QDate &dtAdmissao, const QDate &dtRescisao)
{
    DayResult out;
    // Schedule.
    if (s_.present) {
        // A null TabelaUsada is replaced by "code - description".
        out.TabelaUsada = s_.TabelaUsada.isNull() ? ScheduleLabel(s_.CodTabHor, s_.Descricao) : s_.TabelaUsada;
        out.EntManha = s_.Entrada1;
        out.SaiManha = s_.Saida1;
        out.EntTarde = s_.Entrada2;
        out.SaiTarde = s_.Saida2;
        out.TolAntEnt = s_.TolAntEnt;
        out.TolApoEnt = s_.TolApoEnt;
        out.TolAntSai = s_.TolAntSai;
        out.TolApoSai = s_.TolApoSai;
        out.EDSR = s_.DSR;
        out.EDUNT = s_.DUNT;
    } else {
        static const QString noSchedule = QString::fromUtf8("Sem Tabela Agendada.");
        out.TabelaUsada = noSchedule;
    }

    // Punch cells and day flags.
    dsr_ = true;
    bool verde = false;
    bool feriado = true;
    // dsr_ needs every slot coded 4, feriado needs every slot coded 6, and verde needs any code
    // above 3. Slots 5-6 only show their punch.
    for (int n = 0; n < 6; ++n) {
        QString text;
        if (n < 4) {
            const int code = r_.CodTotalizador[size_t(n)];
            if (code != 4) dsr_ = false;
            if (code > 3) verde = true;
            if (code != 6) feriado = false;
        }
        if (set(r_.HoraPonto[size_t(n)]))
            text = ClockText(*r_.HoraPonto[size_t(n)]);
        else if (n < 4)
            text = TotalizerLabel(r_.CodTotalizador[size_t(n)]);
        // A reason's abbreviation replaces the punch or code text; an unknown reason shows
        // "ABONO".
        if (n < 4 && r_.CodAbono[size_t(n)]) {
            const AbsenceReason *m = reason(*r_.CodAbono[size_t(n)]);
            text = m ? m->Abreviatura : QStringLiteral("ABONO");
        }
        if (text.size() > 7)
            text.truncate(7);
        out.ValorPonto[size_t(n)] = std::move(text);
    }

    // Working values.
    w_ = Working{};
    w_.DiaFeriado = feriado;
    bool pedeDDSR = false;

    // The two pairs against their periods, then the extra pair.
    avaliaPar(1, 2, 1);
    avaliaPar(3, 4, 2);
    // The extra pair counts whole as extra, split into day and night.
    if (set(r_.HoraPonto[4]) && set(r_.HoraPonto[5])) {
        const DayNightParts p = SeparaNoturno(*r_.HoraPonto[4], *r_.HoraPonto[5]);
        w_.SomaExtra += p.day + p.night;
        w_.SomaExtraDia += p.day;
        w_.SomaExtraNoite += p.night;
    }

    // Missing hours.
    OptTime horaFaltosa = duration(w_.SomaFaltosa);

    // Worked time, kept as a number until the end (the night hours may still add to it).
    double ht = IsEmptyDuration(w_.SomaTrabDia) ? 0.0 : horaTrabalhada();

    // Day extra.
    OptTime horaExtra, horaExtraFolga, horaExtraNoturna, horaExtraFolgaNoturna, horaNoturna;
    // Extra from reasons always counts as day extra.
    w_.SomaExtraDia += w_.SomaExtraAbono;
    // On a rest day or holiday the extra goes to the Folga columns instead.
    const bool restOrHoliday = dsr_ || w_.DiaFeriado;
    if (!IsEmptyDuration(w_.SomaExtraDia)) {
        if (restOrHoliday)
            horaExtraFolga = w_.SomaExtraDia;
        else
            horaExtra = w_.SomaExtraDia;
    }
    // Night extra.
    if (!IsEmptyDuration(w_.SomaExtraNoite)) {
        if (restOrHoliday) {
            // Reduced night hours keep night extra in its own column; otherwise it is added to the
            // day column.
            if (cfg_.reducedNightHours)
                horaExtraFolgaNoturna = ReduzNoturno(w_.SomaExtraNoite);
            else
                horaExtraFolga = v(horaExtraFolga) + w_.SomaExtraNoite;
        } else {
            if (cfg_.reducedNightHours)
                horaExtraNoturna = ReduzNoturno(w_.SomaExtraNoite);
            else
                horaExtra = v(horaExtra) + w_.SomaExtraNoite;
        }
    }
    // Night hours.
    if (!IsEmptyDuration(w_.SomaTrabNoite)) {
        const bool abono2NotZero = !r_.CodAbono[1] || *r_.CodAbono[1] != 0;
        // The same night-start lateness correction as in horaTrabalhada, applied to the night
        // hours.
        if (abono2NotZero && r_.CodTotalizador[0] == 1 && isNightStart(v(s_.Entrada1)))
            w_.SomaTrabNoite -= v(r_.ValorTotalizador[0]);
        if (cfg_.reducedNightHours)
            horaNoturna = ReduzNoturno(w_.SomaTrabNoite);
        else
            ht += w_.SomaTrabNoite;
    }
    // Zero or negative worked time shows nothing and adds nothing to the totals.
    out.HoraTrabalhada = duration(ht);
    out.HoraExtra = horaExtra ? duration(*horaExtra) : std::nullopt;
    out.HoraExtraFolga = horaExtraFolga ? duration(*horaExtraFolga) : std::nullopt;
    out.HoraExtraNoturna = horaExtraNoturna ? duration(*horaExtraNoturna) : std::nullopt;
    out.HoraExtraFolgaNoturna = horaExtraFolgaNoturna ? duration(*horaExtraFolgaNoturna) : std::nullopt;
    out.HoraNoturna = horaNoturna ? duration(*horaNoturna) : std::nullopt;

    // Lateness and excused hours.
    out.Atraso = duration(w_.SomaAtraso);
    out.HoraAbonada = duration(w_.SomaAbonada);

    // Absent day.
    bool noPunch = true;
    bool dunOrHoliday = false;
    bool anyReason = false;
    for (int n = 0; n < 4; ++n) {
        noPunch = noPunch && !set(r_.HoraPonto[size_t(n)]);
        const int code = r_.CodTotalizador[size_t(n)];
        dunOrHoliday = dunOrHoliday || code == 5 || code == 6;
        anyReason = anyReason || r_.CodAbono[size_t(n)].value_or(0) != 0;
    }
    out.DiaFaltoso = false;
    // Absent only with no punch in slots 1-4, no rest day, no DUNT in the schedule or codes, no
    // holiday code and no nonzero reason.
    if (noPunch && !dsr_ && !out.EDUNT && !dunOrHoliday) {
        if (!anyReason) {
            out.DiaFaltoso = true;
            pedeDDSR = true;
            if (!cfg_.missingHoursOnAbsentDay)
                horaFaltosa = std::nullopt;
        }
    }
    out.HoraFaltosa = horaFaltosa;

    // Weekly-rest request.
    if (cfg_.ddsrMode == 1) {
        // Mode 1 counts missing time not covered by "Horas faltosas" reasons towards the
        // weekly-rest loss. The rest is requested when the total comes within kZeroThreshold of
        // ddsrThreshold or goes beyond it.
        const double unexcused = w_.SomaFaltosa - w_.SomaFaltosaAbono;
        if (unexcused > kZeroThreshold)
            w_.SomaFaltaDDSR += unexcused;
        if (cfg_.ddsrThreshold - w_.SomaFaltaDDSR < kZeroThreshold)
            pedeDDSR = true;
    } else if (w_.PerdeDSR[0] && w_.PerdeDSR[1]) {
        pedeDDSR = true;
    }
    // A day after today is not over: whatever was typed counts, but nothing
    // is missing yet, so it is not absent and costs no weekly rest.
    if (cfg_.today.isValid() && r_.DtPonto > cfg_.today) {
        out.DiaFaltoso = false;
        out.HoraFaltosa = std::nullopt;
        pedeDDSR = false;
    }
    out.PedeDDSR = pedeDDSR;
    out.DSR = dsr_;
    out.Verde = verde;

    // Outside the contract or without a schedule.
    const QDate &day = r_.DtPonto;
    // The schedule fields and TabelaUsada stay filled; only the cells, durations and flags are
    // cleared.
    if ((dtRescisao.isValid() && dtRescisao < day) || (dtAdmissao.isValid() && dtAdmissao > day) || !s_.present) {
        for (auto &cell : out.ValorPonto)
            cell = QStringLiteral("-------");
        out.HoraTrabalhada = out.HoraFaltosa = out.HoraAbonada = out.Atraso = std::nullopt;
        out.HoraExtra = out.HoraExtraFolga = out.HoraExtraNoturna = out.HoraExtraFolgaNoturna = std::nullopt;
        out.HoraNoturna = std::nullopt;
        out.DiaFaltoso = out.PedeDDSR = out.DSR = out.Verde = false;
    }

    // Date label.
    out.ValorDtPonto = DateLabel(day);
    return out;
}

} // namespace

QString ScheduleLabel(int codTabHor, const QString &descricao)
{
    return QString::number(codTabHor) + " - " + descricao;
}

QString TotalizerLabel(int code)
{
    switch (code) {
    case 1: return QStringLiteral("Atraso");
    case 2: return QStringLiteral("Falta");
    case 3: return QStringLiteral("Extra");
    case 4: return QStringLiteral("Folga");
    case 5: return QStringLiteral("DUNT");
    case 6: return QStringLiteral("Feriado");
    default: return {};
    }
}

// Qt numbers Monday 1 to Sunday 7; this gives Sunday 1, Monday 2 and so on to Saturday 7.
int DiaSemanaOf(const QDate &date) { return date.dayOfWeek() % 7 + 1; }

// Any number outside 1-7 gives an empty name.
QString WeekdayName(int diaSemana)
{
    static const char *const names[] = {"Domingo", "Segunda", "Terça", "Quarta", "Quinta", "Sexta", "Sábado"};
    return diaSemana >= 1 && diaSemana <= 7 ? QString::fromUtf8(names[diaSemana - 1]) : QString();
}

QString DateLabel(const QDate &date)
{
    if (!date.isValid())
        return {};
    // Initials of "dom", "seg", "ter", "qua", "qui", "sex", "sáb". Built by
    // hand: it is made for every evaluated day.
    static constexpr char16_t initials[] = u"DSTQQSS";
    // The day and month are written as two zero-padded digits: a Tuesday on day 5 of month 3 gives
    // "T 05/03".
    const QChar initial(initials[DiaSemanaOf(date) - 1]);
    int d = 0, m = 0;
    date.getDate(nullptr, &m, &d);
    const QChar text[7] = {initial, u' ', QChar(u'0' + d / 10), QChar(u'0' + d % 10), u'/', QChar(u'0' + m / 10),
                           QChar(u'0' + m % 10)};
    return QString(text, 7);
}

DayResult EvaluateDay(const DayRecord &record, const DaySchedule &schedule, const ReasonLookup &reasons,
                      const QDate &dtAdmissao, const QDate &dtRescisao, const EvaluationSettings &settings)
{
    // A new Evaluator for each day, so no working sums carry over from one day to the next.
    return Evaluator(record, schedule, reasons, settings).run(dtAdmissao, dtRescisao);
}
