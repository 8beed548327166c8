/*
 * Moves the punches held in the collection store into the employees' day records. Each punch's
 * identifier is matched to one employee of the collection register. Each punch is placed on a
 * working day, which starts four hours before the first scheduled entry. Punches are filtered by
 * period, minimum interval, CRC and contract dates, then appended after the day's last filled slot
 * by writeDays. Every punch's outcome is stored in the same commit as the days, and changed days
 * can then be recalculated. The period and the employee shown before the call are restored at the
 * end.
 */
#include "collection/AfdTransfer.h"

#include "calc/Redefinition.h"
#include "data/TDmCadastro.h"
#include "data/TDmPonto.h"
#include "payroll/MonthFigures.h"
#include "registry/DocumentNumbers.h"
#include "time/clocktime.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <map>

namespace {

// Stored times are fractions of a day, so multiplying by this gives minutes: 0.5 × 1440 = 720,
// which is 12:00.
constexpr int kMinutesPerDay = 1440;
// A working day begins this long before its first scheduled entry: an entry at 08:00 (480) gives a
// turnover at 04:00 (240).
constexpr int kTurnoverBeforeEntry = 4 * 60;
// TurnoverOf looks at the day itself and up to this many earlier days for a scheduled entry.
constexpr int kTurnoverLookBack = 7;

struct Employee {
    // Badge number, kept as a double like the Cracha field it comes from; it is the key of the
    // employee throughout the transfer.
    double cracha = 0;
    QDate admissao;
    QDate rescisao;
};

// The employees by the identifiers a clock may write.
struct EmployeeIndex {
    // Every employee row, including those with neither CPF nor PIS, which can still be reached
    // through byBadge.
    std::vector<Employee> employees;
    // Multimaps from digits to an index in employees, so that an identifier shared by two
    // employees is detected as several and matched to neither.
    std::multimap<QString, size_t> byCpf, byCpf10, byPis;

