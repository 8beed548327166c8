// Timings of vymarii-cli on the data of a large customer, process start
// included: 1,000 employees with one 31-day period of punched days.
// Targets: "totals --csv" under 2 s, "card" of one employee-month under 50 ms.
#include "support/DataFixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <cstdio>

namespace {
// The vymarii-cli binary that sits beside this benchmark's executable.
QString cliPath() { return QCoreApplication::applicationDirPath() + "/vymarii-cli"; }
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    constexpr int kEmployees = 1000;
    const QDate start(2025, 3, 1);
    TempFolder folder;
    const QString data = folder.path() + "Tabelas/";
    {
        DataFixture fixture(QDate(2025, 4, 15));
        fixture.beginBatch();
        std::vector<DataFixture::WeekRow> week = {{1, "", "", "", "", "", "", true, false}};
        for (int dia = 2; dia <= 6; ++dia)
            week.push_back({dia, "08:00", "12:00", "13:00", "18:00", "", "", false, false});
        week.push_back({7, "08:00", "12:00", "", "", "", "", false, false});
        fixture.addTabela(1, "Comercial", week);
        for (int e = 1; e <= kEmployees; ++e) {
            fixture.addFuncionario(e, QString("Funcionário %1").arg(e));
            fixture.addAgendamento(e, 1, QDate(2024, 1, 1));
        }
        Cursor p(fixture.dm().dbCadastro, "perfPonto", "Ponto");
        p.open();
        const char *first[] = {"08:00", "08:05", "07:40", "08:25", "08:00:40"};
        // Unlike the first punches, the last slot 4 is a late leaving at 22:30.
        const char *last[] = {"18:00", "17:40", "18:30", "17:55", "22:30"};
        for (int e = 1; e <= kEmployees; ++e)
            for (int d = 0; d < 31; ++d) {
                const QDate day = start.addDays(d);
                p.append();
                p["Cracha"].setAsFloat(e);
                p["DtPonto"].setAsDate(day);
                if (day.dayOfWeek() != 7 && (e + d) % 17 != 0) {
                    p["HoraPonto1"].setAsFloat(ParseClock(first[(e + d) % 5]));
                    p["HoraPonto2"].setAsFloat(ParseClock("12:00"));
                    if (day.dayOfWeek() != 6) {
                        p["HoraPonto3"].setAsFloat(ParseClock("13:00"));
                        // The last punch is indexed by (e * 3 + d) % 5, not (e + d) % 5, so first
                        // and last punches vary independently. For example, e = 2 and d = 2 give
                        // "08:00:40" then "17:55".
                        p["HoraPonto4"].setAsFloat(ParseClock(last[(e * 3 + d) % 5]));
                    }
                }
                for (int n = 1; n <= 4; ++n)
                    p[QString("CodTotalizador%1").arg(n)].setAsInteger(day.dayOfWeek() == 7 ? 4 : 0);
                p.post();
            }
        fixture.commitBatch();
        // The rename goes through an absolute path, so the data ends up in the TempFolder's
        // Tabelas/ whatever QDir it is called on.
        QDir(fixture.dataFolder()).rename(fixture.dataFolder(), data);
    }
    QFile ini(folder.file("VymarII.ini"));
    if (!ini.open(QIODevice::WriteOnly))
        return 2;
    ini.write("[Configs]\nFormVersion=0\n");
    ini.close();

    // The time is wall-clock from start to finish, so process start is included. A nonzero exit
    // prints the child's stderr, but the time is still returned and counted.
    auto timed = [&](const QStringList &args, QByteArray *out) {
        QProcess p;
        QElapsedTimer t;
        t.start();
        p.start(cliPath(), QStringList{"--ini", folder.file("VymarII.ini"), "--data", data} + args);
        // The wait is capped at 120 s; a run cut off by that cap reports roughly that long.
        p.waitForFinished(120000);
        const qint64 ms = t.elapsed();
        if (p.exitCode() != 0)
            std::fprintf(stderr, "%s\n", p.readAllStandardError().constData());
        *out = p.readAllStandardOutput();
        return ms;
    };
    QByteArray out;
    // Once to load every day (the first load of a period may create days).
    timed({"totals", "--csv", "--from", "01/03/2025", "--to", "31/03/2025"}, &out);
    const qint64 totalsMs = timed({"totals", "--csv", "--from", "01/03/2025", "--to", "31/03/2025"}, &out);
    // Expects 1,001 newline characters, one more than the employees. Any other count is only
    // reported; the timing still prints.
    if (out.count('\n') != kEmployees + 1)
        std::fprintf(stderr, "totals printed %lld lines\n", (long long)out.count('\n'));
    // Starts far above any real time, so the first run always becomes the minimum. The card time
    // is the best of five.
    qint64 cardMs = 1 << 30;
    for (int i = 0; i < 5; ++i)
        cardMs = std::min(cardMs, timed({"card", "--badge", "500", "--from", "01/03/2025", "--to", "31/03/2025"}, &out));
    std::printf("totals --csv, 1,000 employees x 31 days: %lld ms (target 2000)\n", totalsMs);
    std::printf("card, one employee-month: %lld ms (target 50)\n", cardMs);
    std::printf("totals --csv: %s\n", totalsMs < 2000 ? "target met" : "target missed");
    std::printf("card: %s\n", cardMs < 50 ? "target met" : "target missed");
    return 0;
}
