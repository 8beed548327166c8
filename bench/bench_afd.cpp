// The import of a time clock's AFD file: a generated 671 file of 1,000
// employees x 31 days x 4 punches (124,000 punch lines) read by
// "vymarii-cli afd import --no-calc" into the collection store and
// transferred into the day records, against a bare program of the same run
// that parses the same lines (CRC included), inserts them into an SQLite
// table and updates the same 31,000 day records' punch fields, one
// transaction per file. Then the same file imported a second time (every
// record already there) against the first import. Absolute times drift on
// a shared machine: the ratios are the figures that count, each side taking
// its best of three interleaved runs. The peak memory of the import is
// printed too.
//
// The folder is generated under /tmp/vymar_bench_afd (employees with their
// CPF, a schedule, the month's day records, as the program would have made
// them) and each run works on a copy. Build in Release and run build-release/bench_afd.
#include "CliProcess.h"
#include "collection/AfdParser.h"
#include "data/Schema.h"
#include "engine/Sqlite.h"
#include "support/AfdBuilder.h"
#include "time/clocktime.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>

#include <algorithm>
#include <cstdio>
#include <map>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kEmployees = 1000;
constexpr int kDays = 31;
const QDate kFirstDay(2025, 10, 1);
const QString kRoot = "/tmp/vymar_bench_afd/";

[[noreturn]] void die(const QString &message)
{
    std::fprintf(stderr, "bench_afd: %s\n", qPrintable(message));
    std::exit(1);
}

// A valid CPF for each employee: nine digits from the badge and their check digits.
QByteArray cpfOf(int employee)
{
    QByteArray d = QByteArray::number(100000000 + employee * 7919).right(9);
    for (int weight : {10, 11}) {
        int sum = 0;
        for (int i = 0; i < d.size(); ++i)
            sum += (d[i] - '0') * (weight - i);
        const int r = 11 - sum % 11;
        d += char('0' + (r > 9 ? 0 : r));
    }
    return d;
}

// The employee's four punches of a day, a few minutes apart from the others'.
std::array<QByteArray, 4> timesOf(int employee, int day)
{
    const int shift = (employee * 7 + day) % 11 - 5;
    std::array<QByteArray, 4> out;
    const int base[4] = {8 * 60, 12 * 60, 13 * 60, 18 * 60};
    for (int i = 0; i < 4; ++i) {
        const int m = base[i] + shift + i;
        out[size_t(i)] = QString("%1:%2").arg(m / 60, 2, 10, QChar('0')).arg(m % 60, 2, 10, QChar('0')).toLatin1();
    }
    return out;
}

void exec(SqlConnection &c, const QString &sql, const std::vector<QVariantList> &rows)
{
    SqlStatement s(c, sql);
    for (const QVariantList &row : rows) {
        s.reset();
        for (int i = 0; i < row.size(); ++i)
            s.bind(i + 1, row[i]);
        s.step();
    }
}

