// From collected punches to day records: the working day of a punch, the
// employee of an identifier, double punches, the six slots, days already
// holding punches, the contract dates, the CRC option, transferring at most
// once, and the recalculation of the changed days.
#include "support/CollectionWorld.h"

using namespace afdtest;

namespace {

const QString kCpfDia = "12345678909";     // employee 1, day schedule
const QString kCpfNoite = "98765432100";   // employee 2, night schedule

// 2025-10-06 is a Monday; 10 and 11 are a Friday and a Saturday.
const QDate kSeg(2025, 10, 6);
const QDate kTer(2025, 10, 7);
const QDate kSex(2025, 10, 10);
const QDate kSab(2025, 10, 11);

// cpf points into the dia or noite byte arrays, which must outlive the cases built from them.
struct Punch {
    const char *cpf;
    const char *date;
    const char *time;
};

struct DayCase {
    const char *name;
    std::vector<Punch> punches;
    QStringList typedBefore;                     // employee 1 on kSeg, typed by hand first
    std::vector<std::pair<QDate, QString>> expected;   // employee of the first punch
    std::vector<std::pair<PunchDestination, int>> left;   // what the run left in the store, by situation
};

// Counts outcomes per destination.
void addLeft(std::map<PunchDestination, int> &counts, const PunchOutcome &o) { ++counts[o.destino]; }

} // namespace

TEST(AfdTransferTest, DaysTakeTheirPunchesByTheTransferRules)
{
    const QByteArray dia = kCpfDia.toLatin1(), noite = kCpfNoite.toLatin1();
    // Cases with the six-slot rules. A punch one minute after another (07:58 then 07:59) is
    // Desconsiderada, and a seventh punch is Excedente. A typed day takes punches only after its
    // last filled slot; when one would land before the typed ones, both of that day's punches go
    // to DiaOcupado.
    const std::vector<DayCase> cases = {
        {"a day shift's four punches",
         {{dia, "2025-10-06", "07:58"}, {dia, "2025-10-06", "12:02"}, {dia, "2025-10-06", "12:59"}, {dia, "2025-10-06", "18:01"}},
         {},
         {{kSeg, "07:58 12:02 12:59 18:01"}},
         {}},
        {"overtime until 23:30 stays on its day",
         {{dia, "2025-10-06", "08:00"}, {dia, "2025-10-06", "12:00"}, {dia, "2025-10-06", "13:00"}, {dia, "2025-10-06", "23:30"}},
         {},
         {{kSeg, "08:00 12:00 13:00 23:30"}, {kTer, ""}},
         {}},
        {"a night shift keeps its morning exit across midnight",
         {{noite, "2025-10-06", "21:55"}, {noite, "2025-10-07", "02:00"}, {noite, "2025-10-07", "03:00"}, {noite, "2025-10-07", "06:03"},
          {noite, "2025-10-07", "21:58"}},
         {},
         {{kSeg, "21:55 02:00 03:00 06:03"}, {kTer, "21:58"}},
         {}},
        {"a rest day after a night shift leaves the exit on the Friday",
         {{noite, "2025-10-10", "21:58"}, {noite, "2025-10-11", "06:03"}},
         {},
         {{kSex, "21:58 06:03"}, {kSab, "no record"}},
         {}},
        {"a double punch is kept in the store only",
         {{dia, "2025-10-06", "07:58"}, {dia, "2025-10-06", "07:59"}, {dia, "2025-10-06", "12:00"}},
         {},
         {{kSeg, "07:58 12:00"}},
         {{PunchDestination::Desconsiderada, 1}}},
        {"a seventh punch stays in the store",
         {{dia, "2025-10-06", "08:00"}, {dia, "2025-10-06", "10:00"}, {dia, "2025-10-06", "10:15"}, {dia, "2025-10-06", "12:00"},
          {dia, "2025-10-06", "13:00"}, {dia, "2025-10-06", "17:00"}, {dia, "2025-10-06", "18:00"}},
         {},
         {{kSeg, "08:00 10:00 10:15 12:00 13:00 17:00"}},
         {{PunchDestination::Excedente, 1}}},
        {"a typed day takes later punches after its last one",
         {{dia, "2025-10-06", "13:00"}, {dia, "2025-10-06", "18:00"}},
         {"08:00", "12:00"},
         {{kSeg, "08:00 12:00 13:00 18:00"}},
         {}},
        {"a typed day is never rearranged",
         {{dia, "2025-10-06", "07:00"}, {dia, "2025-10-06", "13:00"}},
         {"08:00", "12:00"},
         {{kSeg, "08:00 12:00"}},
         {{PunchDestination::DiaOcupado, 2}}},
        {"a typed day keeps its holes: new punches go after the last filled slot",
         {{dia, "2025-10-06", "18:00"}},
         {"08:00", "", "13:00"},
         {{kSeg, "08:00 -- 13:00 18:00"}},
         {}},
        {"an identifier of nobody waits",
         {{"11122233396", "2025-10-06", "08:00"}},
         {},
         {},
         {{PunchDestination::SemFuncionario, 1}}},
    };
    for (const DayCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh world per case keeps stores and days from leaking between cases.
        CollectionWorld w;
        // Badge 1 holds the day CPF and badge 2 the night CPF; day() looks days up by the same
        // badge number.
        w.employee(1, 1, kCpfDia);
        w.employee(2, 2, kCpfNoite);
        w.start();
        if (!c.typedBefore.isEmpty())
            w.typeDay(1, kSeg, c.typedBefore);
        AfdBuilder b;
        std::vector<QByteArray> lines = {b.header()};
        int nsr = 1;
        for (const Punch &p : c.punches)
            lines.push_back(b.punch(++nsr, p.date, p.time, b.id(p.cpf)));
        TransferOptions noCalc;
        // With recalculation off, only the day slots are compared.
        noCalc.calcularAposImportar = false;
        const AfdImportSummary s = w.import({w.file(lines)}, noCalc);
        // Comparing a const char* with a QByteArray compares contents, so this picks badge 2 only
        // when the first punch uses the night CPF.
        const double cracha = c.punches.front().cpf == noite ? 2 : 1;
        for (const auto &[d, punches] : c.expected)
            EXPECT_EQ(w.day(cracha, d), punches) << qPrintable(d.toString("dd/MM"));
        std::map<PunchDestination, int> left;
        for (const PunchOutcome &o : s.transferencia.naoTransferidas)
            addLeft(left, o);
        // std::map iterates in key order, so each case's expected left list must follow the
        // PunchDestination order.
        const std::vector<std::pair<PunchDestination, int>> judged(left.begin(), left.end());
        EXPECT_EQ(judged, c.left);
    }
}

