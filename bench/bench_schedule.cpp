// Schedule resolution of a large customer: 1,000 employees with three
// schedule assignments each, GetHorario for every day of one year
// (365,000 calls) in the order the attendance load runs it, employee by
// employee and day by day. Target: under 0.3 s for the whole year.
#include "support/DataFixture.h"

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <cstdio>

namespace {

constexpr int kEmployees = 1000;
constexpr int kTables = 20;
const QDate kYearStart(2025, 1, 1);
constexpr int kDays = 365;

DataFixture &fixture()
{
    static DataFixture *data = [] {
        auto *d = new DataFixture(QDate(2025, 1, 1));
        d->beginBatch();
        for (int t = 1; t <= kTables; ++t) {
            const QString in = QString("%1:00").arg(6 + t % 4, 2, 10, QChar('0'));
            std::vector<DataFixture::WeekRow> week;
            for (int dia = 2; dia <= 6; ++dia)
                week.push_back({dia, in, "12:00", "13:00", "17:00", "", "", false, false});
            week.push_back({7, in, "12:00", "", "", "", "", false, false});
            week.push_back({1, "", "", "", "", "", "", true, false});
            d->addTabela(t, QString("Tabela %1").arg(t), week);
        }
        for (int e = 1; e <= kEmployees; ++e) {
            d->addAgendamento(e, 1 + e % kTables, QDate(2024, 11, 1));
            d->addAgendamento(e, 1 + (e + 7) % kTables, QDate(2025, 4, 1).addDays(e % 30));
            d->addAgendamento(e, 1 + (e + 13) % kTables, QDate(2025, 9, 15).addDays(e % 20));
        }
        d->commitBatch();
        d->refreshAll();
        return d;
    }();
    return *data;
}

// One pass over the year; returns a checksum of what the callers read so the
// work cannot be skipped.
double resolveYear(TDmCadastro &dm)
{
    double sum = 0;
    Field &entrada = dm.tbTabelaSemana["Entrada1"];
    Field &tolerancia = dm.tbTabelaHorario["TolApoEnt"];
    for (int e = 1; e <= kEmployees; ++e)
        for (int d = 0; d < kDays; ++d)
            if (dm.GetHorario(kYearStart.addDays(d), e))
                sum += entrada.asFloat() + tolerancia.asFloat();
    return sum;
}

void BM_GetHorarioYear(benchmark::State &state)
{
    TDmCadastro &dm = fixture().dm();
    double checksum = 0;
    for (auto _ : state) {
        checksum = resolveYear(dm);
        benchmark::DoNotOptimize(checksum);
    }
    state.counters["calls"] = double(kEmployees) * kDays;
    state.counters["calls_per_s"] =
        benchmark::Counter(double(kEmployees) * kDays, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_GetHorarioYear)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same year right after a write to the assignments: the first pass pays
// for re-reading every badge's assignments.
void BM_GetHorarioYearAfterWrite(benchmark::State &state)
{
    DataFixture &data = fixture();
    TDmCadastro &dm = data.dm();
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        data.addAgendamento(99999, 1, QDate(2000, 1, 1).addDays(n++));
        state.ResumeTiming();
        benchmark::DoNotOptimize(resolveYear(dm));
    }
}
BENCHMARK(BM_GetHorarioYearAfterWrite)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
