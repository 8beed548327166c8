// The batch calculation of a large customer: 1,000 employees with a month of
// punched days each (31,000 day records, late arrivals, early leavings,
// overtime and absences mixed). Targets: the silent recalculation of the
// current employee (redefinition, then the calculation) under 20 ms; the
// interactive run over every employee, with the progress reported and
// pending messages let through per employee, under 3 s.
#include "calc/BatchCalculation.h"
#include "calc/PeriodTotals.h"
#include "calc/Redefinition.h"
#include "data/TDmPonto.h"
#include "support/DataFixture.h"
#include "support/ScriptedMessageService.h"

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <chrono>
#include <cstdio>

namespace {

constexpr int kEmployees = 1000;
const QDate kStart(2025, 3, 1);
constexpr int kDays = 31;

// An AttendanceView whose showTotals ignores what it is given, so the recalculation hands its
// totals to a view that displays nothing.
class NoTotalsRow final : public AttendanceView {
public:
    void showTotals(const PeriodTotals &, int) override {}
};

struct World {
    DataFixture data{QDate(2025, 4, 15)};
    NoTotalsRow labels;
    std::unique_ptr<TDmPonto> ponto;

    // Every row is written between beginBatch and commitBatch. refreshAll then runs before
    // TDmPonto is built on the filled module.
    World()
    {
        data.beginBatch();
        std::vector<DataFixture::WeekRow> week = {{1, "", "", "", "", "", "", true, false}};
        for (int dia = 2; dia <= 6; ++dia)
            week.push_back({dia, "08:00", "12:00", "13:00", "18:00", "", "", false, false});
        week.push_back({7, "08:00", "12:00", "", "", "", "", false, false});
        data.addTabela(1, "Comercial", week);
        for (int e = 1; e <= kEmployees; ++e) {
            data.addFuncionario(e, QString("Funcionário %1").arg(e));
            data.addAgendamento(e, 1, QDate(2024, 1, 1));
        }
        Cursor p(data.dm().dbCadastro, "benchPonto", "Ponto");
        p.open();
        const char *first[] = {"08:00", "08:05", "07:40", "08:25", "08:00:40"};
        const char *last[] = {"18:00", "17:40", "18:30", "17:55", "18:00"};
        for (int e = 1; e <= kEmployees; ++e)
            for (int d = 0; d < kDays; ++d) {
                const QDate day = kStart.addDays(d);
                p.append();
                p["Cracha"].setAsFloat(e);
                p["DtPonto"].setAsDate(day);
                // About one day in seventeen has no punches. For example, employee 17 on d = 0
                // gives (17 + 0) % 17 == 0, so that day stays empty. Sundays (Qt's dayOfWeek 7)
                // are never punched, and Saturdays (6) get only the two morning punches.
                const bool absent = (e + d) % 17 == 0;
                if (day.dayOfWeek() != 7 && !absent) {
                    // k picks a matching first and last punch. For example, e = 1 and d = 0 give k
                    // = 7 % 5 = 2, so the day runs from 07:40 to 18:30. Index 4 carries seconds
                    // ("08:00:40").
                    const int k = (e * 7 + d) % 5;
                    TDmPonto::HoraPonto(p, 1).setAsFloat(ParseClock(first[k]));
                    TDmPonto::HoraPonto(p, 2).setAsFloat(ParseClock("12:00"));
                    if (day.dayOfWeek() != 6) {
                        TDmPonto::HoraPonto(p, 3).setAsFloat(ParseClock("13:00"));
                        TDmPonto::HoraPonto(p, 4).setAsFloat(ParseClock(last[k]));
                    }
                }
                // Code 4 on Sundays and 0 on every other day, written into all four CodTotalizador
                // fields.
                const int code = day.dayOfWeek() == 7 ? 4 : 0;
                for (int n = 1; n <= 4; ++n)
                    TDmPonto::CodTotalizador(p, n).setAsInteger(code);
                p.post();
            }
        data.commitBatch();
        data.refreshAll();
        ponto = std::make_unique<TDmPonto>(data.dm());
        // The view must be set before AtualizaPeriodo runs below.
        ponto->view = &labels;
        // The period is 1 to 31 March 2025, exactly the days written above.
        ponto->period = {kStart, kStart.addDays(kDays - 1)};
        ponto->tbPonto.open();
        data.dm().tbFuncionario.first();
        ponto->AtualizaPeriodo();
    }
};

World &world()
{
    // The World is allocated on the first call and never deleted. Both benchmarks and main's
    // warm-up call therefore share the same 31,000 records and the same TDmPonto.
    static World *w = new World;
    return *w;
}

// Reports each employee and lets pending messages through, as the progress
// window does when it repaints.
struct PumpingProgress : CalculationProgress {
    // Counts step() calls; after the run the count feeds the "employees" counter.
    int steps = 0;
    void start(int) override {}
    void employee(double) override { QCoreApplication::processEvents(); }
    void step() override { ++steps; }
    void finish(bool) override { QCoreApplication::processEvents(); }
};

void BM_RecalculaFuncionarioAtual(benchmark::State &state)
{
    World &w = world();
    w.data.dm().tbFuncionario.locate("Cracha", {500});
    // Loads badge 500's period after the locate, so RecalculaFuncionarioAtual works on that
    // employee's month.
    w.ponto->AtualizaPeriodo();
    for (auto _ : state) {
        // Every code of the employee's month is to be written again.
        state.PauseTiming();
        // The reset runs with timing paused. Clearing badge 500's four codes to null leaves the
        // calculation every code to write again in each iteration.
        w.data.dm().dbCadastro.execSql("update Ponto set CodTotalizador1 = null, CodTotalizador2 = null, "
                                       "CodTotalizador3 = null, CodTotalizador4 = null where Cracha = 500");
        state.ResumeTiming();
        benchmark::DoNotOptimize(RecalculaFuncionarioAtual(*w.ponto));
    }
}
BENCHMARK(BM_RecalculaFuncionarioAtual)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_InteractiveRunAllEmployees(benchmark::State &state)
{
    World &w = world();
    ScriptedMessageService messages;
    int steps = 0;
    for (auto _ : state) {
        // Every employee's codes are to be written again.
        state.PauseTiming();
        // Rows coded 4 (the Sundays, as World writes them) keep their code; every lower code goes
        // back to 0. NULL codes do not match "< 4" and stay as they are.
        w.data.dm().dbCadastro.execSql("update Ponto set CodTotalizador1 = 0, CodTotalizador2 = 0, "
                                       "CodTotalizador3 = 0, CodTotalizador4 = 0 where CodTotalizador1 < 4");
        state.ResumeTiming();
        // The scripted yes must be queued before each run, because the interactive calculation
        // asks before overwriting.
        messages.answer(mbYes);   // overwrite
        CalculationRequest request;
        request.interactive = true;
        request.selecionados = true;
        PumpingProgress progress;
        CalculaTotalizadores(*w.ponto, request, &progress);
        steps = progress.steps;
    }
    state.counters["employees"] = steps;
    // Derived from the last iteration's step count. For example, 1,000 steps give 31,000 days.
    state.counters["days"] = double(steps) * kDays;
}
BENCHMARK(BM_InteractiveRunAllEmployees)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Build the data before timing anything.
    const auto t0 = std::chrono::steady_clock::now();
    // Building the data here keeps its cost out of every timing and prints it separately.
    world();
    std::printf("data: %d employees x %d days built in %.1f s\n", kEmployees, kDays,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("targets: RecalculaFuncionarioAtual < 20 ms, interactive run over 1,000 x 31 < 3,000 ms\n");
    return 0;
}