TEST(AfdTransferTest, EmployeesByPisAndPrefixesAndTheirContractDates)
{
    CollectionWorld w;
    w.employee(1, 1, kCpfDia);
    // Badge 3 has only a punctuated PIS and a contract from 7 to 20 October, so the punches of 6
    // and 21 October fall outside it.
    w.employee(3, 1, {}, "120.12345.67-2", QDate(2025, 10, 7), QDate(2025, 10, 20));
    w.start();
    AfdBuilder b;
    b.variant = AfdVariant::V1510;
    const std::vector<QByteArray> lines = {
        b.header(),
        b.punch(2, "2025-10-06", "08:00", "0" + kPis),          // before the admission
        b.punch(3, "2025-10-07", "08:00", "0" + kPis),
        b.punch(4, "2025-10-21", "08:00", "0" + kPis),          // after the dismissal
        b.punch(5, "2025-10-08", "08:05", "9" + kCpfDia.toLatin1()),       // "9" + CPF
        b.punch(6, "2025-10-08", "12:00", "8" + kCpfDia.left(10).toLatin1() + "0"),   // "8" + ten CPF digits
    };
    const AfdImportSummary s = w.import({w.file(lines)});
    EXPECT_EQ(w.day(3, QDate(2025, 10, 6)), "no record");
    // The punch written with bare PIS digits reaches badge 3, whose PIS is stored punctuated.
    EXPECT_EQ(w.day(3, QDate(2025, 10, 7)), "08:00");
    EXPECT_EQ(w.day(3, QDate(2025, 10, 21)), "no record");
    EXPECT_EQ(w.day(1, QDate(2025, 10, 8)), "08:05 12:00");
    // Two punches fall outside the contract and three are transferred: 7 October for badge 3 and
    // both 8 October punches for badge 1.
    EXPECT_EQ(s.transferencia.foraContrato, 2);
    EXPECT_EQ(s.transferencia.transferidas, 3);
}

