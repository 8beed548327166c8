/*
 * Keeps table Ponto for one employee's attendance period. Three cursors share the registry
 * module's connection, and the main view computes each day's results as calculated fields on every
 * fetch. tbPontoCalcFields reads the record through field pointers cached per cursor, and
 * EvaluateCurrent adds the day's schedule, the absence reasons and the employee's admission and
 * termination dates before calling EvaluateDay. Schedules and reasons are cached until a write
 * watch on their tables reports a new stamp. AtualizaPeriodo narrows the main view to the period,
 * appends the missing days in one batch, then walks the view once to sum the totals.
 */
#include "data/TDmPonto.h"
#include "data/TDmCadastro.h"
#include "engine/ValueSlot.h"
#include "platform/Clock.h"
#include "settings/Configuracao.h"
#include "time/ScheduleCache.h"
#include "time/clocktime.h"

#include <algorithm>

namespace {
// The module of the run: set by the constructor, and cleared by the destructor only while it still
// points at that object.
TDmPonto *instance = nullptr;
} // namespace

// Gives nullptr before any module is built and after the current one is destroyed.
TDmPonto *DmPonto() { return instance; }

TDmPonto::TDmPonto(TDmCadastro &cadastro)
    : cadastro(cadastro),
      tbPonto(cadastro.dbCadastro, "tbPonto", "Ponto"),
      tbPontoEdita(cadastro.dbCadastro, "tbPontoEdita", "Ponto"),
      tbAux(cadastro.dbCadastro, "tbAux", "Ponto")
{
    // A second module replaces the first here, and the first one's destructor then leaves the
    // pointer alone.
    instance = this;
    // Ponto holds every employee's every day: its views list only what a
    // range (the period of one employee) or a key search asks for.
    for (Cursor *c : tableCursors())
        c->listsOnRequest = true;
    declareFields();
}

// Closes the three cursors and releases the global pointer only if it names this module, so
// destroying an older module never clears a newer one.
TDmPonto::~TDmPonto()
{
    tbPonto.close();
    tbPontoEdita.close();
    tbAux.close();
    if (instance == this)
        instance = nullptr;
}

// The constructor uses this list to flag all three cursors as listing on request.
std::vector<Cursor *> TDmPonto::tableCursors() { return {&tbPonto, &tbPontoEdita, &tbAux}; }

void TDmPonto::declareFields()
{
    // The main view reads the punches and markings; the day's results are
    // calculated on every fetch under the names of the stored result columns,
    // which are never read or written.
    tbPonto.addField("Cracha");
    tbPonto.addField("DtPonto");
    // Six punch slots, HoraPonto1 to HoraPonto6, matching the six-entry arrays of
    // EvaluationFields.
    for (int n = 1; n <= 6; ++n)
        tbPonto.addField(QString("HoraPonto%1").arg(n));
    // Four totalizer and absence slots, each with a code and a value, matching the four-entry
    // arrays of EvaluationFields.
    for (int n = 1; n <= 4; ++n) {
        tbPonto.addField(QString("CodTotalizador%1").arg(n));
        tbPonto.addField(QString("ValorTotalizador%1").arg(n));
        tbPonto.addField(QString("CodAbono%1").arg(n));
        tbPonto.addField(QString("ValorExtraAbono%1").arg(n));
    }
    tbPonto.setIndexName("");
    // The day's results, under the names of the stored result columns.
    for (int n = 1; n <= 6; ++n)
        tbPonto.addCalcField(QString("ValorPonto%1").arg(n), FieldType::String, 7);
    tbPonto.addCalcField("ValorDtPonto", FieldType::String, 7);
    tbPonto.addCalcField("TabelaUsada", FieldType::String, 50);
    for (const char *name : {"EntManha", "SaiManha", "EntTarde", "SaiTarde", "TolAntEnt", "TolApoEnt", "TolAntSai",
                             "TolApoSai"})
        tbPonto.addCalcField(name, FieldType::Time);
    tbPonto.addCalcField("EDSR", FieldType::Boolean);
    tbPonto.addCalcField("EDUNT", FieldType::Boolean);
    for (const char *name : {"HoraTrabalhada", "HoraFaltosa", "Atraso", "HoraAbonada", "HoraExtra", "HoraExtraFolga",
                             "HoraExtraNoturna", "HoraExtraFolgaNoturna", "HoraNoturna"})
        tbPonto.addCalcField(name, FieldType::Time).displayFormat = "hh:mm";
    for (const char *name : {"DiaFaltoso", "DSR", "PedeDDSR", "Verde"})
        tbPonto.addCalcField(name, FieldType::Boolean);
    // AtualizaPeriodo detaches and restores this handler by copying it through tbAux.OnCalcFields.
    tbPonto.OnCalcFields = [this](Cursor &c) { tbPontoCalcFields(c); };
    // When a cursor has all the result fields, tbPontoCalcFields writes or clears every calculated
    // field on each fetch.
    tbPonto.calcFieldsAllAssigned = true;
    // The reasons are read whenever the main view is.
    tbPonto.BeforeOpen = [this](Cursor &) { cadastro.tbMotivoAbono.open(); };

    tbPontoEdita.addField("Cracha");
    tbPontoEdita.addField("DtPonto");
    for (int n = 1; n <= 6; ++n) {
        Field &f = tbPontoEdita.addField(QString("HoraPonto%1").arg(n));
        f.displayFormat = "hh:mm";
        f.editMask = "!90:00;1;_";
    }
    tbPontoEdita.addCalcField("DiaSemana", FieldType::String, 15);
    // The weekday name has no stored column: it is derived from DtPonto on each fetch of the
    // editing view.
    tbPontoEdita.OnCalcFields = [](Cursor &c) {
        c["DiaSemana"].setValue(WeekdayName(DiaSemanaOf(c["DtPonto"].asDate())));
    };
}