    // The one employee of the identifier; nullptr for none or several.
    const Employee *find(AfdIdKind kind, const QString &digits) const
    {
        // A digit string that is not a valid CPF is looked up among the PIS numbers instead.
        const std::multimap<QString, size_t> *map = nullptr;
        switch (kind) {
        case AfdIdKind::Cpf:
            // Clocks of the CPF layout write PIS numbers there too.
            map = cpfValido(digits) ? &byCpf : &byPis;
            break;
        case AfdIdKind::CpfDezDigitos: map = &byCpf10; break;
        case AfdIdKind::Pis: map = &byPis; break;
        case AfdIdKind::Nenhum: return nullptr;
        }
        const auto [from, to] = map->equal_range(digits);
        if (from == to || std::next(from) != to)
            return nullptr;
        return &employees[from->second];
    }
    // Linear scan that returns the first employee with the badge, or nullptr when none has it.
    const Employee *byBadge(double cracha) const
    {
        for (const Employee &e : employees)
            if (e.cracha == cracha)
                return &e;
        return nullptr;
    }
};

// The first scheduled entry of the employee's days, read once per day.
FirstEntry firstEntryOf(TDmPonto &ponto, double cracha)
{
    // The cache sits behind a shared pointer, so every copy of the returned function shares it.
    // Days with no scheduled entry are cached as nullopt too. ponto is captured by reference and
    // must outlive every copy.
    auto entries = std::make_shared<std::map<QDate, std::optional<int>>>();
    return [&ponto, entries, cracha](const QDate &day) -> std::optional<int> {
        auto it = entries->find(day);
        if (it == entries->end()) {
            const DaySchedule s = ponto.scheduleOf(cracha, day);
            std::optional<int> entry;
            if (s.present && s.Entrada1)
                entry = int(std::lround(*s.Entrada1 * kMinutesPerDay));
            it = entries->emplace(day, entry).first;
        }
        return it->second;
    };
}

EmployeeIndex readEmployees(TDmCadastro &cadastro)
{
    EmployeeIndex index;
    // The Field references are taken once before the loop and are read again on each row as the
    // cursor moves.
    Cursor f(cadastro.dbCadastro, QStringLiteral("tbColetaFuncionario"), QStringLiteral("Funcionario"));
    f.open();
    Field &cracha = f["Cracha"];
    Field &cpf = f["CPF"];
    Field &pis = f["PIS"];
    Field &admissao = f["DtAdmissao"];
    Field &rescisao = f["DtRescisao"];
    for (f.first(); !f.eof(); f.next()) {
        Employee e;
        e.cracha = cracha.asFloat();
        e.admissao = admissao.isNull() ? QDate() : admissao.asDate();
        e.rescisao = rescisao.isNull() ? QDate() : rescisao.asDate();
        const size_t i = index.employees.size();
        index.employees.push_back(e);
        const QString c = digitsOnly(cpf.asString());
        // Only an 11-digit CPF is indexed, under its full digits and under its first ten for the
        // CpfDezDigitos form.
        if (c.size() == 11) {
            index.byCpf.emplace(c, i);
            index.byCpf10.emplace(c.left(10), i);
        }
        const QString p = digitsOnly(pis.asString());
        // A PIS needs at least 11 digits and must not be all zeros; it is keyed by its first 11
        // digits.
        if (p.size() >= 11 && p.toLongLong() != 0)
            index.byPis.emplace(p.left(11), i);
    }
    f.close();
    return index;
}

struct Candidate {
    // Points into the vector TransfereMarcacoes owns, which must not be resized while candidates
    // exist.
    StoredPunch *punch = nullptr;
    // The punch time in wall minutes (see WallMinutes), kept so the day check and the slot value
    // need no new conversion.
    qint64 wall = 0;
};

PunchOutcome outcomeOf(const StoredPunch &p, PunchDestination d, double cracha = 0, const QDate &day = {},
                       int slot = 0)
{
    // Outcomes not tied to an employee, day or slot keep badge 0, an invalid date and slot 0.
    return PunchOutcome{p.id, d, cracha, day, slot};
}

// The days are only written while this lives: evaluating each day the main
// view fetches (and the period's totals) would be wasted.
struct EvaluationDetached {
    // Clears the cursor's calculated-field event on construction and restores it on destruction,
    // including when an exception unwinds.
    Cursor &days;
    const Cursor::Event evaluation;
    explicit EvaluationDetached(Cursor &c) : days(c), evaluation(c.OnCalcFields) { days.OnCalcFields = nullptr; }
    ~EvaluationDetached() { days.OnCalcFields = evaluation; }
};

// Writes one employee's day groups into the day records through the main
// view (loaded by AtualizaPeriodo, which creates the missing days), by the
// slots rule. Returns the days changed.
std::vector<QDate> writeDays(TDmPonto &ponto, double cracha, std::map<QDate, std::vector<Candidate>> &days,
                             const FirstEntry &firstEntry, std::vector<PunchOutcome> &outcomes,
                             TransferSummary &summary)
{
    std::vector<QDate> changed;
    Cursor &p = ponto.tbPonto;
    Field &dtPonto = p["DtPonto"];
    std::array<Field *, 6> slotFields;
    for (int n = 1; n <= 6; ++n)
        slotFields[size_t(n - 1)] = &TDmPonto::HoraPonto(p, n);
    try {
        // Walks every day row of the loaded period and skips the days with no candidate punches.
        for (p.first(); !p.eof(); p.next()) {
            const QDate day = dtPonto.asDate();
            const auto group = days.find(day);
            if (group == days.end())
                continue;
            std::vector<Candidate> &punches = group->second;
            // The highest filled slot, not a count: an empty slot below it stays empty.
            int lastFilled = 0;
            for (int n = 1; n <= 6; ++n)
                if (!slotFields[size_t(n - 1)]->isNull())
                    lastFilled = n;
            bool fits = true;
            if (lastFilled > 0) {
                const double stored = slotFields[size_t(lastFilled - 1)]->asFloat();
                // With the first entry at 22:00 the turnover is 18:00. A stored 02:00 (120) is
                // below 1080, so it moves to the next calendar day. A candidate at 03:00 of that
                // morning then counts as later.
                qint64 storedWall = WallMinutes(day, int(std::lround(stored * kMinutesPerDay)));
                if (storedWall < TurnoverOf(day, firstEntry))
                    storedWall += kMinutesPerDay;   // an early-morning time of a day that began the evening before
                // Candidates of a day arrive in time order. If any one is not strictly after the
                // stored last time, the whole group is refused as DiaOcupado. This also stops a
                // rerun from writing the same punches twice.
                fits = std::all_of(punches.begin(), punches.end(),
                                   [&](const Candidate &c) { return c.wall > storedWall; });
            }
            if (!fits) {
                for (const Candidate &c : punches) {
                    outcomes.push_back(outcomeOf(*c.punch, PunchDestination::DiaOcupado, cracha, day));
                    ++summary.diaOcupado;
                }
                continue;
            }
            p.edit();
            int slot = lastFilled;
            for (const Candidate &c : punches) {
                // Once all six slots are taken, the remaining punches of the day are reported as
                // Excedente.
                if (slot == 6) {
                    outcomes.push_back(outcomeOf(*c.punch, PunchDestination::Excedente, cracha, day));
                    ++summary.excedentes;
                    continue;
                }
                ++slot;
                // The time of day of the punch's own calendar date: a 01:30 belonging to the
                // previous working day is stored as 01:30.
                const int minuteOfDay = int(c.wall % kMinutesPerDay);
                slotFields[size_t(slot - 1)]->setAsFloat(ClockValue(minuteOfDay / 60, minuteOfDay % 60));
                outcomes.push_back(outcomeOf(*c.punch, PunchDestination::Transferida, cracha, day, slot));
                ++summary.transferidas;
            }
            // The row is posted only when a slot was written; a day with six filled slots is
            // cancelled.
            if (slot > lastFilled) {
                p.post();
                changed.push_back(day);
            } else {
                p.cancel();
            }
        }
    } catch (...) {
        // An exception during the edit leaves no half-written row before it is rethrown.
        if (p.state() == DataSetState::Edit)
            p.cancel();
        throw;
    }
    return changed;
}

} // namespace

