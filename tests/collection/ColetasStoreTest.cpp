// The collection store "Coletas.QCL": created when first opened, records kept
// once by (REP, employer, NSR), conflicts kept and reported, a damaged or
// older file checked and repaired, and the name it takes around a table check.
#include "collection/ColetasStore.h"
#include "support/AfdBuilder.h"
#include "support/TempFolder.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace afdtest;

namespace {

struct Read {
    std::vector<AfdRecord> records;
    QString rep;
};

Read parse(const std::vector<QByteArray> &lines)
{
    Read out;
    AfdParser parser;
    parser.onRecord = [&](const AfdRecord &r) {
        out.records.push_back(r);
        out.rep = ColetasStore::repIdentity(parser.currentSegment().cabecalho, parser.currentSegment().variante);
    };
    for (const QByteArray &l : lines)
        parser.addLine(l);
    parser.finish();
    return out;
}

std::vector<ColetasStore::AddResult> store(ColetasStore &s, const Read &read, const QString &file = "afd.txt")
{
    std::vector<ColetasStore::AddResult> out;
    s.begin();
    for (const AfdRecord &r : read.records)
        out.push_back(s.add(r, read.rep, file, QDateTime(QDate(2025, 11, 3), QTime(9, 0))));
    s.commit();
    return out;
}

using R = ColetasStore::AddResult;

} // namespace

TEST(ColetasStoreTest, KeepsEachRecordOnceAndTheSameKeyWithOtherContentAsAConflict)
{
    TempFolder folder;
    AfdBuilder b;
    const std::vector<QByteArray> first = {b.header(), b.employee(1, b.id(kCpf), "MARIA DA SILVA"),
                                           b.punch(2, "2025-10-01", "07:58", b.id(kCpf)),
                                           b.punch(3, "2025-10-01", "12:02", b.id(kCpf))};
    {
        ColetasStore s(folder.path());
        EXPECT_TRUE(QFile::exists(folder.file("Coletas.QCL")));
        EXPECT_EQ(store(s, parse(first)), (std::vector<R>{R::Nova, R::Nova, R::Nova}));
    }
    // A later export of the same clock: the old records again, one new, and
    // NSR 3 rewritten with another time (a clock whose memory was reset).
    const std::vector<QByteArray> second = {b.header(), b.employee(1, b.id(kCpf), "MARIA DA SILVA"),
                                            b.punch(2, "2025-10-01", "07:58", b.id(kCpf)),
                                            b.punch(3, "2025-10-02", "08:01", b.id(kCpf)),
                                            b.punch(4, "2025-10-01", "18:00", b.id(kCpf))};
    ColetasStore s(folder.path());
    EXPECT_FALSE(s.repaired());
    EXPECT_EQ(store(s, parse(second)), (std::vector<R>{R::JaImportada, R::JaImportada, R::Conflito, R::Nova}));
    EXPECT_EQ(s.recordCount(), 5);
    // The conflicting record is kept aside, never transferred; the first one stands.
    std::vector<QString> times;
    for (const StoredPunch &p : s.punches())
        times.push_back(p.dataHora.toString("dd/MM hh:mm"));
    EXPECT_EQ(times, (std::vector<QString>{"01/10 07:58", "01/10 12:02", "01/10 18:00"}));
    EXPECT_EQ(s.countsByDestination(),
              (std::vector<std::pair<PunchDestination, int>>{{PunchDestination::Aguardando, 3},
                                                             {PunchDestination::Conflito, 1}}));

    // Another clock (another serial) may use the same NSR.
    AfdBuilder other;
    std::vector<QByteArray> otherLines = {other.header(), other.punch(2, "2025-10-01", "07:58", other.id(kCpf))};
    otherLines[0].replace(189, 17, "00004000010099999");
    otherLines[0] = otherLines[0].left(298) + QByteArray::number(afdCrc16(AfdCrcAlgorithm::Modbus, otherLines[0].left(298)), 16)
                                                  .toUpper().rightJustified(4, '0');
    EXPECT_EQ(store(s, parse(otherLines)), (std::vector<R>{R::Nova}));
}

