// Start-up cost on the data folder of a large customer: 1,000 employees and
// one year of day records (365,000 Ponto rows).
//
//  - MakeAllTables on a folder whose twelve tables already match their
//    definitions: the check must not rewrite any file (target < 0.5 s).
//  - Opening the table cursors the data modules hold for the whole run: one
//    per table, a second on Funcionario and two more on Ponto (target < 0.2 s).
//
// The data folder is generated once and kept under /tmp across runs; a stamp
// file marks a complete generation.
#include "data/Schema.h"
#include "engine/Cursor.h"
#include "engine/Database.h"
#include "engine/Sqlite.h"

#include <benchmark/benchmark.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sys/stat.h>

namespace {

// kEmployees and kDays set the generated volume, 1,000 × 365 = 365,000 Ponto rows. ensureData only
// checks the stamp text and Ponto.DAT, so changing these without changing kStampText would reuse a
// folder generated for the old volume.
constexpr int kEmployees = 1000;
constexpr int kDays = 365;
const QDate kFirstDay(2023, 1, 1);
// ensureData reuses the folder only when the stamp file's content equals this text byte for byte,
// so editing the text forces a full regeneration on the next run.
const char *const kStampText = "vymar bench_startup data v2: 1000 employees x 365 days, day-number dates\n";

// Both paths are fixed and shared by every run of the program. The folder path ends in a slash
// because callers append file names directly to it.
QString dataFolder() { return QStringLiteral("/tmp/vymar_bench_startup/data/"); }
QString stampPath() { return QStringLiteral("/tmp/vymar_bench_startup/complete.stamp"); }

// A setup or consistency failure aborts the whole process rather than failing one benchmark, so no
// figure or verdict is printed for a broken or rewritten folder.
[[noreturn]] void die(const QString &message)
{
    std::fprintf(stderr, "\n*** bench_startup: %s\n", qPrintable(message));
    std::abort();
}

// Times are stored as fractions of a day: 08:00 is 480 minutes, and 480 / 1440 gives 0.3333.
double minutesToDay(int minutes) { return minutes / 1440.0; }

// Formats minutes as zero-padded hours and minutes, so 1068 becomes "17:48".
QString hhmm(int minutes)
{
    return QString("%1:%2").arg(minutes / 60, 2, 10, QChar('0')).arg(minutes % 60, 2, 10, QChar('0'));
}

// Writes one Empresa row and kEmployees Funcionario rows inside a single batch, which is committed
// only after the last post.
void fillEmployees(Database &db)
{
    Cursor emp(db, "tbEmpresa", "Empresa");
    Cursor fun(db, "tbFuncionario", "Funcionario");
    emp.open();
    fun.open();
    BatchScope batch(db);
    emp.append();
    emp["CodEmpresa"].setValue(1);
    emp["CNPJ"].setValue("12.345.678/0001-90");
    emp["NomeFantasia"].setValue(QString::fromUtf8("Metalúrgica São João"));
    emp["RazaoSocial"].setValue(QString::fromUtf8("Metalúrgica São João Ltda."));
    emp.post();
    // Each name takes first[e % 14] and two surnames, last[e % 11] and last[(e / 11) % 11]. For e
    // = 25 these are first[11], last[3] and last[2]. The moduli are written out by hand, so
    // growing either array without changing them leaves the new entries unused.
    static const char *const first[] = {"Ana", "João", "Maria", "José", "Antônio", "Francisca", "Carlos",
                                        "Márcia", "Paulo", "Luíza", "Pedro", "Conceição", "Álvaro", "Sônia"};
    static const char *const last[] = {"Silva", "Santos", "Oliveira", "Souza", "Araújo", "Pereira",
                                       "Gonçalves", "Lima", "Magalhães", "Conceição", "Brandão"};
    for (int e = 1; e <= kEmployees; ++e) {
        fun.append();
        fun["Cracha"].setValue(double(e));
        fun["Nome"].setValue(QString::fromUtf8("%1 %2 %3")
                                 .arg(QString::fromUtf8(first[e % 14]), QString::fromUtf8(last[e % 11]),
                                      QString::fromUtf8(last[(e / 11) % 11])));
        fun["Registro"].setValue(QString::number(100000 + e));
        // Admission dates are spread three days apart from 2015-01-01, so employee 1000 is
        // admitted 3,000 days after that date.
        fun["DtAdmissao"].setValue(QDate(2015, 1, 1).addDays(e * 3));
        // Every employee gets the same 08:00–12:00 and 13:00–17:48 day, 8 h 48 min in all. This
        // matches the due time that fillPonto uses.
        fun["EntManha"].setValue(minutesToDay(8 * 60));
        fun["SaiManha"].setValue(minutesToDay(12 * 60));
        fun["EntTarde"].setValue(minutesToDay(13 * 60));
        fun["SaiTarde"].setValue(minutesToDay(17 * 60 + 48));
        fun["FolgaSab"].setValue(true);
        fun["FolgaDom"].setValue(true);
        fun["CodEmpresa"].setValue(1);
        fun.post();
    }
    batch.commit();
}

// One day record per employee per day: four punches around 08:00, 12:00,
// 13:00 and 17:48 on working days, none on weekends.
void fillPonto(Database &db)
{
    // Rows are inserted through one prepared statement on the table's own connection, not through
    // a Cursor. aboutToWrite comes before the first insert, and writeCount is raised once after
    // the last, all inside the batch that commit closes.
    auto table = db.acquire("Ponto");
    BatchScope batch(db);
    db.aboutToWrite(*table);
    SqlStatement ins(table->connection(),
                     "INSERT INTO Ponto (Cracha, DtPonto, HoraPonto1, HoraPonto2, HoraPonto3, HoraPonto4,"
                     " ValorPonto1, ValorPonto2, ValorPonto3, ValorPonto4, HoraTrabalhada, HoraFaltosa,"
                     " HoraExtra, Atraso, DiaFaltoso) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    // A fixed seed makes every generation produce the same punches, so a regenerated folder holds
    // the same data as the one it replaces.
    QRandomGenerator rng(20230101);
    for (int e = 1; e <= kEmployees; ++e) {
        for (int d = 0; d < kDays; ++d) {
            const QDate day = kFirstDay.addDays(d);
            ins.reset();
            ins.bind(1, double(e));
            ins.bind(2, day);
            // dayOfWeek values 6 and 7 are Saturday and Sunday. Their rows bind badge, date and
            // DiaFaltoso and skip the punch computation.
            if (day.dayOfWeek() >= 6) {
                ins.bind(15, false);
                ins.step();
                continue;
            }
            // Each punch is jittered around its nominal time. bounded(25) yields 0 to 24, so the
            // first punch falls between 07:48 and 08:12. The lunch punches fall within eight
            // minutes after 11:57 and 12:56, and the last between 17:40 and 18:09.
            const int p[4] = {8 * 60 - 12 + int(rng.bounded(25)), 12 * 60 - 3 + int(rng.bounded(8)),
                              13 * 60 - 4 + int(rng.bounded(8)), 17 * 60 + 40 + int(rng.bounded(30))};
            // Worked time is the morning span plus the afternoon span. Punches at 08:00, 12:00,
            // 13:00 and 17:48 give 240 + 288 = 528 minutes, exactly the due 8 h 48 min, so both
            // HoraFaltosa and HoraExtra come out as zero.
            const int worked = (p[1] - p[0]) + (p[3] - p[2]);
            const int due = 8 * 60 + 48;
            for (int i = 0; i < 4; ++i) {
                ins.bind(3 + i, minutesToDay(p[i]));
                ins.bind(7 + i, hhmm(p[i]));
            }
            ins.bind(11, minutesToDay(worked));
            ins.bind(12, minutesToDay(std::max(0, due - worked)));
            ins.bind(13, minutesToDay(std::max(0, worked - due)));
            // Atraso counts only minutes after 08:00: a first punch at 08:07 gives 7 minutes, and
            // any earlier punch gives 0.
            ins.bind(14, minutesToDay(std::max(0, p[0] - 8 * 60)));
            ins.bind(15, false);
            ins.step();
        }
    }
    ++table->writeCount;
    batch.commit();
}

// The folder is kept only when the stamp matches and Ponto.DAT exists. Otherwise the stamp and
// folder are deleted, the tables are created and filled, and the stamp is written last. An
// interrupted generation therefore leaves no stamp and is redone on the next run.
void ensureData()
{
    QFile stamp(stampPath());
    if (stamp.open(QIODevice::ReadOnly) && stamp.readAll() == kStampText &&
        QFileInfo::exists(dataFolder() + "Ponto.DAT"))
        return;
    // Closing the handle from the failed or mismatched read lets the same QFile be reopened for
    // writing at the end.
    stamp.close();
    std::fprintf(stderr, "bench_startup: generating %d employees x %d days in %s ...\n", kEmployees, kDays,
                 qPrintable(dataFolder()));
    const auto t0 = std::chrono::steady_clock::now();
    QFile::remove(stampPath());
    QDir(dataFolder()).removeRecursively();
    if (!QDir().mkpath(dataFolder()))
        die("cannot create " + dataFolder());
    MakeAllTables(dataFolder(), false, false);
    {
        // The Database lives in its own scope, so it is destroyed before the stamp declares the
        // folder complete.
        Database db;
        db.setDirectory(dataFolder());
        fillEmployees(db);
        fillPonto(db);
    }
    if (!stamp.open(QIODevice::WriteOnly) || stamp.write(kStampText) < 0)
        die("cannot write " + stampPath());
    std::fprintf(stderr, "bench_startup: generated in %.1f s\n",
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
}

// Name, size and modification time (ns) of every file of the data folder.
using FolderSnapshot = std::map<QString, std::pair<qint64, qint64>>;

// The size and modification time (seconds × 10^9 + nanoseconds) are recorded under each file name.
// A rewrite that leaves a file's size unchanged still shows up as a new timestamp.
FolderSnapshot snapshot()
{
    FolderSnapshot s;
    for (const QString &name : QDir(dataFolder()).entryList(QDir::Files)) {
        struct stat st {};
        if (::stat(QFile::encodeName(dataFolder() + name).constData(), &st) != 0)
            die("cannot stat " + name);
        s[name] = {qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
    }
    return s;
}

// When the snapshots differ, this lists the files that are new or changed, then those that
// disappeared, before aborting.
void requireUnchanged(const FolderSnapshot &before, const char *when)
{
    const FolderSnapshot after = snapshot();
    if (after == before)
        return;
    QStringList changed;
    for (const auto &[name, v] : after)
        if (!before.count(name) || before.at(name) != v)
            changed << name;
    for (const auto &[name, v] : before)
        if (!after.count(name))
            changed << name + " (gone)";
    die(QString("MakeAllTables rewrote files of a folder that already matched (%1): %2")
            .arg(when, changed.join(", ")));
}

// These figures collect wall time measured around the calls themselves, so main can print a mean
// per run after the library has finished. mean() returns 0 when no run happened.
struct Figure {
    double totalSeconds = 0;
    qint64 runs = 0;
    double mean() const { return runs ? totalSeconds / double(runs) : 0; }
};
Figure g_makeAll, g_openCursors;

// The untimed first MakeAllTables call serves as a warm-up. The check after it proves the folder
// already matched, and the check after the loop catches a rewrite in any timed run. Fewer than 12
// files means generation left tables out.
void BM_MakeAllTablesOnMatchingFolder(benchmark::State &state)
{
    ensureData();
    const FolderSnapshot before = snapshot();
    if (before.size() < 12)
        die("the data folder lacks tables");
    MakeAllTables(dataFolder(), false, false);
    requireUnchanged(before, "warm-up run");
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        MakeAllTables(dataFolder(), false, false);
        g_makeAll.totalSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        ++g_makeAll.runs;
    }
    requireUnchanged(before, "timed runs");
}
BENCHMARK(BM_MakeAllTablesOnMatchingFolder)->Unit(benchmark::kMillisecond)->UseRealTime();

// The table cursors of the two data modules.
const char *const kCursorTables[] = {
    "AgendamentoTabela", "Cargo",    "CentroCusto", "ConfiguracaoSemana", "Departamento", "Empresa",
    "EscalaFolga",       "Funcionario", "MotivoAbono", "Ponto",            "Setor",        "TabelaHorario",
    "Funcionario",       "Ponto",    "Ponto",
};

// Each iteration opens a fresh Database and 15 cursors: the twelve tables, plus repeats of
// Funcionario and Ponto. Cursor names append the list position, so repeated tables get distinct
// names; the second Ponto cursor, for example, is "tbPonto13".
void BM_OpenDataModuleCursors(benchmark::State &state)
{
    ensureData();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        Database db("dbVymar");
        db.setDirectory(dataFolder());
        std::vector<std::unique_ptr<Cursor>> cursors;
        for (const char *table : kCursorTables) {
            cursors.push_back(std::make_unique<Cursor>(db, QString("tb%1%2").arg(table).arg(cursors.size()), table));
            cursors.back()->open();
        }
        // The recorded figure ends before recordCount and before the cursors are destroyed.
        // Pausing around clear() also keeps the closing out of the library's own timing.
        g_openCursors.totalSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        ++g_openCursors.runs;
        benchmark::DoNotOptimize(cursors.back()->recordCount());
        state.PauseTiming();
        cursors.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenDataModuleCursors)->Unit(benchmark::kMillisecond)->UseRealTime();

// A benchmark excluded by a filter keeps runs at 0 and prints no verdict.
void printVerdict(const char *what, const Figure &f, double target)
{
    if (!f.runs)
        return;
    std::printf("%-48s %8.1f ms (target < %4.0f ms): target %s\n", what, f.mean() * 1000, target * 1000,
                f.mean() < target ? "met" : "MISSED");
}

} // namespace

// The verdicts are printed after Shutdown, from the global figures, so they appear below the
// library's report.
int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\n");
    printVerdict("MakeAllTables, folder already matching", g_makeAll, 0.5);
    printVerdict("Opening the 15 data-module table cursors", g_openCursors, 0.2);
    return 0;
}