qint64 WallMinutes(const QDate &date, int minuteOfDay)
{
    // Minutes counted from Julian day zero, with seconds dropped: 08:30 on Julian day J gives
    // J×1440+510.
    return date.toJulianDay() * kMinutesPerDay + minuteOfDay;
}

qint64 WallMinutes(const QDateTime &wallClock)
{
    const QTime t = wallClock.time();
    return WallMinutes(wallClock.date(), t.hour() * 60 + t.minute());
}

qint64 TurnoverOf(const QDate &day, const FirstEntry &firstEntry)
{
    // The entry minute of the nearest scheduled day is applied to this day. An entry at 02:00
    // gives −120, so the working day starts at 22:00 of the previous calendar date.
    for (int back = 0; back <= kTurnoverLookBack; ++back)
        if (const std::optional<int> entry = firstEntry(day.addDays(-back)))
            return WallMinutes(day, *entry - kTurnoverBeforeEntry);
    // With no scheduled entry in eight days, the working day follows the calendar, starting at
    // midnight.
    return WallMinutes(day, 0);
}

QDate WorkingDayOf(qint64 punchWallMinutes, const FirstEntry &firstEntry)
{
    const QDate calendar = QDate::fromJulianDay(punchWallMinutes / kMinutesPerDay);
    // If the next day's entry is 01:00, its turnover is at 21:00 of this date, so a punch at 22:00
    // belongs to the next day.
    if (punchWallMinutes >= TurnoverOf(calendar.addDays(1), firstEntry))
        return calendar.addDays(1);
    // With an entry at 08:00, a punch at 03:00 is before the 04:00 turnover and belongs to the
    // previous day.
    if (punchWallMinutes < TurnoverOf(calendar, firstEntry))
        return calendar.addDays(-1);
    return calendar;
}