TEST(ColetasStoreTest, ADamagedStoreIsRepairedAndAnOlderOneGainsItsColumns)
{
    TempFolder folder;
    {
        QFile f(folder.file("Coletas.QCL"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(8192, 'x'));
    }
    {
        ColetasStore s(folder.path());
        EXPECT_TRUE(s.repaired());
        EXPECT_TRUE(QFile::exists(folder.file("Coletas.QCL.damaged")));
        EXPECT_EQ(s.recordCount(), 0);
    }

    // A store written before the situation's slot existed.
    TempFolder older;
    {
        SqlConnection c(older.file("Coletas.QCL"), SqlConnection::Mode::ReadWriteCreate);
        c.exec("CREATE TABLE Destino (Registro INTEGER PRIMARY KEY, Situacao INTEGER NOT NULL DEFAULT 0, "
               "Cracha REAL, Dia TEXT)");
        c.exec("INSERT INTO Destino (Registro, Situacao) VALUES (7, 2)");
    }
    ColetasStore s(older.path());
    EXPECT_FALSE(s.repaired());
    s.begin();
    s.setOutcomes({{7, PunchDestination::Transferida, 5, QDate(2025, 10, 1), 3}});
    s.commit();
    const PunchOutcome o = s.outcome(7);
    EXPECT_EQ(o.destino, PunchDestination::Transferida);
    EXPECT_EQ(o.slot, 3);
}

TEST(ColetasStoreTest, AStoreLeftUnderItsCheckingNameTakesItsRestingName)
{
    TempFolder folder;
    {
        ColetasStore s(folder.path());
        AfdBuilder b;
        store(s, parse({b.header(), b.punch(2, "2025-10-01", "07:58", b.id(kCpf))}));
    }
    ASSERT_TRUE(QFile::rename(folder.file("Coletas.QCL"), folder.file("Coletas.DAT")));
    ColetasStore s(folder.path());
    EXPECT_TRUE(QFile::exists(folder.file("Coletas.QCL")));
    EXPECT_FALSE(QFile::exists(folder.file("Coletas.DAT")));
    EXPECT_EQ(s.recordCount(), 1);
}

// Inside a transaction the stored keys are read a run of NSRs at a time: a
// record far from the others, an NSR going back, the same key twice in one
// file, and a record rolled back are judged as one look-up each would judge them.
TEST(ColetasStoreTest, KeysAreJudgedTheSameFarApartGoingBackAndAfterARollback)
{
    TempFolder folder;
    AfdBuilder b;
    ColetasStore s(folder.path());
    const Read read = parse({b.header(), b.punch(2, "2025-10-01", "07:58", b.id(kCpf)),
                             b.punch(50002, "2025-10-01", "12:02", b.id(kCpf)),
                             b.punch(2, "2025-10-01", "13:00", b.id(kCpf)),
                             b.punch(50002, "2025-10-01", "12:02", b.id(kCpf)),
                             b.punch(3, "2025-10-01", "18:00", b.id(kCpf))});
    ASSERT_EQ(read.records.size(), 5u);
    EXPECT_EQ(store(s, read), (std::vector<R>{R::Nova, R::Nova, R::Conflito, R::JaImportada, R::Nova}));

    // Stored and rolled back: nothing of it is remembered.
    const Read later = parse({b.header(), b.punch(4, "2025-10-02", "07:58", b.id(kCpf))});
    const QDateTime now(QDate(2025, 11, 3), QTime(9, 0));
    s.begin();
    EXPECT_EQ(s.add(later.records[0], later.rep, "afd.txt", now), R::Nova);
    s.rollback();
    s.begin();
    EXPECT_EQ(s.add(later.records[0], later.rep, "afd.txt", now), R::Nova);
    EXPECT_EQ(s.add(read.records[1], read.rep, "afd.txt", now), R::JaImportada);
    s.commit();
    // Outside a transaction each record asks the file.
    EXPECT_EQ(s.add(later.records[0], later.rep, "afd.txt", now), R::JaImportada);
    EXPECT_EQ(s.compare(read.records[2], read.rep), R::JaImportada);
    EXPECT_EQ(s.recordCount(), 5);
}