// ---------------------------------------------------------------- evaluation

const QString &TDmPonto::slotName(const char *base, int n)
{
    // Keyed by the pointer of base, not its text, so equal literals at different addresses get
    // separate entries with the same name. Entries are never removed, and the returned reference
    // stays valid because std::map never moves its nodes.
    static std::map<std::pair<const char *, int>, QString> names;
    auto key = std::make_pair(base, n);
    auto it = names.find(key);
    if (it == names.end())
        it = names.emplace(key, QString::fromLatin1(base) + QString::number(n)).first;
    return it->second;
}

EvaluationSettings TDmPonto::CurrentEvaluationSettings()
{
    const Configuracao &cfg = configuracao();
    EvaluationSettings s;
    s.reducedNightHours = cfg.ckGeraNoturno_Checked;
    s.missingHoursOnAbsentDay = cfg.cbCalculoHoraFaltosa_Checked;
    s.ddsrMode = cfg.rgDDSR_ItemIndex;
    // The day the evaluation treats as today comes from currentClock, not the system date.
    s.today = currentClock().today();
    // The settings window refuses a threshold that is not a clock time; one
    // that still arrives invalid counts as the default "01:00".
    // Read for every evaluated day: the text is parsed again only when it changes.
    static std::optional<QString> parsedText;
    // Both statics live across calls; an empty parsedText forces a parse on the first call.
    static double parsedThreshold = 0;
    // Example: "00:30" is parsed once and reused on every later call; changing the text to "02:00"
    // parses again.
    if (!parsedText || *parsedText != cfg.meHoraFaltosaDDSR_Text) {
        parsedThreshold = TryParseClock(cfg.meHoraFaltosaDDSR_Text).value_or(ParseClock("01:00"));
        parsedText = cfg.meHoraFaltosaDDSR_Text;
    }
    s.ddsrThreshold = parsedThreshold;
    return s;
}

// Builds a write watch on MotivoAbono on first use; when its stamp differs from the last one seen,
// the whole map is reloaded. reasonsStamp_ starts at all ones, so the first call loads unless the
// watch reports that very value.
const AbsenceReason *TDmPonto::reason(int code)
{
    if (!reasonsWatch_)
        reasonsWatch_ = std::make_unique<TableWriteWatch>(cadastro.dbCadastro, "MotivoAbono");
    const quint64 stamp = reasonsWatch_->stamp();
    if (stamp != reasonsStamp_) {
        reasons_.clear();
        Query q(cadastro.dbCadastro, "qrMotivos");
        q.setSql("select CodAbono, Abreviatura, DSR, Computa from MotivoAbono");
        q.open();
        // A code met twice keeps its last row, since each assignment overwrites the entry.
        for (q.first(); !q.eof(); q.next())
            reasons_[q["CodAbono"].asInteger()] = {q["Abreviatura"].asString(), q["DSR"].asBoolean(),
                                                    q["Computa"].asString()};
        reasonsStamp_ = stamp;
    }
    auto it = reasons_.find(code);
    // The pointer points into reasons_ and holds only until a later call finds a new stamp and
    // clears the map.
    return it == reasons_.end() ? nullptr : &it->second;
}