TransferSummary TransfereMarcacoes(TDmPonto &ponto, ColetasStore &store, const TransferOptions &options,
                                   const std::function<bool(int)> &progress)
{
    TransferSummary summary;
    if (!store.hasUntransferred())
        return summary;
    TDmCadastro &cadastro = ponto.cadastro;
    const EmployeeIndex employees = readEmployees(cadastro);
    std::vector<StoredPunch> punches = store.punches();

    // Each employee's punches in time order (the store lists them so).
    std::map<double, std::vector<StoredPunch *>> byEmployee;
    std::vector<PunchOutcome> outcomes;
    outcomes.reserve(punches.size());
    // Caches the lookup per identifier kind and digits, so repeated identifiers search the index
    // once.
    std::map<std::pair<int, QString>, const Employee *> resolved;
    for (StoredPunch &p : punches) {
        const auto key = std::make_pair(int(p.tipoIdentificador), p.identificador);
        auto it = resolved.find(key);
        if (it == resolved.end())
            it = resolved.emplace(key, employees.find(p.tipoIdentificador, p.identificador)).first;
        if (it->second) {
            byEmployee[it->second->cracha].push_back(&p);
        } else if (p.destino != PunchDestination::Transferida && !options.crachas) {
            outcomes.push_back(outcomeOf(p, PunchDestination::SemFuncionario));
            ++summary.semFuncionario;
        }
    }

    struct Plan {
        const Employee *employee = nullptr;
        FirstEntry firstEntry;
        std::map<QDate, std::vector<Candidate>> days;
    };
    std::vector<Plan> plans;
    const qint64 interval = options.intervaloMinimoMinutos;
    for (auto &[cracha, list] : byEmployee) {
        if (options.crachas && !options.crachas->count(cracha))
            continue;
        const Employee *employee = employees.byBadge(cracha);
        const FirstEntry firstEntry = firstEntryOf(ponto, cracha);
        Plan plan;
        plan.employee = employee;
        plan.firstEntry = firstEntry;
        std::optional<qint64> previous;
        // previous advances on every punch, including punches already transferred or outside the
        // period. The interval is therefore measured from the punch just before in the store.
        for (StoredPunch *p : list) {
            const qint64 wall = WallMinutes(p->dataHora);
            const std::optional<qint64> before = previous;
            previous = wall;
            if (p->destino == PunchDestination::Transferida)
                continue;
            const QDate day = WorkingDayOf(wall, firstEntry);
            if ((options.de.isValid() && day < options.de) || (options.ate.isValid() && day > options.ate))
                continue;
            // With a 5-minute interval, a punch at 08:03 after one at 08:00 is discarded. This
            // check comes before the CRC and contract checks.
            if (interval > 0 && before && wall - *before < interval) {
                outcomes.push_back(outcomeOf(*p, PunchDestination::Desconsiderada, cracha, day));
                ++summary.desconsideradas;
            } else if (p->crc == AfdCrcVerdict::Invalido && !options.aceitarCrcInvalido) {
                outcomes.push_back(outcomeOf(*p, PunchDestination::CrcInvalido, cracha, day));
                ++summary.crcInvalido;
            } else if ((employee->admissao.isValid() && day < employee->admissao)
                       || (employee->rescisao.isValid() && day > employee->rescisao)) {
                outcomes.push_back(outcomeOf(*p, PunchDestination::ForaContrato, cracha, day));
                ++summary.foraContrato;
            } else {
                plan.days[day].push_back(Candidate{p, wall});
            }
        }
        if (!plan.days.empty())
            plans.push_back(std::move(plan));
    }

    // The situations are written in the store's transaction while the days'
    // one is still open, and committed right after it: a failure before the
    // days' commit leaves neither, and a kill between the two commits leaves
    // days whose punches the next transfer finds already placed (the day is
    // occupied), never a punch written twice or marked written and missing.
    const auto commitWithOutcomes = [&](BatchScope &days) {
        store.begin();
        try {
            store.setOutcomes(outcomes);
            days.commit();
        } catch (...) {
            store.rollback();
            throw;
        }
        store.commit();
        // Only after both commits are the refused punches added to the report. The list is then
        // emptied.
        for (const PunchOutcome &o : outcomes)
            if (o.destino != PunchDestination::Transferida)
                summary.naoTransferidas.push_back(o);
        outcomes.clear();
    };

    Cursor &funcionario = cadastro.tbFuncionario;
    const AttendancePeriod keptPeriod = ponto.period;
    // Badge 0 when the employee table is closed or empty, which skips the reselection at the end.
    const double keptBadge = funcionario.active() && !funcionario.isEmpty() ? funcionario["Cracha"].asFloat() : 0;
    std::vector<std::pair<double, std::vector<QDate>>> toRecalculate;

    // The windows bound to the employee list and the days do not follow the walk.
    struct Frozen {
        Cursor &a, &b;
        Frozen(Cursor &x, Cursor &y) : a(x), b(y) { a.disableControls(); b.disableControls(); }
        ~Frozen() { b.enableControls(); a.enableControls(); }
    } frozen(funcionario, ponto.tbPonto);
    // The progress bar's share of the writing; the recalculation takes the rest.
    const int writingShare = options.calcularAposImportar ? 50 : 100;
    {
        // Every day of the transfer in one transaction: a kill loses the
        // transfer in progress, which the next one makes again, and the
        // commit's syncs are paid once. A cancel stops between two
        // employees and keeps what was written.
        BatchScope batch(cadastro.dbCadastro);
        {
            const EvaluationDetached writing(ponto.tbPonto);
            for (size_t k = 0; k < plans.size(); ++k) {
                Plan &plan = plans[k];
                const double cracha = plan.employee->cracha;
                // The period spans the first and last working day of the plan, since the map is
                // ordered by date.
                ponto.period = {plan.days.begin()->first, plan.days.rbegin()->first};
                if (!funcionario.locate("Cracha", {cracha})) {
                    summary.problemas << QStringLiteral("Funcionário %1 não está visível na lista de funcionários; "
                                                        "suas marcações não foram transferidas.")
                                             .arg(BadgeText(cracha));
                    // The punches of an employee who cannot be located get no outcome, so they
                    // stay pending for a later transfer.
                    continue;
                }
                ponto.AtualizaPeriodo();
                std::vector<QDate> changed = writeDays(ponto, cracha, plan.days, plan.firstEntry, outcomes, summary);
                if (!changed.empty()) {
                    ++summary.funcionarios;
                    summary.dias += int(changed.size());
                    if (options.calcularAposImportar)
                        toRecalculate.emplace_back(cracha, std::move(changed));
                }
                // With four plans and a 50 share, progress reports 12, 25, 37 and 50. Returning
                // false stops after the current employee.
                if (progress && !progress(int((k + 1) * writingShare / plans.size()))) {
                    summary.cancelado = true;
                    break;
                }
            }
        }
        // Runs after a cancel as well, so what was written is kept together with its outcomes.
        commitWithOutcomes(batch);
    }
    // Every day written is recalculated, a cancel included: a day whose
    // punches changed keeps no codes of its old punches.
    for (size_t k = 0; k < toRecalculate.size(); ++k) {
        const auto &[cracha, changed] = toRecalculate[k];
        // The recalculation covers the span from the first to the last day writeDays reported for
        // the employee.
        ponto.period = {changed.front(), changed.back()};
        if (funcionario.locate("Cracha", {cracha})) {
            ponto.AtualizaPeriodo();
            RecalculaFuncionarioAtual(ponto);
        }
        if (progress)
            progress(writingShare + int((k + 1) * (100 - writingShare) / toRecalculate.size()));
    }

    // The period is always restored, but the days are reloaded only when the previously shown
    // employee is located again.
    ponto.period = keptPeriod;
    if (keptBadge > 0 && funcionario.locate("Cracha", {keptBadge}))
        ponto.AtualizaPeriodo();
    return summary;
}
