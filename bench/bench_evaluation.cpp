// The day evaluation and the period load on the data of a large customer:
// 1,000 employees, one year of day records with a realistic mix (two-period
// schedules, weekly rests, about 10% absences, reasons, lateness, missing and
// overtime codes).
//
//  - Evaluating every record through the Ponto main view, employee by
//    employee as the program does (target: the 365,000 records under 1 s).
//  - AtualizaPeriodo for one employee and 31 days that exist (target < 5 ms)
//    and that must all be created (target < 50 ms).
//
// The data folder is generated once and kept under /tmp across runs.
#include "calc/PeriodTotals.h"
#include "data/Schema.h"
#include "data/TDmCadastro.h"
#include "data/TDmPonto.h"
#include "engine/Sqlite.h"
#include "platform/ProgramFolder.h"
#include "settings/Configuracao.h"
#include "time/clocktime.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int kEmployees = 1000;
constexpr int kDays = 365;
const QDate kFirstDay(2025, 1, 1);
// ensureData compares the stamp file with this exact text. Changing the text forces a new
// generation on the next run.
const char *const kStampText = "vymar bench_evaluation data v2 (day-number dates)\n";

QString root() { return QStringLiteral("/tmp/vymar_bench_evaluation/"); }
QString dataFolder() { return root() + "Tabelas/"; }

// Below, minutes are added as n / 1440.0, a fraction of a day, on top of these clock values.
double hm(int h, int m) { return ClockValue(h, m); }