namespace {

OptTime timeOf(const Field *f)
{
    const QVariant &v = f->dataSet().bufferValue(f->index());
    if (slotHoldsDouble(v))
        return slotDouble(v);
    return v.isNull() ? OptTime() : OptTime(v.toDouble());
}

// The evaluation's results go straight into the calculated fields.
void setResult(Field *f, const QString &v) { f->dataSet().setCalculatedValue(*f, v); }
void setResult(Field *f, bool v) { f->dataSet().setCalculatedValue(*f, v); }

// An empty time clears the calculated field instead of writing zero, so a missing result stays
// null.
void setTime(Field *f, const OptTime &t)
{
    if (t)
        f->dataSet().setCalculatedValue(*f, *t);
    else
        f->dataSet().clearCalculatedValue(*f);
}

} // namespace

// The fields the evaluation reads and writes, found once per cursor: the
// evaluation runs for every fetched day and looking fields up by name would
// cost more than the rules themselves.
struct TDmPonto::EvaluationFields {
    // fieldSetId is kept so that evaluationFields can tell a new cursor built at a reused address.
    // Inputs are taken with operator[], while results use findField and may be null.
    explicit EvaluationFields(Cursor &c) : fieldSetId(c.fieldSetId())
    {
        Cracha = &c["Cracha"];
        DtPonto = &c["DtPonto"];
        for (int n = 1; n <= 6; ++n) {
            HoraPonto[n - 1] = &TDmPonto::HoraPonto(c, n);
            ValorPonto[n - 1] = c.findField(slotName("ValorPonto", n));
        }
        for (int n = 1; n <= 4; ++n) {
            CodTotalizador[n - 1] = &TDmPonto::CodTotalizador(c, n);
            ValorTotalizador[n - 1] = &TDmPonto::ValorTotalizador(c, n);
            CodAbono[n - 1] = &TDmPonto::CodAbono(c, n);
            ValorExtraAbono[n - 1] = &TDmPonto::ValorExtraAbono(c, n);
        }
        for (const char *name : {"ValorDtPonto", "TabelaUsada", "EntManha", "SaiManha", "EntTarde", "SaiTarde",
                                 "TolAntEnt", "TolApoEnt", "TolAntSai", "TolApoSai", "EDSR", "EDUNT",
                                 "HoraTrabalhada", "HoraFaltosa", "Atraso", "HoraAbonada", "HoraExtra",
                                 "HoraExtraFolga", "HoraExtraNoturna", "HoraExtraFolgaNoturna", "HoraNoturna",
                                 "DiaFaltoso", "DSR", "PedeDDSR", "Verde"})
            outputs.push_back(c.findField(name));
        // True only when all 25 named results and all six ValorPonto fields exist; a cursor
        // missing any of them gets no results written.
        hasOutputs = std::all_of(outputs.begin(), outputs.end(), [](Field *f) { return f != nullptr; }) &&
                     std::all_of(ValorPonto.begin(), ValorPonto.end(), [](Field *f) { return f != nullptr; });
    }
    quint64 fieldSetId;
    Field *Cracha, *DtPonto;
    std::array<Field *, 6> HoraPonto{}, ValorPonto{};
    std::array<Field *, 4> CodTotalizador{}, ValorTotalizador{}, CodAbono{}, ValorExtraAbono{};
    std::vector<Field *> outputs;   // in the order written by tbPontoCalcFields
    bool hasOutputs = false;
};

// Pointers into the registry's schedule cursor h and week cursor w, taken once by readSchedule;
// CodTabHorSemana and DiaSemana let it check that the week row belongs to the table and weekday.
struct TDmPonto::ScheduleFields {
    ScheduleFields(Cursor &h, Cursor &w)
        : CodTabHor(&h["CodTabHor"]), Descricao(&h["Descricao"]), TolAntEnt(&h["TolAntEnt"]),
          TolApoEnt(&h["TolApoEnt"]), TolAntSai(&h["TolAntSai"]), TolApoSai(&h["TolApoSai"]),
          Entrada1(&w["Entrada1"]), Saida1(&w["Saida1"]), Entrada2(&w["Entrada2"]), Saida2(&w["Saida2"]),
          DSR(&w["DSR"]), DUNT(&w["DUNT"]), CodTabHorSemana(&w["CodTabHor"]), DiaSemana(&w["DiaSemana"])
    {
    }
    Field *CodTabHor, *Descricao, *TolAntEnt, *TolApoEnt, *TolAntSai, *TolApoSai;
    Field *Entrada1, *Saida1, *Entrada2, *Saida2, *DSR, *DUNT, *CodTabHorSemana, *DiaSemana;
};