TEST(AfdTransferTest, PendingIdentifiersGoOnceTheEmployeeHasTheNumber)
{
    CollectionWorld w;
    // Badge 1 starts with no CPF, so both punches must wait as pending.
    w.employee(1, 1, {});
    w.start();
    AfdBuilder b;
    const std::vector<QByteArray> lines = {b.header(), b.employee(2, b.id(kCpfDia.toLatin1()), "JOSE DE SOUZA"),
                                           b.punch(3, "2025-10-06", "08:00", b.id(kCpfDia.toLatin1())),
                                           b.punch(4, "2025-10-07", "12:00", b.id(kCpfDia.toLatin1()))};
    const AfdImportSummary s = w.import({w.file(lines)});
    EXPECT_EQ(s.transferencia.semFuncionario, 2);
    // Pending punches are grouped by identifier: one entry with the name from the type 5 line, the
    // punch count, and the first and last dates.
    const std::vector<PendingIdentifier> pending = w.store->pending();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].identificador, kCpfDia);
    EXPECT_EQ(pending[0].nome, "JOSE DE SOUZA");
    EXPECT_EQ(pending[0].marcacoes, 2);
    EXPECT_EQ(pending[0].primeira, kSeg);
    EXPECT_EQ(pending[0].ultima, kTer);

    // Writes the CPF straight into the employee table. A transfer run without any import then
    // picks up the waiting punches.
    Cursor f(w.data.dm().dbCadastro, "tbTesteFuncionario", "Funcionario");
    f.open();
    ASSERT_TRUE(f.locate("Cracha", {1.0}));
    f.edit();
    f["CPF"].setAsString(kCpfDia);
    f.post();
    const TransferSummary t = TransfereMarcacoes(*w.ponto, *w.store, {});
    EXPECT_EQ(t.transferidas, 2);
    EXPECT_EQ(w.day(1, kSeg), "08:00");
    EXPECT_TRUE(w.store->pending().empty());
}

TEST(AfdTransferTest, APunchIsTransferredOnceAndTheDaysAreRecalculated)
{
    CollectionWorld w;
    w.employee(1, 1, kCpfDia);
    w.start();
    AfdBuilder b;
    const QByteArray id = b.id(kCpfDia.toLatin1());
    const QString path = w.file({b.header(), b.punch(2, "2025-10-06", "08:15", id), b.punch(3, "2025-10-06", "12:00", id),
                                 b.punch(4, "2025-10-06", "13:00", id), b.punch(5, "2025-10-06", "18:00", id)});
    // The default options also recalculate the changed days after transferring.
    AfdImportSummary s = w.import({path});
    EXPECT_EQ(s.transferencia.transferidas, 4);
    EXPECT_EQ(w.day(1, kSeg), "08:15 12:00 13:00 18:00");
    // "Calcular após importar": the 15 minutes past the tolerance are marked missing at once.
    {
        Cursor c(w.data.dm().dbCadastro, "tbTesteDia", "Ponto");
        c.open();
        ASSERT_TRUE(c.locate("Cracha;DtPonto", {1.0, kSeg}));
        EXPECT_EQ(c["CodTotalizador1"].asInteger(), 2);
        EXPECT_EQ(ClockText(c["ValorTotalizador1"].asFloat()), "00:15");
    }

    // The clerk deletes the 13:00 punch by hand; the same file again brings nothing back.
    w.typeDay(1, kSeg, {"08:15", "12:00", "", "18:00"});
    s = w.import({path});
    // total() sums the given member over all file results.
    EXPECT_EQ(s.total(&AfdFileResult::jaImportadas), 4);
    EXPECT_EQ(s.total(&AfdFileResult::novas), 0);
    EXPECT_EQ(s.transferencia.transferidas, 0);
    EXPECT_EQ(w.day(1, kSeg), "08:15 12:00 -- 18:00");
}

