// How the program scales from a small customer (1,000 employees, one month
// of day records) to a large one (10,000 employees, a year: 3.65 million day
// records). Absolute times drift from run to run on a shared machine, so
// every figure is printed beside a bare baseline measured in the same run,
// and the ratio is the figure that counts:
//
//  - vymarii-cli "card" of one employee-month against "period" (the bare
//    start of the program), on both folders; the peak memory of "card";
//  - the start to the first show with every table open and the current
//    employee's period loaded, large folder against small folder;
//  - the recalculation of the current employee, large against small;
//  - one keystroke of the employee list's search at 10,000 employees against
//    a bare scan of the names with the same case and accent folding;
//  - the batch calculation of 1,000 x 31 against a bare read and update of
//    the same rows with the same journal, one transaction per employee, and
//    the data syncs per employee commit, counted by a file layer;
//  - "totals --csv" of one month at 10,000 employees against a bare SQL
//    aggregate of the same rows;
//  - "import" of 300 employees x 365 days against a bare program that parses
//    the same file and inserts its rows in one transaction.
//
// The two folders are generated once under /tmp/vymar_bench_scale (bulk
// inserts into the table files MakeAllTables made) and kept; the runs that
// write work on copies. Build in Release and run: build-release/bench_scale.
#include "calc/BatchCalculation.h"
#include "calc/Redefinition.h"
#include "data/OpenAllTables.h"
#include "data/Schema.h"
#include "data/TDmCadastro.h"
#include "data/TDmPonto.h"
#include "platform/Clock.h"
#include "platform/ProgramFolder.h"
#include "settings/Configuracao.h"
#include "support/ScriptedMessageService.h"
#include "time/clocktime.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

// The environment this process was started with; posix_spawn passes it on, so vymarii-cli sees the
// same variables as the bench.
extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