// One entry per cursor address, built on first use and rebuilt only when the cursor's fieldSetId
// changes.
TDmPonto::EvaluationFields &TDmPonto::evaluationFields(Cursor &c)
{
    auto it = evaluationFields_.find(&c);
    // A cursor made anew at the address of one that is gone has other fields.
    if (it != evaluationFields_.end() && it->second->fieldSetId != c.fieldSetId()) {
        evaluationFields_.erase(it);
        it = evaluationFields_.end();
    }
    if (it == evaluationFields_.end())
        it = evaluationFields_.emplace(&c, std::make_unique<EvaluationFields>(c)).first;
    return *it->second;
}

DaySchedule TDmPonto::scheduleOf(double cracha, const QDate &day)
{
    // The day's schedule depends only on the table in force and the weekday:
    // kept per table and weekday until a schedule table is written.
    const int code = cadastro.GetTabela(cracha, day);
    // A table code of 0 gives an empty schedule, and that result is not cached.
    if (code == 0)
        return {};
    // The watches are built on the first call, one on TabelaHorario and one on ConfiguracaoSemana.
    if (!scheduleWatches_)
        scheduleWatches_ = std::make_unique<std::array<TableWriteWatch, 2>>(std::array<TableWriteWatch, 2>{
            TableWriteWatch(cadastro.dbCadastro, "TabelaHorario"),
            TableWriteWatch(cadastro.dbCadastro, "ConfiguracaoSemana")});
    const std::pair<quint64, quint64> stamps{(*scheduleWatches_)[0].stamp(), (*scheduleWatches_)[1].stamp()};
    // A write to either table changes its stamp and empties the whole cache; the initial all-ones
    // stamps make the first call take this branch.
    if (stamps != scheduleStamps_) {
        daySchedules_.clear();
        scheduleStamps_ = stamps;
    }
    // Example: two employees on table 7 asking for two Mondays share one entry, read once.
    const auto key = std::make_pair(code, DiaSemanaOf(day));
    if (auto it = daySchedules_.find(key); it != daySchedules_.end())
        return it->second;
    DaySchedule s = readSchedule(cracha, day);
    daySchedules_.emplace(key, s);
    return s;
}

DaySchedule TDmPonto::readSchedule(double cracha, const QDate &day)
{
    DaySchedule s;
    // When GetHorario fails, the default-built schedule is returned.
    if (!cadastro.GetHorario(day, cracha))
        return s;
    Cursor &h = cadastro.tbTabelaHorario;
    Cursor &w = cadastro.tbTabelaSemana;
    // Built on first use and kept for the module's life.
    if (!scheduleFields_)
        scheduleFields_ = std::make_unique<ScheduleFields>(h, w);
    const ScheduleFields &f = *scheduleFields_;
    s.present = true;
    s.CodTabHor = f.CodTabHor->asInteger();
    s.Descricao = f.Descricao->asString();
    s.TabelaUsada = ScheduleLabel(s.CodTabHor, s.Descricao);
    // The tolerances come from the schedule row even when no matching week row gives the times.
    s.TolAntEnt = timeOf(f.TolAntEnt);
    s.TolApoEnt = timeOf(f.TolApoEnt);
    s.TolAntSai = timeOf(f.TolAntSai);
    s.TolApoSai = timeOf(f.TolApoSai);
    // A weekday row missing from the table leaves the day without times.
    if (!w.isEmpty() && f.CodTabHorSemana->asInteger() == s.CodTabHor &&
        f.DiaSemana->asInteger() == DiaSemanaOf(day)) {
        s.Entrada1 = timeOf(f.Entrada1);
        s.Saida1 = timeOf(f.Saida1);
        s.Entrada2 = timeOf(f.Entrada2);
        s.Saida2 = timeOf(f.Saida2);
        s.DSR = f.DSR->asBoolean();
        s.DUNT = f.DUNT->asBoolean();
    }
    return s;
}

