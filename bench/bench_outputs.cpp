// The month's outputs at the size of a large customer, through vymarii-cli
// (process start included): the collective timesheet written to PDF for 10
// and for 1,000 employees x 31 days, and the payroll file of the 1,000
// beside "totals" for the same employees and period.
// Targets: the time per employee at 1,000 within 1.2x of that at 10 (nothing
// grows with the size of the run); the peak memory at 1,000 within 1.5x of
// the peak at 10 (pages drawn and written one after the other); the payroll
// file within 2x of "totals".
#include "CliProcess.h"
#include "support/MonthWorld.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The best of `times` runs: a shared machine only ever slows a run down.
Run best(const QStringList &args, int times)
{
    Run out;
    for (int i = 0; i < times; ++i) {
        const Run r = runCli(args);
        if (i == 0 || r.ms < out.ms)
            out.ms = r.ms;
        out.peakKb = std::max(out.peakKb, r.peakKb);
        out.exitCode = r.exitCode;
    }
    return out;
}

QString writeIni(const QString &folder)
{
    const QString path = folder + "VymarII.ini";
    QFile ini(path);
    if (!ini.open(QIODevice::WriteOnly))
        return {};
    ini.write("[Configs]\nFormVersion=0\n[FolhaPagamento]\nIdentificador=Cracha\nLayout=CSV\n"
              "HorasTrabalhadas_Codigo=001\nHorasTrabalhadas_Ativo=True\nHorasExtras_Codigo=150\nHorasExtras_Ativo=True\n"
              "HorasFaltosas_Codigo=200\nHorasFaltosas_Ativo=True\nDiasFaltosos_Codigo=210\nDiasFaltosos_Ativo=True\n"
              "DSRDescontados_Codigo=220\nDSRDescontados_Ativo=True\n");
    return path;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QDate first(2024, 3, 1);
    TempFolder out;
    // The generated folders move out of their fixtures, which then close them.
    const QString smallFolder = out.path() + "small/", largeFolder = out.path() + "large/";
    {
        MonthWorld small(10, first, 31);
        QDir().rename(small.data.dataFolder(), smallFolder);
    }
    {
        MonthWorld large(1000, first, 31);
        QDir().rename(large.data.dataFolder(), largeFolder);
    }
    const QString smallIni = writeIni(out.path() + "small_"), largeIni = writeIni(out.path() + "large_");
    const QStringList period = {"--from", "01/03/2024", "--to", "31/03/2024"};
    const QStringList smallData = {"--ini", smallIni, "--data", smallFolder};
    const QStringList largeData = {"--ini", largeIni, "--data", largeFolder};

    // Bare baseline: the companion's start and the load of the months.
    const Run bare = best(largeData + QStringList{"totals", "--csv"} + period, 3);
    const Run pdf10 = best(smallData + QStringList{"espelho", "--filter", "", "--pdf", out.file("e10.pdf")} + period, 3);
    const Run pdf1000 = best(largeData + QStringList{"espelho", "--filter", "", "--pdf", out.file("e1000.pdf")} + period, 1);
    const Run payroll = best(largeData + QStringList{"payroll", "--out", out.file("folha.csv")} + period, 3);
    if (pdf10.exitCode || pdf1000.exitCode || payroll.exitCode || bare.exitCode)
        std::fprintf(stderr, "a run failed: espelho %d/%d, payroll %d, totals %d\n", pdf10.exitCode, pdf1000.exitCode,
                     payroll.exitCode, bare.exitCode);

    const double per10 = pdf10.ms / 10.0, per1000 = pdf1000.ms / 1000.0;
    std::printf("espelho PDF, 10 employees x 31 days:    %6lld ms, %7.1f ms/employee, peak %6ld KiB\n",
                (long long)pdf10.ms, per10, pdf10.peakKb);
    std::printf("espelho PDF, 1,000 employees x 31 days: %6lld ms, %7.1f ms/employee, peak %6ld KiB (%lld KiB of PDF)\n",
                (long long)pdf1000.ms, per1000, pdf1000.peakKb, (long long)QFileInfo(out.file("e1000.pdf")).size() / 1024);
    std::printf("time per employee, 1,000 / 10:  %.2f (target 1.2)  %s\n", per1000 / per10,
                per1000 / per10 <= 1.2 ? "target met" : "target missed");
    std::printf("peak memory, 1,000 / 10:        %.2f (target 1.5)  %s\n", double(pdf1000.peakKb) / pdf10.peakKb,
                double(pdf1000.peakKb) / pdf10.peakKb <= 1.5 ? "target met" : "target missed");
    std::printf("payroll file, 1,000 employees:  %6lld ms; totals --csv (baseline): %6lld ms\n",
                (long long)payroll.ms, (long long)bare.ms);
    std::printf("payroll / totals:               %.2f (target 2)  %s\n", double(payroll.ms) / bare.ms,
                double(payroll.ms) / bare.ms <= 2 ? "target met" : "target missed");
    return 0;
}