void generate()
{
    const QString tables = kRoot + "base/";
    if (QFile::exists(kRoot + "afd.txt") && QFile::exists(tables + "Ponto.DAT"))
        return;
    std::fprintf(stderr, "generating %s ...\n", qPrintable(kRoot));
    QDir(kRoot).removeRecursively();
    if (!QDir().mkpath(tables))
        die("cannot create " + tables);
    MakeAllTables(tables, false, false);
    const auto bulk = [&](const QString &table, const QString &sql, const std::vector<QVariantList> &rows) {
        SqlConnection c(tables + table + ".DAT", SqlConnection::Mode::ReadWrite);
        c.exec("PRAGMA synchronous=OFF; BEGIN");
        exec(c, sql, rows);
        c.exec("COMMIT");
    };
    const double tol = ParseClock("00:10");
    bulk("TabelaHorario",
         "INSERT INTO TabelaHorario (CodTabHor, Descricao, TolAntEnt, TolApoEnt, TolAntSai, TolApoSai, DataCriacao,"
         " Automatico_Almoco, Automatico_Extra) VALUES (?,?,?,?,?,?,?,?,?)",
         {{1, "Comercial", tol, tol, tol, tol, QDateTime(QDate(2024, 1, 1), QTime(0, 0)), false, false}});
    std::vector<QVariantList> week;
    for (int dia = 1; dia <= 7; ++dia) {
        QVariantList v = {1, dia};
        for (const char *t : {"08:00", "12:00", "13:00", "18:00"})
            v << (dia == 1 ? QVariant() : QVariant(ParseClock(t)));
        v << false << (dia == 1);
        week.push_back(v);
    }
    bulk("ConfiguracaoSemana",
         "INSERT INTO ConfiguracaoSemana (CodTabHor, DiaSemana, Entrada1, Saida1, Entrada2, Saida2, DUNT, DSR)"
         " VALUES (?,?,?,?,?,?,?,?)",
         week);
    std::vector<QVariantList> employees, schedules, days;
    for (int e = 1; e <= kEmployees; ++e) {
        employees.push_back({double(e), QString("Funcionário %1").arg(e), 1, QDate(2020, 1, 1), QString(cpfOf(e))});
        schedules.push_back({double(e), 1, QDate(2024, 1, 1)});
        for (int d = 0; d < kDays; ++d) {
            const QDate day = kFirstDay.addDays(d);
            const int code = day.dayOfWeek() == 7 ? 4 : 0;
            days.push_back({double(e), day, code, code, code, code});
        }
    }
    bulk("Funcionario", "INSERT INTO Funcionario (Cracha, Nome, CodEmpresa, DtAdmissao, CPF) VALUES (?,?,?,?,?)",
         employees);
    bulk("AgendamentoTabela", "INSERT INTO AgendamentoTabela (Cracha, CodTabHor, DataInicial) VALUES (?,?,?)", schedules);
    bulk("Ponto",
         "INSERT INTO Ponto (Cracha, DtPonto, CodTotalizador1, CodTotalizador2, CodTotalizador3, CodTotalizador4)"
         " VALUES (?,?,?,?,?,?)",
         days);

    // The clock writes its punches in time order, one NSR after the other.
    afdtest::AfdBuilder b;
    QFile afd(kRoot + "afd.txt");
    if (!afd.open(QIODevice::WriteOnly))
        die("cannot write " + afd.fileName());
    afd.write(b.header() + "\r\n");
    int nsr = 1;
    for (int d = 0; d < kDays; ++d) {
        const QByteArray date = kFirstDay.addDays(d).toString(Qt::ISODate).toLatin1();
        for (int slot = 0; slot < 4; ++slot)
            for (int e = 1; e <= kEmployees; ++e)
                afd.write(b.punch(++nsr, date, timesOf(e, d)[size_t(slot)], b.id(cpfOf(e))) + "\r\n");
    }
    afd.write(b.trailer({0, nsr - 1}) + "\r\n");
}

QString freshCopy(const QString &name)
{
    const QString to = kRoot + name + "/";
    QDir(to).removeRecursively();
    QDir().mkpath(to);
    for (const QString &f : QDir(kRoot + "base/").entryList(QDir::Files))
        if (!QFile::copy(kRoot + "base/" + f, to + f))
            die("cannot copy " + f);
    return to;
}

// The bare program: parse each punch line (NSR, date-time, CPF, CRC), insert
// it into a table, then update the day records' four punches.
qint64 bareImport(const QString &folder)
{
    QElapsedTimer t;
    t.start();
    QHash<QByteArray, double> badges;
    for (int e = 1; e <= kEmployees; ++e)
        badges.insert(cpfOf(e), e);
    QFile afd(kRoot + "afd.txt");
    if (!afd.open(QIODevice::ReadOnly))
        die("cannot read the AFD file");
    SqlConnection store(folder + "bare.db", SqlConnection::Mode::ReadWriteCreate);
    store.exec("CREATE TABLE Marcacao (NSR INTEGER PRIMARY KEY, DataHora TEXT, CPF TEXT, Linha BLOB)");
    store.exec("BEGIN");
    SqlStatement insert(store, "INSERT INTO Marcacao VALUES (?,?,?,?)");
    std::map<std::pair<double, QDate>, std::vector<double>> days;
    while (!afd.atEnd()) {
        const QByteArray line = afd.readLine().trimmed();
        if (line.size() != 50 || line[9] != '3')
            continue;
        if (afdCrc16(AfdCrcAlgorithm::Modbus, line.left(46)) != line.mid(46, 4).toUShort(nullptr, 16))
            continue;
        const QDate date(line.mid(10, 4).toInt(), line.mid(15, 2).toInt(), line.mid(18, 2).toInt());
        const double time = ClockValue(line.mid(21, 2).toInt(), line.mid(24, 2).toInt());
        const QByteArray cpf = line.mid(35, 11);
        insert.reset();
        insert.bind(1, line.left(9).toLongLong());
        insert.bind(2, QString::fromLatin1(line.mid(10, 19)));
        insert.bind(3, QString::fromLatin1(cpf));
        insert.bind(4, line);
        insert.step();
        days[{badges.value(cpf), date}].push_back(time);
    }
    store.exec("COMMIT");
    SqlConnection ponto(folder + "Ponto.DAT", SqlConnection::Mode::ReadWrite);
    ponto.exec("BEGIN");
    SqlStatement update(ponto, "UPDATE Ponto SET HoraPonto1 = ?, HoraPonto2 = ?, HoraPonto3 = ?, HoraPonto4 = ?"
                               " WHERE Cracha = ? AND DtPonto = ?");
    // The date bound as the table stores it (a day number): bound as a
    // text it would match no record and the run would update nothing.
    int updated = 0;
    for (const auto &[key, times] : days) {
        update.reset();
        for (int i = 0; i < 4; ++i)
            update.bind(i + 1, times[size_t(i)]);
        update.bind(5, key.first);
        update.bind(6, key.second);
        update.step();
        updated += ponto.changes();
    }
    ponto.exec("COMMIT");
    if (updated != kEmployees * kDays)
        die(QString("the bare run updated %1 day records instead of %2").arg(updated).arg(kEmployees * kDays));
    return t.elapsed();
}