DayResult TDmPonto::EvaluateCurrent(Cursor &c)
{
    const EvaluationFields &f = evaluationFields(c);
    DayRecord r;
    // Copies the record into a DayRecord so that EvaluateDay works on values, not cursors.
    r.Cracha = f.Cracha->asFloat();
    r.DtPonto = f.DtPonto->asDate();
    for (size_t i = 0; i < 6; ++i)
        r.HoraPonto[i] = timeOf(f.HoraPonto[i]);
    for (size_t i = 0; i < 4; ++i) {
        r.CodTotalizador[i] = f.CodTotalizador[i]->asInteger();
        r.ValorTotalizador[i] = timeOf(f.ValorTotalizador[i]);
        // A null absence code leaves the slot at its DayRecord default rather than reading it as
        // an integer.
        if (!f.CodAbono[i]->isNull())
            r.CodAbono[i] = f.CodAbono[i]->asInteger();
        r.ValorExtraAbono[i] = timeOf(f.ValorExtraAbono[i]);
    }
    const DaySchedule schedule = scheduleOf(r.Cracha, r.DtPonto);
    // The caller keeps the employee registry on this record's employee.
    Cursor &employee = cadastro.tbFuncionario;
    QDate admissao, rescisao;
    // When the employee cursor is closed or empty, both dates stay null.
    if (employee.active() && !employee.isEmpty()) {
        // The two field pointers are taken once from tbFuncionario and reused for every later day.
        if (!employeeDates_)
            employeeDates_ = std::make_pair(&employee["DtAdmissao"], &employee["DtRescisao"]);
        admissao = employeeDates_->first->asDate();
        rescisao = employeeDates_->second->asDate();
    }
    // Settings fixed by fixEvaluationSettings take precedence; otherwise the run's settings are
    // read for this day.
    return EvaluateDay(r, schedule, [this](int code) { return reason(code); }, admissao, rescisao,
                       evaluationSettings_ ? *evaluationSettings_ : CurrentEvaluationSettings());
}

void TDmPonto::tbPontoCalcFields(Cursor &c)
{
    const EvaluationFields &f = evaluationFields(c);
    // A cursor missing any result field is left untouched.
    if (!f.hasOutputs)
        return;
    const DayResult r = EvaluateCurrent(c);
    for (size_t i = 0; i < 6; ++i)
        setResult(f.ValorPonto[i], r.ValorPonto[i]);
    // The iterator advances one field per result, so the order written below must match the name
    // list in EvaluationFields exactly.
    auto out = f.outputs.begin();
    setResult(*out++, r.ValorDtPonto);
    setResult(*out++, r.TabelaUsada);
    for (const OptTime *t : {&r.EntManha, &r.SaiManha, &r.EntTarde, &r.SaiTarde, &r.TolAntEnt, &r.TolApoEnt,
                             &r.TolAntSai, &r.TolApoSai})
        setTime(*out++, *t);
    setResult(*out++, r.EDSR);
    setResult(*out++, r.EDUNT);
    for (const OptTime *t : {&r.HoraTrabalhada, &r.HoraFaltosa, &r.Atraso, &r.HoraAbonada, &r.HoraExtra,
                             &r.HoraExtraFolga, &r.HoraExtraNoturna, &r.HoraExtraFolgaNoturna, &r.HoraNoturna})
        setTime(*out++, *t);
    for (bool b : {r.DiaFaltoso, r.DSR, r.PedeDDSR, r.Verde})
        setResult(*out++, b);
}

// ---------------------------------------------------------------- the period