void generate()
{
    // Everything is wiped first, so a folder left by an interrupted generation is rebuilt from
    // scratch.
    QDir(root()).removeRecursively();
    QDir().mkpath(dataFolder());
    MakeAllTables(dataFolder(), false, false);
    Database db;
    db.setDirectory(dataFolder());
    BatchScope batch(db);
    Cursor tab(db, "t", "TabelaHorario"), week(db, "w", "ConfiguracaoSemana"), ag(db, "a", "AgendamentoTabela"),
        fun(db, "f", "Funcionario"), mot(db, "m", "MotivoAbono");
    for (Cursor *c : {&tab, &week, &ag, &fun, &mot})
        c->open();
    // Three schedules: office, shop (Saturday mornings), night shift.
    struct Sched { int code; const char *name; double e1, s1, e2, s2; bool saturday; };
    // The night schedule crosses midnight: 22:00 to 02:00, then 03:00 to 06:00.
    const Sched scheds[] = {{1, "Comercial", hm(8, 0), hm(12, 0), hm(13, 0), hm(17, 48), false},
                            {2, "Loja", hm(9, 0), hm(13, 0), hm(14, 0), hm(18, 0), true},
                            {3, "Noturno", hm(22, 0), hm(2, 0), hm(3, 0), hm(6, 0), false}};
    for (const Sched &s : scheds) {
        tab.append();
        tab["CodTabHor"].setValue(s.code);
        tab["Descricao"].setValue(QString::fromUtf8(s.name));
        // Only three of the four tolerances are set, each to 10 minutes; TolAntSai is left as the
        // table's default.
        for (const char *t : {"TolAntEnt", "TolApoEnt", "TolApoSai"})
            tab[t].setValue(hm(0, 10));
        tab.post();
        for (int dia = 1; dia <= 7; ++dia) {
            week.append();
            week["CodTabHor"].setValue(s.code);
            week["DiaSemana"].setValue(dia);
            // Days 2 to 6 work for every schedule; day 7 works only for the shop schedule, and
            // then only its first period.
            const bool works = (dia >= 2 && dia <= 6) || (dia == 7 && s.saturday);
            if (works) {
                week["Entrada1"].setValue(s.e1);
                week["Saida1"].setValue(s.s1);
                if (dia != 7) {
                    week["Entrada2"].setValue(s.e2);
                    week["Saida2"].setValue(s.s2);
                }
            }
            week["DSR"].setValue(dia == 1);
            week["DUNT"].setValue(false);
            week.post();
        }
    }
    const std::pair<const char *, const char *> reasons[] = {
        {"Medico", "Horas trabalhadas"}, {"Pessoal", "Horas faltosas"}, {"Curso", "Não computa"}};
    for (int i = 0; i < 3; ++i) {
        mot.append();
        mot["CodAbono"].setValue(i + 1);
        mot["DescAbono"].setValue(QString::fromUtf8(reasons[i].first));
        mot["Abreviatura"].setValue(QString::fromUtf8(reasons[i].first).left(7));
        // Only the second reason ("Pessoal") has DSR set.
        mot["DSR"].setValue(i == 1);
        mot["Computa"].setValue(QString::fromUtf8(reasons[i].second));
        mot.post();
    }
    for (int e = 1; e <= kEmployees; ++e) {
        fun.append();
        fun["Cracha"].setValue(double(e));
        fun["Nome"].setValue(QString("Funcionario %1").arg(e));
        fun["DtAdmissao"].setValue(QDate(2020, 1, 1));
        fun.post();
        // Three assignments each, the last in force for most of the year.
        const int last = e % 10 == 0 ? 3 : (e % 3 == 0 ? 2 : 1);
        const int codes[] = {1 + (e % 3), 1 + ((e + 1) % 3), last};
        const QDate starts[] = {QDate(2023, 1, 1), QDate(2024, 1, 1), QDate(2025, 1, 1)};
        for (int i = 0; i < 3; ++i) {
            ag.append();
            ag["Cracha"].setValue(double(e));
            ag["CodTabHor"].setValue(codes[i]);
            ag["DataInicial"].setValue(starts[i]);
            ag.post();
        }
    }
    // The day records bypass Cursor and go through one prepared INSERT on the table's own
    // connection, inside the same batch.
    auto table = db.acquire("Ponto");
    db.aboutToWrite(*table);
    SqlStatement ins(table->connection(),
                     "INSERT INTO Ponto (Cracha, DtPonto, HoraPonto1, HoraPonto2, HoraPonto3, HoraPonto4,"
                     " CodTotalizador1, ValorTotalizador1, CodTotalizador2, CodTotalizador3, CodTotalizador4,"
                     " ValorTotalizador4, CodAbono1, CodAbono2) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    // A fixed seed makes every generation produce the same year.
    QRandomGenerator rng(2025);
    for (int e = 1; e <= kEmployees; ++e) {
        for (int d = 0; d < kDays; ++d) {
            const QDate day = kFirstDay.addDays(d);
            ins.reset();
            ins.bind(1, double(e));
            ins.bind(2, day);
            // The roll is drawn for every day, Sundays included, so each day's draws stay the same
            // from one generation to the next.
            const int roll = int(rng.bounded(100));
            if (day.dayOfWeek() == 7) {
                // Parameters 7, 9, 10 and 11 are CodTotalizador1 to 4; parameter 8
                // (ValorTotalizador1) is skipped.
                for (int c = 7; c <= 11; ++c)
                    if (c != 8) ins.bind(c, 4);
            } else if (roll < 10) {
                // absent; one in three excused
                if (roll < 3) {
                    // With roll < 3, the reason is 1 + roll, so codes 1 to 3 each cover about 1%
                    // of weekdays, in both CodAbono fields.
                    ins.bind(13, 1 + roll);
                    ins.bind(14, 1 + roll);
                }
            } else {
                const int late = int(rng.bounded(20));
                ins.bind(3, hm(8, 0) + late / 1440.0);
                ins.bind(4, hm(12, 0));
                ins.bind(5, hm(13, 0));
                ins.bind(6, hm(17, 48) + int(rng.bounded(90)) / 1440.0);
                // The arrival is 0 to 19 minutes late. Over 10 minutes takes code 2, and 6 to 10
                // minutes takes code 1, each with the lateness as its value. For example, late =
                // 12 gives code 2 with a value of 12 / 1440.0. Five minutes or less gets no code.
                if (late > 10) {
                    ins.bind(7, 2);
                    ins.bind(8, late / 1440.0);
                } else if (late > 5) {
                    ins.bind(7, 1);
                    ins.bind(8, late / 1440.0);
                }
                // Rolls 91 to 99 (about 9%) add code 3 to CodTotalizador3 and CodTotalizador4,
                // with 40 minutes in ValorTotalizador4.
                if (roll > 90) {
                    ins.bind(10, 3);
                    ins.bind(11, 3);
                    ins.bind(12, hm(0, 40));
                }
            }
            ins.step();
        }
    }
    ++table->writeCount;
    batch.commit();
    // The stamp is written only after the commit, so a generation stopped earlier leaves no stamp
    // and is redone on the next run.
    QFile stamp(root() + "complete.stamp");
    stamp.open(QIODevice::WriteOnly);
    stamp.write(kStampText);
}

void ensureData()
{
    QFile stamp(root() + "complete.stamp");
    if (stamp.open(QIODevice::ReadOnly) && stamp.readAll() == kStampText)
        return;
    std::fprintf(stderr, "bench_evaluation: generating %d employees x %d days ...\n", kEmployees, kDays);
    generate();
}

class NoTotalsRow final : public AttendanceView {
public:
    void showTotals(const PeriodTotals &, int) override {}
};

struct Modules {
    Modules()
    {
        ensureData();
        // Both folders are set before the data modules are constructed.
        setProgramFolderOverride(root());
        configuracao().resetToDefaults();
        configuracao().PastaTabelas_Text = dataFolder();
        cadastro = std::make_unique<TDmCadastro>();
        ponto = std::make_unique<TDmPonto>(*cadastro);
        for (Cursor *c : cadastro->tableCursors())
            c->open();
        ponto->tbPonto.open();
        ponto->view = &totalsRow;
    }
    std::unique_ptr<TDmCadastro> cadastro;
    std::unique_ptr<TDmPonto> ponto;
    NoTotalsRow totalsRow;
};

Modules &modules()
{
    // Built on the first call, which may generate the data. Every benchmark then shares these
    // modules.
    static Modules m;
    return m;
}

void BM_EvaluateYearOfAllEmployees(benchmark::State &state)
{
    Modules &m = modules();
    Cursor &fun = m.cadastro->tbFuncionario;
    Cursor &p = m.ponto->tbPonto;
    // The field reference is taken once; each read inside the loop fetches HoraTrabalhada of the
    // current record.
    const Field &horaTrabalhada = p["HoraTrabalhada"];
    const QDate last = kFirstDay.addDays(kDays - 1);
    qint64 records = 0;
    double worked = 0;
    for (auto _ : state) {
        for (fun.first(); !fun.eof(); fun.next()) {
            const double badge = fun["Cracha"].asFloat();
            // Each employee's range covers the whole generated year, 365 records, through the same
            // cursor the program uses.
            p.setRange({badge, kFirstDay}, {badge, last});
            for (; !p.eof(); p.next()) {
                worked += horaTrabalhada.asFloat();
                ++records;
            }
        }
    }
    benchmark::DoNotOptimize(worked);
    state.counters["records/s"] = benchmark::Counter(double(records), benchmark::Counter::kIsRate);
    // Records per iteration; with the generated data this is 1,000 × 365 = 365,000.
    state.counters["records"] = double(records) / double(state.iterations());
}
// The best of three runs is reported too: on a shared machine a run can be
// slowed by neighbours, never sped up.
BENCHMARK(BM_EvaluateYearOfAllEmployees)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->Repetitions(3)
    ->ComputeStatistics("min", [](const std::vector<double> &v) { return *std::min_element(v.begin(), v.end()); });

void BM_AtualizaPeriodoExistingDays(benchmark::State &state)
{
    Modules &m = modules();
    m.cadastro->tbFuncionario.locate("Cracha", {500});
    // March 2025 lies inside the generated year, so all 31 days already exist.
    m.ponto->period = {QDate(2025, 3, 1), QDate(2025, 3, 31)};
    for (auto _ : state)
        m.ponto->AtualizaPeriodo();
}
BENCHMARK(BM_AtualizaPeriodoExistingDays)->Unit(benchmark::kMillisecond);

void BM_AtualizaPeriodoCreatingDays(benchmark::State &state)
{
    Modules &m = modules();
    m.cadastro->tbFuncionario.locate("Cracha", {501});
    // March 2026 lies past the generated year, so AtualizaPeriodo has to create the days.
    m.ponto->period = {QDate(2026, 3, 1), QDate(2026, 3, 31)};
    for (auto _ : state) {
        state.PauseTiming();
        // Untimed, this removes the days the previous iteration created. The date is compared as a
        // Julian day number, the form DtPonto holds.
        m.cadastro->dbCadastro.execSql(
            QString("delete from Ponto where Cracha = 501 and DtPonto >= %1").arg(QDate(2026, 1, 1).toJulianDay()));
        state.ResumeTiming();
        m.ponto->AtualizaPeriodo();
        // Any count other than 31 marks the benchmark as failed rather than reporting a time.
        if (m.ponto->tbPonto.recordCount() != 31)
            state.SkipWithError("the 31 days were not made");
    }
}
BENCHMARK(BM_AtualizaPeriodoCreatingDays)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