// A cancel during the transfer stops between two employees: the days
// written by then are kept, recorded as transferred and recalculated; the
// next transfer takes the rest.
TEST(AfdTransferTest, ATransferCancelledBetweenEmployeesKeepsWhatItWrote)
{
    CollectionWorld w;
    w.employee(1, 1, kCpfDia);
    w.employee(2, 1, kCpfNoite);
    w.start();
    AfdBuilder b;
    std::vector<QByteArray> lines = {b.header()};
    int nsr = 1;
    for (const QString &cpf : {kCpfDia, kCpfNoite})
        for (const char *t : {"08:15", "12:00", "13:00", "18:00"})
            lines.push_back(b.punch(++nsr, "2025-10-06", t, b.id(cpf.toLatin1())));
    // The callback returns false, which cancels, only once the percent reaches 70 during a step
    // whose text starts with "Transferindo". Reading and earlier transfer progress go on.
    const AfdImportSummary read = ImportaArquivosAfd(*w.ponto, *w.store, {w.file(lines)}, {},
                                                     [](int percent, const QString &step) {
                                                         return percent < 70 || !step.startsWith("Transferindo");
                                                     });
    EXPECT_TRUE(read.cancelado);
    // Badge 1's four punches are written and counted before the cancel.
    EXPECT_EQ(read.transferencia.transferidas, 4);
    EXPECT_EQ(w.day(1, kSeg), "08:15 12:00 13:00 18:00");
    EXPECT_EQ(w.day(2, kSeg), "no record");   // never reached
    {
        Cursor c(w.data.dm().dbCadastro, "tbTesteDia", "Ponto");
        c.open();
        ASSERT_TRUE(c.locate("Cracha;DtPonto", {1.0, kSeg}));
        EXPECT_EQ(c["CodTotalizador1"].asInteger(), 2);   // recalculated: 15 minutes late
    }
    // The store keeps badge 2's four punches as Aguardando and badge 1's four as Transferida.
    EXPECT_EQ(w.store->countsByDestination(),
              (std::vector<std::pair<PunchDestination, int>>{{PunchDestination::Aguardando, 4},
                                                             {PunchDestination::Transferida, 4}}));

    // A plain transfer finishes the rest, and diaOcupado 0 shows that badge 2's day was untouched
    // by the cancelled run.
    const TransferSummary rest = TransfereMarcacoes(*w.ponto, *w.store, {});
    EXPECT_FALSE(rest.cancelado);
    EXPECT_EQ(rest.transferidas, 4);
    EXPECT_EQ(rest.diaOcupado, 0);
    EXPECT_EQ(w.day(2, kSeg), "08:15 12:00 13:00 18:00");
}

TEST(AfdTransferTest, ABadCrcIsTransferredOnlyWhenAccepted)
{
    CollectionWorld w;
    w.employee(1, 1, kCpfDia);
    w.start();
    AfdBuilder b;
    QByteArray bad = b.punch(3, "2025-10-06", "12:00", b.id(kCpfDia.toLatin1()));
    // Overwrites the four CRC digits at offset 46 with "0000", so the punch's CRC is invalid.
    bad.replace(46, 4, "0000");
    const QString path = w.file({b.header(), b.punch(2, "2025-10-06", "08:00", b.id(kCpfDia.toLatin1())), bad});
    TransferOptions options;
    options.calcularAposImportar = false;
    AfdImportSummary s = w.import({path}, options);
    // By default the bad-CRC punch stays in the store and is counted in crcInvalido.
    EXPECT_EQ(w.day(1, kSeg), "08:00");
    EXPECT_EQ(s.transferencia.crcInvalido, 1);
    options.aceitarCrcInvalido = true;
    // The same punch is taken once a new transfer run accepts invalid CRCs.
    const TransferSummary t = TransfereMarcacoes(*w.ponto, *w.store, options);
    EXPECT_EQ(t.transferidas, 1);
    EXPECT_EQ(w.day(1, kSeg), "08:00 12:00");
}