void TDmPonto::AtualizaPeriodo()
{
    // A punch being moved is dropped first, even when the view is closed and nothing else happens.
    punchMove.clear();
    if (!tbPonto.active())
        return;
    // Restores what it found: a run that found the evaluation detached (the
    // batch calculation) leaves it detached.
    tbAux.OnCalcFields = tbPonto.OnCalcFields;
    // The return above comes before disabling; from here Unfreeze re-enables the controls on every
    // exit, exceptions included.
    tbPonto.disableControls();
    // Totals and counters start at zero, so a run without an employee or days shows zeros.
    totals = PeriodTotals{};
    diasFaltosos = ddsr = 0;
    struct Unfreeze {
        Cursor &c;
        ~Unfreeze() { c.enableControls(); }
    } unfreeze{tbPonto};

    const QDate start = period.start, end = period.end;
    Cursor &employee = cadastro.tbFuncionario;
    const bool haveEmployee = employee.active() && !employee.isEmpty() && !employee["Cracha"].isNull();
    if (period.hasDays() && haveEmployee) {
        const double badge = employee["Cracha"].asFloat();
        // Fill pass, without evaluating, in one durable commit.
        tbPonto.OnCalcFields = nullptr;
        bool complete = false;
        {
            BatchScope batch(cadastro.dbCadastro);
            tbPonto.setRange({badge, start}, {badge, end});
            tbPonto.first();
            // One record per day and key: a full view has every day already.
            complete = tbPonto.recordCount() == start.daysTo(end) + 1;
            for (QDate d = start; !complete && d <= end; d = d.addDays(1)) {
                // The walk expects the view in date order: a current record that is not day d
                // means that day is missing and is appended.
                if (tbPonto.isEmpty() || tbPonto["DtPonto"].asDate() != d) {
                    int code = 0;
                    // A weekday whose week row is flagged DSR gets code 4 in all four totalizer
                    // slots; any other day gets 0.
                    if (cadastro.GetHorario(d, badge)) {
                        Cursor &week = cadastro.tbTabelaSemana;
                        if (!week.isEmpty() && week["DiaSemana"].asInteger() == DiaSemanaOf(d) &&
                            week["DSR"].asBoolean())
                            code = 4;
                    }
                    tbPonto.append();
                    tbPonto["Cracha"].setAsFloat(badge);
                    tbPonto["DtPonto"].setAsDate(d);
                    for (int n = 1; n <= 4; ++n)
                        CodTotalizador(tbPonto, n).setAsInteger(code);
                    tbPonto.post();
                }
                tbPonto.next();
            }
            batch.commit();
        }
        // Restores whatever handler was found, which stays null for a run that found the
        // evaluation detached.
        tbPonto.OnCalcFields = tbAux.OnCalcFields;
        // Refreshed only after appends, so the new records are read and evaluated.
        if (!complete)
            tbPonto.refresh();
        tbPonto.first();

        // Totals pass: each day evaluated once.
        std::vector<DayRestFlags> rest;
        // Each total is paired with the calculated field whose value is added to it for every day.
        const std::pair<double *, Field *> sums[] = {
            {&totals.HoraTrabalhada, &tbPonto["HoraTrabalhada"]},
            {&totals.HoraFaltosa, &tbPonto["HoraFaltosa"]},
            {&totals.Atraso, &tbPonto["Atraso"]},
            {&totals.HoraExtra, &tbPonto["HoraExtra"]},
            {&totals.HoraExtraFolga, &tbPonto["HoraExtraFolga"]},
            {&totals.HoraExtraNoturna, &tbPonto["HoraExtraNoturna"]},
            {&totals.HoraExtraFolgaNoturna, &tbPonto["HoraExtraFolgaNoturna"]},
            {&totals.HoraNoturna, &tbPonto["HoraNoturna"]},
            {&totals.HoraAbonada, &tbPonto["HoraAbonada"]}};
        Field &diaFaltoso = tbPonto["DiaFaltoso"], &pedeDDSR = tbPonto["PedeDDSR"], &dsr = tbPonto["DSR"];
        // A run with the evaluation detached has nothing to total: the view
        // goes straight to where the walk ends, leaving the days it read
        // ahead to the run's own walk.
        if (!tbPonto.OnCalcFields)
            tbPonto.last();
        // Each read takes the value the fetch's evaluation put in the calculated field.
        for (; !tbPonto.eof(); tbPonto.next()) {
            for (const auto &[sum, field] : sums)
                *sum += field->asFloat();
            if (diaFaltoso.asBoolean())
                ++totals.diasFaltosos;
            // The rest flags are collected in the view's order and counted once by CountDDSR.
            rest.push_back({pedeDDSR.asBoolean(), dsr.asBoolean()});
        }
        totals.ddsr = CountDDSR(rest);
    } else {
        // Without days or an employee, the view is narrowed to badge 0 on one fixed date.
        tbPonto.setRange({0.0, QString("01/01/1900")}, {0.0, QString("01/01/1900")});
    }
    // The counters mirror the totals of this run.
    diasFaltosos = totals.diasFaltosos;
    ddsr = totals.ddsr;
    // The view is optional; without one the totals are only kept here.
    if (view)
        view->showTotals(totals, tbPonto.recordCount());
}