// Uses the steady clock, so a change of the wall clock during a run cannot bend a timing.
double secondsSince(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// The best of `runs` timings of `work`: a shared machine only ever slows a run.
double best(int runs, const std::function<void()> &work)
{
    // Starts far above any real timing so the first run always replaces it; with runs of 0 the
    // function returns this value unchanged.
    double fastest = 1e30;
    for (int i = 0; i < runs; ++i) {
        const auto t0 = Clock::now();
        work();
        // Only the fastest run is kept; slower runs add nothing to the figure.
        fastest = std::min(fastest, secondsSince(t0));
    }
    return fastest;
}

// Declared noreturn: callers write die(...) where a value or a fallback would otherwise be needed,
// and the code after it is never reached.
[[noreturn]] void die(const QString &message)
{
    std::fprintf(stderr, "\n*** bench_scale: %s\n", qPrintable(message));
    // Exit code 2 ends the whole bench, so no later figure is printed after a failure.
    std::exit(2);
}

// Every generated folder, the child's error file and the import file live under this root; the
// trailing slash matters because the paths below are built by plain concatenation.
const QString kRoot = QStringLiteral("/tmp/vymar_bench_scale/");
// The fixed "today" is given to vymarii-cli through --today and to this process through the
// FixedClock in main, so no figure depends on the real date.
const QDate kToday(2025, 4, 15);
// The month every figure works on; it lies inside both folders' day ranges (March 2025 for the
// small folder, all of 2025 for the large one).
const QDate kMonthStart(2025, 3, 1), kMonthEnd(2025, 3, 31);

// One generated folder: its paths all derive from name under kRoot, and employees, firstDay and
// days decide what generate() writes into it.
struct FolderSpec {
    const char *name;
    int employees;
    QDate firstDay;
    int days;
    QString programFolder() const { return kRoot + name + "/"; }
    QString tables() const { return programFolder() + "Tabelas/"; }
    QString stamp() const { return programFolder() + "complete.stamp"; }
    // The stamp text carries the counts and the first day, so changing a FolderSpec makes
    // generate() see a mismatch and rebuild that folder instead of reusing it.
    QString stampText() const
    {
        return QString("vymar bench_scale v1: %1 employees x %2 days from %3\n")
            .arg(employees)
            .arg(days)
            .arg(DateText(firstDay));
    }
};
// 1,000 employees x 31 days gives 31,000 rows in Ponto.
const FolderSpec kSmall{"small", 1000, QDate(2025, 3, 1), 31};
// 10,000 employees x 365 days gives 3,650,000 rows in Ponto, a whole year from 1 January.
const FolderSpec kLarge{"large", 10000, QDate(2025, 1, 1), 365};

// ---------------------------------------------------------------- generation

QString personName(int e)
{
    // 17 first names and 13 surnames, several with accents, so the search figure exercises the
    // case and accent folding on real text.
    static const char *const first[] = {"Ana", "João", "Maria", "José", "Antônio", "Francisca", "Carlos",
                                        "Márcia", "Paulo", "Luíza", "Pedro", "Conceição", "Álvaro", "Sônia",
                                        "Raimundo", "Débora", "Túlio"};
    static const char *const last[] = {"Silva", "Santos", "Oliveira", "Souza", "Araújo", "Pereira", "Gonçalves",
                                       "Lima", "Magalhães", "Conceição", "Brandão", "Ribeiro", "Simões"};
    // Picks first[e % 17], last[e % 13] and last[(e / 13) % 13]; for e = 14 that is first[14],
    // last[1], last[1], giving "Raimundo Santos Santos".
    return QString::fromUtf8("%1 %2 %3")
        .arg(QString::fromUtf8(first[e % 17]), QString::fromUtf8(last[e % 13]), QString::fromUtf8(last[(e / 13) % 13]));
}

// The punches of employee `e` on `day`: none on Sundays and on a few absences.
std::array<std::optional<double>, 4> punches(int e, const QDate &day)
{
    // All four punches start empty; an early return leaves the day with no punch at all.
    std::array<std::optional<double>, 4> p;
    // Sundays (dayOfWeek 7) and days where (e + day) % 17 == 0 are absences; for e = 10 the 7th of
    // any month gives 17 % 17 = 0, so that day has no punches.
    if (day.dayOfWeek() == 7 || (e + day.day()) % 17 == 0)
        return p;
    // The first punch is picked by (e + day) % 5 and the last by (e * 3 + day) % 5, so the two
    // vary independently across employees and days.
    static const char *const first[] = {"08:00", "08:05", "07:40", "08:25", "08:00:40"};
    static const char *const last[] = {"18:00", "17:40", "18:30", "17:55", "22:30"};
    p[0] = ParseClock(first[(e + day.day()) % 5]);
    p[1] = ParseClock("12:00");
    // On Saturdays only the two morning punches are filled; the afternoon pair stays empty.
    if (day.dayOfWeek() != 6) {
        p[2] = ParseClock("13:00");
        p[3] = ParseClock(last[(e * 3 + day.day()) % 5]);
    }
    return p;
}

// Writes into a table file of the folder with one bulk transaction.
class BulkWriter {
public:
    // Each writer opens one table file, named table + ".DAT", and starts one transaction with
    // syncing off and an in-memory journal; generate's braces bound each writer so its rows commit
    // when it goes out of scope.
    BulkWriter(const QString &tables, const QString &table)
        : c_(tables + table + ".DAT", SqlConnection::Mode::ReadWrite)
    {
        c_.exec("PRAGMA synchronous=OFF; PRAGMA journal_mode=MEMORY; BEGIN");
    }
    void insert(const QString &sql, const QVariantList &values)
    {
        // The statement is prepared again only when the SQL text changes; each block in generate
        // uses a single text, so one prepare serves all its rows.
        if (!s_ || sql_ != sql) {
            s_ = std::make_unique<SqlStatement>(c_, sql);
            sql_ = sql;
        }
        // Reset before binding so the same statement can run once per row; bind positions are
        // 1-based, so values[i] goes to parameter i + 1.
        s_->reset();
        for (int i = 0; i < values.size(); ++i)
            s_->bind(i + 1, values[i]);
        s_->step();
    }
    ~BulkWriter()
    {
        // The statement is released before COMMIT, so the commit runs with no statement of this
        // writer still prepared on the connection.
        s_.reset();
        c_.exec("COMMIT");
    }

private:
    SqlConnection c_;
    std::unique_ptr<SqlStatement> s_;
    QString sql_;
};

// Points the program folder at f and writes fresh default settings whose table folder is f's
// Tabelas folder, which vymarii-cli and Session later read.
void writeSettings(const FolderSpec &f)
{
    setProgramFolderOverride(f.programFolder());
    configuracao().resetToDefaults();
    configuracao().PastaTabelas_Text = f.tables();
    if (!configuracao().save())
        die("cannot write the settings of " + f.programFolder());
}

// Rebuilds f from nothing unless its stamp matches the spec and Ponto.DAT exists; the stamp is
// written last, so a generation cut short leaves no stamp and is redone on the next start.
void generate(const FolderSpec &f)
{
    QFile stamp(f.stamp());
    if (stamp.open(QIODevice::ReadOnly) && stamp.readAll() == f.stampText().toUtf8() &&
        QFileInfo::exists(f.tables() + "Ponto.DAT"))
        return;
    // The read handle is closed here so the same QFile can be reopened for writing once the tables
    // are filled.
    stamp.close();
    std::fprintf(stderr, "generating %s: %d employees x %d days ...\n", qPrintable(f.tables()), f.employees, f.days);
    const auto t0 = Clock::now();
    // Removes whatever a half-finished or outdated generation left behind before the tables are
    // created again.
    QDir(f.programFolder()).removeRecursively();
    if (!QDir().mkpath(f.tables()))
        die("cannot create " + f.tables());
    MakeAllTables(f.tables(), false, false);
    {
        BulkWriter w(f.tables(), "Empresa");
        w.insert("INSERT INTO Empresa (CodEmpresa, CNPJ, NomeFantasia, RazaoSocial) VALUES (?,?,?,?)",
                 {1, "12.345.678/0001-90", QString::fromUtf8("Metalúrgica São João"),
                  QString::fromUtf8("Metalúrgica São João Ltda.")});
    }
    {
        BulkWriter w(f.tables(), "TabelaHorario");
        // One tolerance of ten minutes is used for all four of the schedule's tolerances.
        const double tol = ParseClock("00:10");
        w.insert("INSERT INTO TabelaHorario (CodTabHor, Descricao, TolAntEnt, TolApoEnt, TolAntSai, TolApoSai,"
                 " DataCriacao, Automatico_Almoco, Automatico_Extra) VALUES (?,?,?,?,?,?,?,?,?)",
                 {1, "Comercial", tol, tol, tol, tol, QDateTime(QDate(2024, 1, 1), QTime(0, 0)), false, false});
    }
    {
        BulkWriter w(f.tables(), "ConfiguracaoSemana");
        // Days 1 to 7 of schedule 1: day 1 gets no times and DSR set; day 7 keeps only the morning
        // pair, because "13:00" and "18:00" compare as text at or after "13:00"; days 2 to 6 get
        // all four times.
        for (int dia = 1; dia <= 7; ++dia) {
            QVariantList v = {1, dia};
            for (const char *t : {"08:00", "12:00", "13:00", "18:00"})
                v << (dia == 1 || (dia == 7 && QByteArray(t) >= "13:00") ? QVariant() : QVariant(ParseClock(t)));
            // The third pair of times stays empty and DUNT is false on every day; DSR is true only
            // on day 1.
            v << QVariant() << QVariant() << false << (dia == 1);
            w.insert("INSERT INTO ConfiguracaoSemana (CodTabHor, DiaSemana, Entrada1, Saida1, Entrada2, Saida2,"
                     " Entrada3, Saida3, DUNT, DSR) VALUES (?,?,?,?,?,?,?,?,?,?)",
                     v);
        }
    }
    {
        BulkWriter w(f.tables(), "Funcionario");
        // Badges run 1..employees and are stored as doubles, the same type Session and the bare
        // queries bind; admission dates spread over 3,000 days from 2015-01-01.
        for (int e = 1; e <= f.employees; ++e)
            w.insert("INSERT INTO Funcionario (Cracha, Nome, Registro, CodEmpresa, DtAdmissao, Hab_HorTab)"
                     " VALUES (?,?,?,?,?,?)",
                     {double(e), personName(e), QString::number(100000 + e), 1, QDate(2015, 1, 1).addDays(e % 3000),
                      false});
    }
    {
        BulkWriter w(f.tables(), "AgendamentoTabela");
        // Every employee gets schedule 1 from 2024-01-01, which is before either folder's first
        // day, so every generated day has a schedule.
        for (int e = 1; e <= f.employees; ++e)
            w.insert("INSERT INTO AgendamentoTabela (Cracha, CodTabHor, DataInicial) VALUES (?,?,?)",
                     {double(e), 1, QDate(2024, 1, 1)});
    }
    {
        BulkWriter w(f.tables(), "Ponto");
        // Rows go in employee-then-day order, all inside the one transaction of this writer.
        for (int e = 1; e <= f.employees; ++e)
            for (int d = 0; d < f.days; ++d) {
                const QDate day = f.firstDay.addDays(d);
                const auto p = punches(e, day);
                // Sundays get code 4 and every other day 0, in all four code columns; the batch
                // figure's reset and its bare run both leave the code-4 rows untouched.
                const int code = day.dayOfWeek() == 7 ? 4 : 0;
                QVariantList v = {double(e), day};
                for (const auto &t : p)
                    v << (t ? QVariant(*t) : QVariant());
                v << code << code << code << code;
                w.insert("INSERT INTO Ponto (Cracha, DtPonto, HoraPonto1, HoraPonto2, HoraPonto3, HoraPonto4,"
                         " CodTotalizador1, CodTotalizador2, CodTotalizador3, CodTotalizador4)"
                         " VALUES (?,?,?,?,?,?,?,?,?,?)",
                         v);
            }
    }
    // Settings come after the tables, and the stamp after the settings, so a stamp is only ever
    // present on a complete folder.
    writeSettings(f);
    if (!stamp.open(QIODevice::WriteOnly) || stamp.write(f.stampText().toUtf8()) < 0)
        die("cannot write " + f.stamp());
    std::fprintf(stderr, "generated in %.1f s\n", secondsSince(t0));
}

// ---------------------------------------------------------------- a sync-counting file layer

// The syncs of a write-ahead log are told apart by what was written to it
// since its last sync: frames (a commit), only the header (the log starting
// again after a checkpoint), or nothing (a checkpoint making sure of the log
// before copying it into the table file).
int g_syncs = 0;            // every data sync
// Counted only for files opened as a write-ahead log, when frames were written since that log's
// previous sync.
int g_commitSyncs = 0;      // log syncs after frames were written: the commits
int g_otherLogSyncs = 0;    // log syncs of the checkpoints (a new header, or nothing new)

// base must stay the first member: SQLite hands back a pointer to it, which is cast to
// CountingFile; the real file's own state is placed directly after this struct in the same
// allocation.
struct CountingFile {
    sqlite3_file base;
    sqlite3_file *real;
    bool log;
    bool framesWritten;   // a log written past its header since its last sync
};
// The default VFS, found by passing no name; the counting layer is registered as non-default, so
// this lookup keeps returning the real one.
sqlite3_vfs *realVfs() { return sqlite3_vfs_find(nullptr); }
sqlite3_file *realOf(sqlite3_file *f) { return reinterpret_cast<CountingFile *>(f)->real; }

// Each forwarded method passes its call unchanged to the same method of the real file, so only
// Write and Sync behave differently from the default VFS.
#define FORWARD(name, sig, args)                                                                                  \
    int name sig { return realOf(f)->pMethods->x##name args; }
FORWARD(Close, (sqlite3_file * f), (realOf(f)))
FORWARD(Read, (sqlite3_file * f, void *b, int n, sqlite3_int64 o), (realOf(f), b, n, o))
FORWARD(Truncate, (sqlite3_file * f, sqlite3_int64 s), (realOf(f), s))
FORWARD(FileSize, (sqlite3_file * f, sqlite3_int64 *s), (realOf(f), s))
FORWARD(Lock, (sqlite3_file * f, int l), (realOf(f), l))
FORWARD(Unlock, (sqlite3_file * f, int l), (realOf(f), l))
FORWARD(CheckReservedLock, (sqlite3_file * f, int *o), (realOf(f), o))
FORWARD(FileControl, (sqlite3_file * f, int op, void *a), (realOf(f), op, a))
FORWARD(SectorSize, (sqlite3_file * f), (realOf(f)))
FORWARD(DeviceCharacteristics, (sqlite3_file * f), (realOf(f)))
FORWARD(ShmMap, (sqlite3_file * f, int p, int s, int e, void volatile **m), (realOf(f), p, s, e, m))
FORWARD(ShmLock, (sqlite3_file * f, int o, int n, int fl), (realOf(f), o, n, fl))
FORWARD(ShmUnmap, (sqlite3_file * f, int d), (realOf(f), d))
FORWARD(Fetch, (sqlite3_file * f, sqlite3_int64 o, int n, void **p), (realOf(f), o, n, p))
FORWARD(Unfetch, (sqlite3_file * f, sqlite3_int64 o, void *p), (realOf(f), o, p))
#undef FORWARD
void ShmBarrier(sqlite3_file *f) { realOf(f)->pMethods->xShmBarrier(realOf(f)); }
// Any write at an offset past 0 lands beyond the log's header, so it is taken as frames; a write
// at offset 0 alone leaves the flag as it was.
int Write(sqlite3_file *f, const void *b, int n, sqlite3_int64 o)
{
    auto *cf = reinterpret_cast<CountingFile *>(f);
    // A log's header is its first 32 bytes; frames follow it.
    if (cf->log && o > 0)
        cf->framesWritten = true;
    return realOf(f)->pMethods->xWrite(realOf(f), b, n, o);
}
// Every sync is counted; a log's sync goes to the commit counter if frames came before it and to
// the checkpoint counter otherwise, and the flag is cleared so the next sync is judged only by
// what follows.
int Sync(sqlite3_file *f, int flags)
{
    auto *cf = reinterpret_cast<CountingFile *>(f);
    ++g_syncs;
    if (cf->log)
        ++(cf->framesWritten ? g_commitSyncs : g_otherLogSyncs);
    cf->framesWritten = false;
    return realOf(f)->pMethods->xSync(realOf(f), flags);
}
// Version 3 of the method table, which includes the shared-memory and fetch entries; the entries
// must follow the field order of sqlite3_io_methods.
const sqlite3_io_methods kCountingIo = {3,     Close,       Read,    Write,      Truncate, Sync,
                                        FileSize, Lock,     Unlock,  CheckReservedLock, FileControl, SectorSize,
                                        DeviceCharacteristics, ShmMap, ShmLock, ShmBarrier, ShmUnmap, Fetch,
                                        Unfetch};

constexpr const char *kCountingVfs = "vymar-counting";

// Builds the counting VFS once, from a copy of the default one, and registers it; later calls
// reuse the static copy and registration and do nothing more.
void registerCountingVfs()
{
    static sqlite3_vfs vfs = [] {
        sqlite3_vfs v = *realVfs();
        v.pNext = nullptr;
        v.zName = kCountingVfs;
        // Each opened file gets room for a CountingFile followed by the real VFS's own file
        // struct; that second part is what cf + 1 points to in xOpen.
        v.szOsFile = int(sizeof(CountingFile)) + realVfs()->szOsFile;
        v.xOpen = [](sqlite3_vfs *, sqlite3_filename name, sqlite3_file *f, int flags, int *out) {
            auto *cf = reinterpret_cast<CountingFile *>(f);
            cf->real = reinterpret_cast<sqlite3_file *>(cf + 1);
            // pMethods is null before the real open; if the open fails without setting it,
            // base.pMethods stays null too, so SQLite does not call Close on a file that never
            // opened.
            cf->real->pMethods = nullptr;
            // SQLITE_OPEN_WAL in the open flags marks the write-ahead log, the only kind of file
            // whose syncs are sorted into commits and checkpoints.
            cf->log = flags & SQLITE_OPEN_WAL;
            cf->framesWritten = false;
            const int rc = realVfs()->xOpen(realVfs(), name, cf->real, flags, out);
            cf->base.pMethods = cf->real->pMethods ? &kCountingIo : nullptr;
            return rc;
        };
        // The remaining entries are the default VFS's own.
        return v;
    }();
    // Registered as non-default (0), so only connections that name kCountingVfs go through it; a
    // failed registration ends the bench.
    static const bool registered = sqlite3_vfs_register(&vfs, 0) == SQLITE_OK;
    if (!registered)
        die("cannot register the counting file layer");
}

// ---------------------------------------------------------------- child processes

struct ChildRun {
    // Wall time from spawn to exit, so the process start is part of every child figure.
    double seconds = 0;
    long maxRssKiB = 0;
    // -1 until the child is waited on, and stays -1 if the child did not exit normally.
    int exitCode = -1;
};

// Runs vymarii-cli with `args`, output to /dev/null; wall time and peak memory.
ChildRun runCli(const FolderSpec &f, const QStringList &args)
{
    // vymarii-cli is taken from the same folder as this bench binary.
    const QString cli = QCoreApplication::applicationDirPath() + "/vymarii-cli";
    // The argument bytes live in storage, which must outlive posix_spawn because argv only points
    // into these buffers.
    QList<QByteArray> storage = {cli.toLocal8Bit(), "--ini", (f.programFolder() + "VymarII.ini").toLocal8Bit(),
                                 "--data", f.tables().toLocal8Bit(), "--today", DateText(kToday).toLocal8Bit()};
    for (const QString &a : args)
        storage << a.toLocal8Bit();
    std::vector<char *> argv;
    for (QByteArray &b : storage)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard output goes to /dev/null; stderr goes to a file truncated on each run, so a failure
    // shows only the failing run's messages.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/tmp/vymar_bench_scale/cli.err", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const auto t0 = Clock::now();
    pid_t pid = 0;
    // argv[0] is the full path, which posix_spawn uses as given without searching PATH.
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        die("cannot start " + cli);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    // wait4 returns the resource usage of this child alone; ru_maxrss is its peak resident memory,
    // read on Linux in KiB.
    wait4(pid, &status, 0, &usage);
    ChildRun r;
    r.seconds = secondsSince(t0);
    r.maxRssKiB = usage.ru_maxrss;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Any nonzero exit, or a child that did not exit normally, ends the bench with the child's
    // stderr in the message.
    if (r.exitCode != 0) {
        QFile err("/tmp/vymar_bench_scale/cli.err");
        err.open(QIODevice::ReadOnly);
        die(QString("vymarii-cli %1 failed (%2): %3").arg(args.join(' ')).arg(r.exitCode).arg(QString(err.readAll())));
    }
    return r;
}

// Keeps the fastest run's time and exit code but the highest peak memory of all runs; 120 ms at
// 300 MiB then 110 ms at 290 MiB gives 110 ms with 300 MiB.
ChildRun bestCli(int runs, const FolderSpec &f, const QStringList &args)
{
    ChildRun b;
    b.seconds = 1e30;
    for (int i = 0; i < runs; ++i) {
        const ChildRun r = runCli(f, args);
        if (r.seconds < b.seconds)
            b = r;
        b.maxRssKiB = std::max(b.maxRssKiB, r.maxRssKiB);
    }
    return b;
}

// ---------------------------------------------------------------- the program in this process

class Labels final : public AttendanceView {
public:
    // Discards the totals the data module reports, so it can run with a view but no window.
    void showTotals(const PeriodTotals &, int) override {}
};

// The program's data modules on a folder, as the main window has them after its first show.
struct Session {
    Labels labels;
    std::unique_ptr<TDmCadastro> cadastro;
    std::unique_ptr<TDmPonto> ponto;

    // The order matters: the program folder override comes first so the settings restore from that
    // folder, and the VFS is set on dbCadastro before the tables are opened.
    explicit Session(const QString &programFolder, const QString &vfs = {})
    {
        setProgramFolderOverride(programFolder);
        configuracao().restore();
        cadastro = std::make_unique<TDmCadastro>();
        cadastro->dbCadastro.setVfs(vfs);
        ponto = std::make_unique<TDmPonto>(*cadastro);
        ponto->view = &labels;
        ponto->period = {kMonthStart, kMonthEnd};
        // Any table that fails to open ends the bench, naming the failed cursors and the last
        // error.
        const OpenAllTablesReport report = OpenAllTables(*cadastro, *ponto, nullptr);
        if (!report.failedCursors.isEmpty())
            die("cannot open " + report.failedCursors.join(", ") + ": " + report.lastError);
        // Selects the first employee and loads that employee's period, as the main window has it
        // after its first show.
        cadastro->tbFuncionario.first();
        ponto->AtualizaPeriodo();
    }
    ~Session()
    {
        // ponto is built on a reference to *cadastro, so it is destroyed first.
        ponto.reset();
        cadastro.reset();
    }
    void selectEmployee(double badge)
    {
        // Badges are located as doubles, the type generate stored them in; an unknown badge ends
        // the bench.
        if (!cadastro->tbFuncionario.locate("Cracha", {badge}))
            die("no employee " + QString::number(badge));
        ponto->AtualizaPeriodo();
    }
};

// Replaces the target folder with a copy of the source's files, without subfolders; the target is
// removed first because QFile::copy does not overwrite an existing file.
void copyFolder(const QString &from, const QString &to)
{
    QDir(to).removeRecursively();
    QDir().mkpath(to);
    for (const QString &name : QDir(from).entryList(QDir::Files))
        if (!QFile::copy(from + name, to + name))
            die("cannot copy " + from + name);
}

void line(const char *what, double figure, const char *unit, double baseline, const char *baselineWhat,
          double target)
{
    // The ratio is met when it is at most the target: 90 ms against a 40 ms baseline gives 2.25,
    // which meets a target of 3.0.
    const double ratio = figure / baseline;
    std::printf("%-58s %9.2f %s | %-44s %9.2f %s | ratio %6.2f (target <= %.1f) %s\n", what, figure, unit,
                baselineWhat, baseline, unit, ratio, target, ratio <= target ? "met" : "MISSED");
    // Flushed after each line, so figures already measured are shown even if a later step calls
    // die.
    std::fflush(stdout);
}

// ---------------------------------------------------------------- the figures

void cardAgainstStart()
{
    // Badge 500 exists in both folders, since badges run 1..1,000 and 1..10,000.
    const QStringList card = {"card", "--badge", "500", "--from", DateText(kMonthStart), "--to", DateText(kMonthEnd)};
    for (const FolderSpec *f : {&kSmall, &kLarge}) {
        // The period command stands for the bare start of the program, measured on the same folder
        // as the card.
        const ChildRun start = bestCli(5, *f, {"period"});
        const ChildRun one = bestCli(5, *f, card);
        line(qPrintable(QString("card, one employee-month (%1)").arg(f->name)), one.seconds * 1000, "ms",
             start.seconds * 1000, "period (the bare start)", 3.0);
        // The large folder's peak memory is compared with a fixed 40 MiB, so its ratio is the peak
        // in MiB divided by 40.
        if (f == &kLarge)
            line("card peak memory (large)", one.maxRssKiB / 1024.0, "MiB", 40.0, "the limit", 1.0);
    }
}

void totalsAgainstAggregate()
{
    const ChildRun totals = bestCli(3, kLarge, {"totals", "--csv", "--from", DateText(kMonthStart), "--to",
                                                DateText(kMonthEnd)});
    // The same rows, summed by SQL: every employee's days of the month through the primary index.
    const double bare = best(3, [] {
        SqlConnection c(kLarge.tables() + "Ponto.DAT", SqlConnection::Mode::ReadOnly);
        SqlStatement s(c, "SELECT count(*), sum(HoraPonto2 - HoraPonto1), sum(HoraPonto4 - HoraPonto3),"
                          " sum(CodTotalizador1 = 4) FROM Ponto WHERE Cracha = ? AND DtPonto BETWEEN ? AND ?");
        double total = 0;
        for (int e = 1; e <= kLarge.employees; ++e) {
            s.reset();
            s.bind(1, double(e));
            s.bind(2, kMonthStart);
            s.bind(3, kMonthEnd);
            s.step();
            // Adds the morning and afternoon sums; a total of zero or less ends the bench, so the
            // baseline is never a scan of empty rows.
            total += s.real(1) + s.real(2);
        }
        if (total <= 0)
            die("the bare aggregate found nothing");
    });
    line("totals --csv, one month of 10,000 employees", totals.seconds * 1000, "ms", bare * 1000,
         "bare SQL aggregate of the same rows", 3.0);
}

void startRecalcAndSearch()
{
    // Index 0 holds the small folder's figures and index 1 the large folder's.
    double start[2] = {}, recalc[2] = {};
    for (int i = 0; i < 2; ++i) {
        const FolderSpec &f = i == 0 ? kSmall : kLarge;
        // Each timed start builds a whole Session and destroys it again, so teardown is part of
        // the figure.
        start[i] = best(3, [&] { Session s(f.programFolder()); });
        Session s(f.programFolder());
        // The middle employee: badge 500 in the small folder and 5,000 in the large one.
        s.selectEmployee(f.employees / 2);
        RecalculaFuncionarioAtual(*s.ponto);   // writes what the generated codes lack, once
        recalc[i] = best(5, [&] {
            if (!RecalculaFuncionarioAtual(*s.ponto))
                die("the recalculation failed");
        });
        // The search figure is taken only on the large folder, the 10,000 employees.
        if (i == 1) {
            // One keystroke of the list's search, as the employee page runs it.
            TDmCadastro &dm = *s.cadastro;
            // Six typed texts, one of them accented; each figure is divided by this count to give
            // one keystroke.
            const QStringList typed = {"s", "si", "sil", "silv", QString::fromUtf8("são"), "a"};
            const double search = best(3, [&] {
                for (const QString &text : typed) {
                    // Each keystroke sets the search text, then filters and refreshes the employee
                    // table.
                    dm.nomeProcura = text;
                    dm.tbFuncionario.setFiltered(true);
                    dm.tbFuncionario.refresh();
                }
            }) / typed.size();
            // The bare scan folds each typed text once, then reads every name and folds it with
            // the same function before testing containment.
            const double bare = best(3, [&] {
                SqlConnection c(f.tables() + "Funcionario.DAT", SqlConnection::Mode::ReadOnly);
                int found = 0;
                for (const QString &text : typed) {
                    const QString folded = foldForCompare(text);
                    SqlStatement st(c, "SELECT Nome FROM Funcionario");
                    while (st.step())
                        found += foldForCompare(st.text(0)).contains(folded);
                }
                // Ends the bench if no name matched any typed text, so the baseline is not a run
                // that compared nothing.
                if (!found)
                    die("the bare scan found no name");
            }) / typed.size();
            line("employee search, one keystroke, 10,000 employees", search * 1000, "ms", bare * 1000,
                 "bare scan of Nome with the same folding", 5.0);
        }
    }
    line("start to first show, all tables open (large vs small)", start[1] * 1000, "ms", start[0] * 1000,
         "the same start on 1,000 x 31", 1.5);
    line("RecalculaFuncionarioAtual (10,000 vs 1,000 employees)", recalc[1] * 1000, "ms", recalc[0] * 1000,
         "the same on 1,000 employees", 1.5);
}

void batchCalculation()
{
    // The counting layer must be registered before the Session and the bare connection below name
    // it.
    registerCountingVfs();
    // The batch writes, so it runs on a copy of the small folder under work/ and leaves the
    // generated folder untouched.
    const QString work = kRoot + "work/";
    // Clears the codes and values of every row with code below 4, so each run starts from the same
    // state; the Sunday rows with code 4 are kept as they are.
    const QString resetCodes = "update Ponto set CodTotalizador1 = 0, CodTotalizador2 = 0, CodTotalizador3 = 0,"
                               " CodTotalizador4 = 0, ValorTotalizador1 = null, ValorTotalizador2 = null,"
                               " ValorTotalizador3 = null, ValorTotalizador4 = null where CodTotalizador1 < 4";
    copyFolder(kSmall.tables(), work + "Tabelas/");
    // The settings file is removed before the copy because QFile::copy does not overwrite an
    // existing file.
    QFile::remove(work + "VymarII.ini");
    QFile::copy(kSmall.programFolder() + "VymarII.ini", work + "VymarII.ini");
    // The copied settings are pointed at the work folder's tables before any Session opens them.
    setProgramFolderOverride(work);
    configuracao().restore();
    configuracao().PastaTabelas_Text = work + "Tabelas/";
    configuracao().save();

    double program = 1e30;
    double syncsPerCommit = 0, logSyncsPerCommit = 0;
    int commitSyncs = 0, otherLogSyncs = 0;
    {
        // This Session opens its tables through the counting layer, so the calculation's syncs are
        // counted.
        Session s(work, kCountingVfs);
        for (int run = 0; run < 3; ++run) {
            s.cadastro->dbCadastro.execSql(resetCodes);
            CalculationRequest request;
            request.interactive = false;
            request.selecionados = true;
            // The counters are zeroed before every run, so the sync figures below come from the
            // last run alone, while program keeps the fastest time.
            g_syncs = g_commitSyncs = g_otherLogSyncs = 0;
            const auto t0 = Clock::now();
            if (!CalculaTotalizadores(*s.ponto, request, nullptr))
                die("the batch calculation failed");
            program = std::min(program, secondsSince(t0));
            // Divides by the number of employees, taking one commit per employee, the same as the
            // bare run.
            syncsPerCommit = double(g_syncs) / kSmall.employees;
            logSyncsPerCommit = double(g_commitSyncs) / kSmall.employees;
            commitSyncs = g_commitSyncs;
            otherLogSyncs = g_otherLogSyncs;
        }
    }
    // The bare run: the same rows read and updated, one transaction per
    // employee, through the same journal (write-ahead log, exclusive, FULL).
    double bare = 1e30;
    int bareCommitSyncs = 0, bareOtherLogSyncs = 0;
    for (int run = 0; run < 3; ++run) {
        // The bare run goes through the same counting layer and then sets the journal named in the
        // comment above.
        SqlConnection c(work + "Tabelas/Ponto.DAT", SqlConnection::Mode::ReadWrite, kCountingVfs);
        c.exec("PRAGMA locking_mode=EXCLUSIVE; PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL");
        c.exec(resetCodes);
        SqlStatement read(c, "SELECT rowid, HoraPonto1, HoraPonto2, HoraPonto3, HoraPonto4, CodTotalizador1"
                             " FROM Ponto WHERE Cracha = ? AND DtPonto BETWEEN ? AND ? ORDER BY DtPonto");
        SqlStatement write(c, "UPDATE Ponto SET CodTotalizador1 = ?, CodTotalizador2 = ?, CodTotalizador3 = ?,"
                              " CodTotalizador4 = ?, ValorTotalizador1 = ? WHERE rowid = ?");
        g_syncs = g_commitSyncs = g_otherLogSyncs = 0;
        const auto t0 = Clock::now();
        for (int e = 1; e <= kSmall.employees; ++e) {
            c.exec("BEGIN");
            read.reset();
            read.bind(1, double(e));
            read.bind(2, kMonthStart);
            read.bind(3, kMonthEnd);
            while (read.step()) {
                // Sunday rows with code 4 are left as they are, as the reset keeps them.
                if (read.int64(5) == 4)
                    continue;
                // Lateness is the first punch minus 08:00; a row without a first punch gets code
                // 2, a positive lateness code 1 with its value stored, otherwise code 0 with a
                // null value.
                const double late = read.isNull(1) ? 0 : read.real(1) - ParseClock("08:00");
                write.reset();
                const int code = read.isNull(1) ? 2 : late > 0 ? 1 : 0;
                for (int i = 1; i <= 4; ++i)
                    write.bind(i, code);
                write.bind(5, late > 0 ? QVariant(late) : QVariant());
                write.bind(6, read.int64(0));
                write.step();
            }
            // The read statement is reset before COMMIT, so no statement is still running when the
            // transaction ends.
            read.reset();
            c.exec("COMMIT");
        }
        bare = std::min(bare, secondsSince(t0));
        bareCommitSyncs = g_commitSyncs;
        bareOtherLogSyncs = g_otherLogSyncs;
    }
    line("batch calculation, 1,000 x 31", program * 1000, "ms", bare * 1000,
         "bare read + update, same journal, per employee", 1.5);
    // Commit syncs per employee against a fixed limit of 1.0: at most one log sync for each
    // employee's commit.
    line("batch calculation: commit syncs per employee commit", logSyncsPerCommit, "  ", 1.0, "the limit", 1.0);
    std::printf("%-58s %9.2f    (checkpoints included)\n", "batch calculation: all data syncs per employee commit",
                syncsPerCommit);
    std::printf("%-58s %9d    (and %d log syncs of checkpoints; bare run: %d and %d)\n",
                "batch calculation: commit syncs of the logs, 1,000 employees", commitSyncs, otherLogSyncs,
                bareCommitSyncs, bareOtherLogSyncs);
}

// Builds the 300 x 365 import file once and reuses it on later runs, since it is kept under kRoot.
QString importFile()
{
    const QString path = kRoot + "import_300x365.json";
    if (QFileInfo::exists(path))
        return path;
    QJsonObject tables;
    tables["TabelaHorario"] = QJsonArray{QJsonObject{{"CodTabHor", 1}, {"Descricao", "Comercial"},
                                                     {"TolAntEnt", "00:10"}, {"TolApoEnt", "00:10"},
                                                     {"TolAntSai", "00:10"}, {"TolApoSai", "00:10"},
                                                     {"DataCriacao", "01/01/2024 00:00"},
                                                     {"Automatico_Almoco", false}, {"Automatico_Extra", false}}};
    QJsonArray week, employees, assignments, days;
    for (int dia = 1; dia <= 7; ++dia) {
        // The same week as generate writes: day 1 is DSR with no times, days 2 to 6 get both
        // pairs, day 7 only the morning pair.
        QJsonObject row{{"CodTabHor", 1}, {"DiaSemana", dia}, {"DSR", dia == 1}, {"DUNT", false}};
        if (dia >= 2) {
            row["Entrada1"] = "08:00";
            row["Saida1"] = "12:00";
            if (dia <= 6) {
                row["Entrada2"] = "13:00";
                row["Saida2"] = "18:00";
            }
        }
        week.append(row);
    }
    tables["ConfiguracaoSemana"] = week;
    // 300 employees x 365 days gives 109,500 rows in Ponto; a missing punch is left out of its row
    // instead of written as null.
    for (int e = 1; e <= 300; ++e) {
        employees.append(QJsonObject{{"Cracha", e}, {"Nome", personName(e)}, {"CodEmpresa", 1},
                                     {"DtAdmissao", "02/01/2020"}});
        assignments.append(QJsonObject{{"Cracha", e}, {"CodTabHor", 1}, {"DataInicial", "01/01/2024"}});
        for (int d = 0; d < 365; ++d) {
            const QDate day = QDate(2025, 1, 1).addDays(d);
            QJsonObject row{{"Cracha", e}, {"DtPonto", DateText(day)}};
            const auto p = punches(e, day);
            for (int i = 0; i < 4; ++i)
                if (p[size_t(i)])
                    row[QString("HoraPonto%1").arg(i + 1)] = ClockText(*p[size_t(i)]);
            days.append(row);
        }
    }
    tables["Funcionario"] = employees;
    tables["AgendamentoTabela"] = assignments;
    tables["Ponto"] = days;
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(QJsonDocument(tables).toJson(QJsonDocument::Compact)) < 0)
        die("cannot write " + path);
    return path;
}

void importAgainstBareInserts()
{
    const QString json = importFile();
    const QString empty = kRoot + "empty/";
    // The empty tables are made once and kept; each run copies them, so every import starts from
    // empty tables.
    if (!QFileInfo::exists(empty + "Ponto.DAT")) {
        QDir().mkpath(empty);
        MakeAllTables(empty, false, false);
    }
    const FolderSpec target{"import", 300, QDate(2025, 1, 1), 365};
    QDir().mkpath(target.programFolder());
    QFile::remove(target.programFolder() + "VymarII.ini");
    // The import folder uses the small folder's settings file, removed first because QFile::copy
    // does not overwrite.
    QFile::copy(kSmall.programFolder() + "VymarII.ini", target.programFolder() + "VymarII.ini");
    double program = 1e30;
    for (int run = 0; run < 2; ++run) {
        copyFolder(empty, target.tables());
        // --yes is passed with the import; the fastest of the two runs is kept.
        program = std::min(program, runCli(target, {"--yes", "import", json}).seconds);
    }
    double bare = 1e30;
    for (int run = 0; run < 2; ++run) {
        copyFolder(empty, target.tables());
        const auto t0 = Clock::now();
        QFile in(json);
        in.open(QIODevice::ReadOnly);
        // Reading and parsing the file fall inside the timed span, as they do in the child run.
        const QJsonObject doc = QJsonDocument::fromJson(in.readAll()).object();
        {
            // The bare inserts fill Funcionario and Ponto, each in its own single transaction.
            SqlConnection c(target.tables() + "Funcionario.DAT", SqlConnection::Mode::ReadWrite);
            c.exec("BEGIN");
            SqlStatement s(c, "INSERT INTO Funcionario (Cracha, Nome, CodEmpresa, DtAdmissao) VALUES (?,?,?,?)");
            for (const QJsonValue &v : doc["Funcionario"].toArray()) {
                const QJsonObject o = v.toObject();
                s.reset();
                s.bind(1, o["Cracha"].toDouble());
                s.bind(2, o["Nome"].toString());
                s.bind(3, o["CodEmpresa"].toInt());
                s.bind(4, ValueToDate(ParseDate(o["DtAdmissao"].toString())));
                s.step();
            }
            c.exec("COMMIT");
        }
        {
            SqlConnection c(target.tables() + "Ponto.DAT", SqlConnection::Mode::ReadWrite);
            c.exec("BEGIN");
            SqlStatement s(c, "INSERT INTO Ponto (Cracha, DtPonto, HoraPonto1, HoraPonto2, HoraPonto3, HoraPonto4)"
                              " VALUES (?,?,?,?,?,?)");
            for (const QJsonValue &v : doc["Ponto"].toArray()) {
                const QJsonObject o = v.toObject();
                s.reset();
                s.bind(1, o["Cracha"].toDouble());
                s.bind(2, ValueToDate(ParseDate(o["DtPonto"].toString())));
                for (int i = 1; i <= 4; ++i) {
                    const QJsonValue t = o[QString("HoraPonto%1").arg(i)];
                    // A missing punch reads as a non-string JSON value and is bound as null.
                    s.bind(2 + i, t.isString() ? QVariant(ParseClock(t.toString())) : QVariant());
                }
                s.step();
            }
            c.exec("COMMIT");
        }
        bare = std::min(bare, secondsSince(t0));
    }
    line("import, 300 employees x 365 days", program * 1000, "ms", bare * 1000,
         "bare: parse the file + insert in one transaction", 3.0);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // A fixed clock at 09:00 of kToday, matching the --today given to every child process.
    FixedClock clock(QDateTime(kToday, QTime(9, 0)));
    setClock(&clock);
    ScriptedMessageService messages;
    QDir().mkpath(kRoot);
    // Both folders are generated, or reused if their stamps match, before any figure is taken.
    generate(kSmall);
    generate(kLarge);
    // An optional first argument picks one group: cli, session, calc, totals or import; with no
    // argument all of them run.
    const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    auto wanted = [&](const char *name) { return only.isEmpty() || only == name; };
    std::printf("%-58s %12s | %-44s %12s |\n", "figure", "", "bare baseline (same run)", "");
    if (wanted("cli"))
        cardAgainstStart();
    if (wanted("session"))
        startRecalcAndSearch();
    if (wanted("calc"))
        batchCalculation();
    if (wanted("totals"))
        totalsAgainstAggregate();
    if (wanted("import"))
        importAgainstBareInserts();
    // The clock and the folder override are cleared before return, since clock is a local that is
    // destroyed when main ends.
    setProgramFolderOverride({});
    setClock(nullptr);
    return 0;
}