// Day records holding four punches: both runs must have written every day.
int daysWithFourPunches(const QString &folder)
{
    SqlConnection ponto(folder + "Ponto.DAT", SqlConnection::Mode::ReadOnly);
    SqlStatement count(ponto, "SELECT count(*) FROM Ponto WHERE HoraPonto4 IS NOT NULL AND HoraPonto5 IS NULL");
    count.step();
    return int(count.int64(0));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    generate();
    QFile ini(kRoot + "VymarII.ini");
    if (!ini.open(QIODevice::WriteOnly) || ini.write("[Configs]\nFormVersion=0\n") < 0)
        die("cannot write the settings file");
    ini.close();

    // Each side is run three times, interleaved, and its best run counts:
    // another program on a shared machine only ever slows a run.
    constexpr int kRuns = 3;
    qint64 bare = 0, first = 0, second = 0;
    long peakKb = 0;
    for (int run = 0; run < kRuns; ++run) {
        const QString bareFolder = freshCopy("bare");
        const qint64 bareMs = bareImport(bareFolder);
        const QString folder = freshCopy("work");
        const QStringList args = {"--ini", ini.fileName(), "--data", folder, "--today", "03/11/2025", "afd", "import",
                                  kRoot + "afd.txt", "--no-calc"};
        const Run firstRun = runCli(args);
        const Run secondRun = runCli(args);
        if (firstRun.exitCode != 0 || secondRun.exitCode != 0)
            die(QString("the import ended with %1 / %2").arg(firstRun.exitCode).arg(secondRun.exitCode));
        for (const QString &f : {bareFolder, folder})
            if (daysWithFourPunches(f) != kEmployees * kDays)
                die(QString("%1 holds %2 days of four punches").arg(f).arg(daysWithFourPunches(f)));
        std::printf("  run %d: bare %lld ms, first import %lld ms, second import %lld ms\n", run + 1,
                     static_cast<long long>(bareMs), static_cast<long long>(firstRun.ms),
                     static_cast<long long>(secondRun.ms));
        bare = run == 0 ? bareMs : std::min(bare, bareMs);
        first = run == 0 ? firstRun.ms : std::min(first, firstRun.ms);
        second = run == 0 ? secondRun.ms : std::min(second, secondRun.ms);
        peakKb = std::max({peakKb, firstRun.peakKb, secondRun.peakKb});
    }

    std::printf("AFD file of %d employees x %d days x 4 punches (%d punch lines), best of %d runs\n", kEmployees,
                kDays, kEmployees * kDays * 4, kRuns);
    std::printf("  afd import (store and transfer) %8lld ms   bare parse+insert+update %8lld ms   ratio %.2f (target <= 3)\n",
                static_cast<long long>(first), static_cast<long long>(bare), double(first) / double(bare));
    std::printf("  second import (all already)     %8lld ms   first import             %8lld ms   ratio %.2f (target <= 0.5)\n",
                static_cast<long long>(second), static_cast<long long>(first), double(second) / double(first));
    std::printf("  peak memory of the import       %8ld KB\n", peakKb);
    return 0;
}