TEST(AfdTransferTest, TheWorkingDayFollowsTheTurnoverBeforeTheFirstEntry)
{
    // Entries: Monday 22:00, Tuesday 02:00 (turnover Monday 22:00), then
    // no entry for the rest of the week.
    const FirstEntry entries = [](const QDate &d) -> std::optional<int> {
        if (d == kSeg)
            return 22 * 60;
        if (d == kTer)
            return 2 * 60;
        return std::nullopt;
    };
    struct Case {
        QDate date;
        const char *time;
        QDate expected;
    };
    // The expected dates show a turnover four hours before each first entry: Monday's 22:00 gives
    // 18:00 and Tuesday's 02:00 gives Monday 22:00. Wednesday has no entry and reuses Tuesday's
    // time of day.
    const Case cases[] = {
        {kSeg, "17:59", kSeg.addDays(-1)},    // before Monday's turnover 18:00; Sunday has none: 00:00
        {kSeg, "18:00", kSeg},
        {kSeg, "21:59", kSeg},
        {kSeg, "22:00", kTer},                // Tuesday's turnover is Monday 22:00
        {kTer, "21:59", kTer},                // Wednesday takes Tuesday's turnover, two hours before the day
        {kTer, "22:00", kTer.addDays(1)},
        {kTer.addDays(1), "21:59", kTer.addDays(1)},
        {QDate(2025, 10, 20), "00:00", QDate(2025, 10, 20)},   // more than seven days on: midnight
    };
    for (const Case &c : cases) {
        const QTime t = QTime::fromString(c.time, "hh:mm");
        // WallMinutes takes a date and the minutes since midnight; 17:59 gives 1079.
        EXPECT_EQ(WorkingDayOf(WallMinutes(c.date, t.hour() * 60 + t.minute()), entries), c.expected)
            << qPrintable(c.date.toString("dd/MM ") + c.time);
    }
}

TEST(AfdTransferTest, ACancelledImportKeepsWhatItReadAndTheNextOneTakesTheRest)
{
    CollectionWorld w;
    w.employee(1, 1, kCpfDia);
    w.start();
    AfdBuilder b;
    // Nobody holds this CPF: the transfer only lists the punches as pending.
    const QByteArray id = b.id(kCpfNoite.toLatin1());
    std::vector<QByteArray> lines = {b.header()};
    int nsr = 1;
    const char *times[] = {"08:00", "12:00", "13:00", "18:00"};
    // A long file of many days, streamed in blocks: the progress moves before the end.
    for (QDate d(2020, 1, 1); lines.size() < 20000; d = d.addDays(1))
        for (const char *t : times)
            lines.push_back(b.punch(++nsr, d.toString(Qt::ISODate).toLatin1(), t, id));
    const QString path = w.file(lines);

    AfdImportOptions options;
    options.transfer.calcularAposImportar = false;
    std::vector<int> seen;
    // Cancels at the first report of 30 percent or more; seen records every percent reported up to
    // then.
    const AfdImportSummary cancelled = ImportaArquivosAfd(*w.ponto, *w.store, {path}, options, [&](int percent, const QString &) {
        seen.push_back(percent);
        return percent < 30;
    });
    EXPECT_TRUE(cancelled.cancelado);
    // More than three reports before the cancel show that progress moves while the file is still
    // being read.
    EXPECT_GT(seen.size(), 3u);
    const int kept = cancelled.total(&AfdFileResult::registros);
    EXPECT_GT(kept, 0);
    // kept counts the stored punch records and never the header, so the whole file holds
    // lines.size() - 1 of them.
    EXPECT_LT(kept, int(lines.size()) - 1);
    EXPECT_EQ(w.store->recordCount(), kept);
    EXPECT_EQ(cancelled.transferencia.semFuncionario, 0);   // the transfer did not start

    const AfdImportSummary rest = w.import({path}, options.transfer);
    EXPECT_FALSE(rest.cancelado);
    EXPECT_EQ(rest.total(&AfdFileResult::jaImportadas), kept);
    // The punches stored by the cancelled run count as jaImportadas and the rest as novas;
    // together they make the 20000 punches.
    EXPECT_EQ(rest.total(&AfdFileResult::novas), int(lines.size()) - 1 - kept);
    EXPECT_EQ(w.store->recordCount(), qint64(lines.size()) - 1);
}
