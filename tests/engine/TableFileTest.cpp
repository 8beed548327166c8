/*
 * Tests TableFile, whose tables are SQLite database files, together with SqlConnection, Database
 * and Cursor. It covers creating and reading back definitions, rejecting non-table files,
 * restructuring, exclusive opens, passwords, folder and name lookup, salvaging damaged or
 * crash-interrupted files, and reusing kept prepared statements. pessoa() gives the three-field
 * definition used throughout, and fill() writes its three rows straight through SQL.
 * copyAsACrashLeavesIt produces the on-disk state that a crash leaves. The salvage tests damage
 * files through the SQLite page layout, the rollback journal and the write-ahead log.
 */
#include "engine/Cursor.h"
#include "engine/TableFile.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

#include <gtest/gtest.h>

namespace {

TableDefinition pessoa()
{
    TableDefinition d;
    d.attributes.description = "Pessoas";
    d.attributes.language = 1046;
    // The field numbers 1 to 3 are what restructure uses to match old data to new fields, as the
    // rename test shows.
    d.fields = {{1, "Codigo", FieldType::Integer, 0, true},
                {2, "Nome", FieldType::String, 20},
                {3, "Peso", FieldType::Float}};
    d.indexes = {{"", "Codigo", ixPrimary | ixUnique, 3}, {"inNome", "Nome", ixCaseInsensitive, 3}};
    return d;
}

void fill(const QString &path)
{
    SqlConnection c(path, SqlConnection::Mode::ReadWrite);
    // Rows go in out of Codigo order, and one weight is NULL. 'Álvaro' and 'alvaro' are what the
    // unique case-insensitive index test collides on.
    c.exec("INSERT INTO Pessoa VALUES (2, 'Bia', 61.5), (1, 'Álvaro', 80), (3, 'alvaro', NULL)");
}

// Writes into a live copy of the three-row table through `write`, then copies
// the file with its `sidecar` ("-journal" or "-wal") to `path` while the
// connection is still open: what a crash at that moment leaves on disk.
void copyAsACrashLeavesIt(const TempFolder &tmp, const QString &path, const QString &sidecar,
                          const std::function<void(SqlConnection &)> &write)
{
    const QString live = tmp.file("live/Pessoa.DAT");
    QDir().mkpath(tmp.file("live"));
    TableFile::create(live, pessoa());
    fill(live);
    SqlConnection c(live, SqlConnection::Mode::ReadWrite);
    write(c);
    // These ASSERTs return only from this helper, so the calling test keeps running after a
    // failure here.
    ASSERT_TRUE(QFile::exists(live + sidecar));
    ASSERT_TRUE(QFile::copy(live, path));
    ASSERT_TRUE(QFile::copy(live + sidecar, path + sidecar));
}

} // namespace

TEST(TableFileTest, CreateAndReadBack)
{
    TempFolder tmp;
    const QString path = tmp.file("Pessoa.DAT");
    TableFile::create(path, pessoa());
    EXPECT_THROW(TableFile::create(path, pessoa()), EngineError);
    TableFile f(path);
    EXPECT_EQ(f.tableName(), "Pessoa");
    EXPECT_EQ(f.definition().fields, pessoa().fields);
    EXPECT_EQ(f.definition().indexes, pessoa().indexes);
    EXPECT_EQ(f.definition().attributes, pessoa().attributes);
    EXPECT_EQ(TableFile::readVersion(path), "3.00");
    EXPECT_TRUE(f.integrityOk());
    // For a missing file, readVersion returns an empty string instead of throwing, unlike the
    // constructor.
    EXPECT_EQ(TableFile::readVersion(tmp.file("nada.DAT")), "");
    EXPECT_THROW(TableFile(tmp.file("nada.DAT")), EngineError);
}

TEST(TableFileTest, NotATableFileIsCorrupt)
{
    TempFolder tmp;
    const std::pair<const char *, QByteArray> cases[] = {
        {"text", "isto não é uma tabela"},
        {"empty", QByteArray()},
        {"zeros", QByteArray(8192, '\0')},
    };
    for (const auto &[label, bytes] : cases) {
        SCOPED_TRACE(label);
        const QString path = tmp.file(QString(label) + ".DAT");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        // try/catch replaces EXPECT_THROW so that the error kind can be checked: each input must
        // be reported as Corrupt, not as another failure.
        try {
            TableFile f(path);
            ADD_FAILURE() << "opened";
        } catch (const EngineError &e) {
            EXPECT_EQ(e.kind(), EngineError::Corrupt) << e.message().toStdString();
        }
        EXPECT_EQ(TableFile::readVersion(path), "");
    }
}

TEST(TableFileTest, RestructureKeepsDataByFieldNumber)
{
    TempFolder tmp;
    const QString path = tmp.file("Pessoa.DAT");
    TableFile::create(path, pessoa());
    fill(path);
    TableFile f(path);

    // Same definition: nothing rewritten.
    int calls = 0;
    // restructure returns whether the data table was rewritten. An identical definition rewrites
    // nothing and never calls the progress callback.
    EXPECT_FALSE(f.restructure(pessoa(), [&](int) { ++calls; }));
    EXPECT_EQ(calls, 0);
    // Only an attribute differs: header updated, data table kept.
    TableDefinition d = pessoa();
    d.attributes.userMajor = 1;
    // An empty std::function is accepted as the callback. Re-opening the file shows that the
    // attribute change reached the header on disk.
    EXPECT_FALSE(f.restructure(d, {}));
    EXPECT_EQ(TableFile(path).definition().attributes.userMajor, 1);

    // Nome renamed (same number), Peso dropped, Idade new.
    d.fields = {{1, "Codigo", FieldType::Integer, 0, true},
                {2, "NomeCompleto", FieldType::String, 30},
                {4, "Idade", FieldType::SmallInt}};
    d.indexes = {{"", "Codigo", ixPrimary | ixUnique, 3}};
    // Field 2 keeps its values under the new name, field 3 and the Nome index are dropped, and
    // field 4 starts null in every row.
    EXPECT_TRUE(f.restructure(d, [&](int) { ++calls; }));
    EXPECT_GT(calls, 0);
    EXPECT_EQ(f.definition().fields, d.fields);
    SqlStatement s(f.connection(), "SELECT Codigo, NomeCompleto, Idade FROM Pessoa ORDER BY Codigo");
    QStringList names;
    while (s.step()) {
        names << s.text(1);
        EXPECT_TRUE(s.isNull(2));
    }
    // Ordered by Codigo: 1 Álvaro, 2 Bia, 3 alvaro.
    EXPECT_EQ(names, QStringList({QString::fromUtf8("Álvaro"), "Bia", "alvaro"}));
}

TEST(TableFileTest, RestructureThatBreaksUniqueKeyLeavesFileAsItWas)
{
    TempFolder tmp;
    const QString path = tmp.file("Pessoa.DAT");
    TableFile::create(path, pessoa());
    fill(path);
    TableFile f(path);
    TableDefinition d = pessoa();
    d.indexes.push_back({"inNomeUnico", "Nome", ixUnique | ixCaseInsensitive, 3});   // Álvaro = alvaro
    // The new unique index fails on the existing rows, so restructure throws. Both the open
    // TableFile and a fresh open still show the old indexes and all 3 rows.
    EXPECT_THROW(f.restructure(d, {}), EngineError);
    EXPECT_EQ(f.definition().indexes, pessoa().indexes);
    TableFile again(path);
    EXPECT_EQ(again.definition().indexes, pessoa().indexes);
    SqlStatement s(again.connection(), "SELECT count(*) FROM Pessoa");
    s.step();
    EXPECT_EQ(s.int64(0), 3);
}

TEST(TableFileTest, ExclusiveOpenKeepsOthersOut)
{
    TempFolder tmp;
    const QString path = tmp.file("Pessoa.DAT");
    TableFile::create(path, pessoa());
    {
        // The second argument opens the file exclusively. A second open fails with Locked while
        // the holder lives, and it succeeds once the holder's scope ends.
        TableFile holder(path, true);
        try {
            TableFile other(path);
            ADD_FAILURE() << "opened while held";
        } catch (const EngineError &e) {
            EXPECT_EQ(e.kind(), EngineError::Locked);
        }
    }
    EXPECT_NO_THROW(TableFile other(path));
}

TEST(TableFileTest, EncryptedTableNeedsSessionPassword)
{
    TempFolder tmp;
    TableDefinition d = pessoa();
    d.attributes.password = "segredo-teste-42";
    TableFile::create(tmp.file("Pessoa.DAT"), d);
    Database db;
    db.setDirectory(tmp.path());
    Cursor c(db, "c", "Pessoa");
    // The Database does not know the table's password until addPassword, so the first open throws.
    EXPECT_THROW(c.open(), EngineError);
    db.addPassword("segredo-teste-42");
    EXPECT_NO_THROW(c.open());
}

TEST(TableFileTest, DatabaseFolderAndTableNames)
{
    TempFolder tmp;
    Database db;
    db.setDirectory(tmp.path() + "nao-existe");
    EXPECT_THROW(db.connect(), EngineError);
    // The folder is set without its trailing separator, and directory() gives the separator back,
    // so both forms name the same folder.
    db.setDirectory(tmp.path().chopped(1));
    EXPECT_EQ(db.directory(), tmp.path());
    TableFile::create(tmp.file("Pessoa.DAT"), pessoa());
    EXPECT_TRUE(db.tableExists("pessoa"));
    EXPECT_FALSE(db.tableExists("Outra"));
    Cursor c(db, "c", "PESSOA");
    c.open();
    EXPECT_EQ(c.fieldCount(), 3);
    Cursor missing(db, "m", "Outra");
    EXPECT_THROW(missing.open(), EngineError);
    EXPECT_FALSE(missing.active());
    // tableOfStatement takes the name after DELETE FROM, UPDATE or INSERT INTO, in any case, and
    // strips double quotes.
    EXPECT_EQ(Database::tableOfStatement("delete from \"ConfiguracaoSemana\" where x=1"), "ConfiguracaoSemana");
    EXPECT_EQ(Database::tableOfStatement("UPDATE Ponto SET a=1"), "Ponto");
    EXPECT_EQ(Database::tableOfStatement("insert INTO Cargo values (1)"), "Cargo");
}

// A damaged page in the middle of the rows loses only the rows on that page.
TEST(TableFileTest, SalvageKeepsEveryRowOutsideDamagedPage)
{
    TempFolder tmp;
    const QString path = tmp.file("Pessoa.DAT");
    TableFile::create(path, pessoa());
    {
        SqlConnection c(path, SqlConnection::Mode::ReadWrite);
        c.exec("BEGIN");
        SqlStatement s(c, "INSERT INTO Pessoa VALUES (?, ?, ?)");
        // 3000 rows spread the table over many leaf pages, enough to pick one well inside the
        // data.
        for (int i = 1; i <= 3000; ++i) {
            s.reset();
            s.bind(1, i);
            s.bind(2, QString("Pessoa %1").arg(i));
            s.bind(3, i / 10.0);
            s.step();
        }
        c.exec("COMMIT");
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    const int pageSize = 4096;
    const int pages = int(bytes.size() / pageSize);
    // The middle table-leaf page (type 0x0D) of the file, away from the header tables.
    QList<int> leaves;
    // In the SQLite format, byte 0 of a b-tree page gives its type, and 0x0D is a table leaf. Page
    // 0 starts with the 100-byte file header instead, and starting a quarter of the way in skips
    // it and the early pages.
    for (int p = pages / 4; p < pages; ++p)
        if (quint8(bytes[p * pageSize]) == 0x0D)
            leaves << p;
    ASSERT_GE(leaves.size(), 3);
    const int victim = leaves[leaves.size() / 2];
    // Bytes 3 and 4 of a leaf header hold its cell count, big-endian, and each cell is one row.
    // For example, 40 cells would leave 2960 rows after the salvage.
    const int cells = (quint8(bytes[victim * pageSize + 3]) << 8) | quint8(bytes[victim * pageSize + 4]);
    ASSERT_GT(cells, 0);
    // Every byte of the page is overwritten, header included, so none of its cells can be read.
    for (int i = 0; i < pageSize; ++i)
        bytes[victim * pageSize + i] = char(0xA5 ^ (i * 31));
    file.seek(0);
    file.write(bytes);
    file.close();

    TableDefinition def = pessoa();
    const TableFile::SalvageReport report = TableFile::salvage(path, &def, {});
    EXPECT_EQ(report.rowsAfter, 3000 - cells);
    // The primary index, on pages of its own, still lists every row.
    EXPECT_EQ(report.rowsBefore, 3000);
    TableFile repaired(path);
    EXPECT_TRUE(repaired.integrityOk());
    EXPECT_TRUE(QFileInfo::exists(path + ".damaged"));
}

// A file left by a crash in the middle of a write (a hot journal beside it)
// is salvaged as it was before that write.
TEST(TableFileTest, SalvageRollsBackInterruptedWriteFirst)
{
    TempFolder tmp;
    const QString path = tmp.file("Pessoa.DAT");
    copyAsACrashLeavesIt(tmp, path, "-journal", [](SqlConnection &c) {
        // A two-page cache makes SQLite spill changed pages into the file before commit. The copy
        // is then half-written, and the original pages live only in the hot journal.
        c.exec("PRAGMA cache_size=2");
        c.exec("BEGIN");
        c.exec("DELETE FROM Pessoa");
        c.exec("WITH RECURSIVE n(i) AS (SELECT 10 UNION ALL SELECT i+1 FROM n WHERE i < 3000)"
               " INSERT INTO Pessoa SELECT i, printf('Pessoa %d', i), i FROM n");
    });
    TableDefinition def = pessoa();
    // Rolling back the journal restores the original three rows. The 2991 inserted rows (codes 10
    // to 3000) were never committed.
    EXPECT_EQ(TableFile::salvage(path, &def, {}).rowsAfter, 3);
    TableFile repaired(path);
    SqlStatement s(repaired.connection(), "SELECT group_concat(Nome, ',') FROM (SELECT Nome FROM Pessoa ORDER BY Codigo)");
    ASSERT_TRUE(s.step());
    EXPECT_EQ(s.text(0), QString::fromUtf8("Álvaro,Bia,alvaro"));
    // The hot journal is moved aside as .damaged-journal, and no .rollback scratch file is left
    // behind.
    EXPECT_FALSE(QFile::exists(path + "-journal"));
    EXPECT_FALSE(QFile::exists(path + ".rollback"));
    EXPECT_TRUE(QFile::exists(path + ".damaged-journal"));
}

// A run killed while the program held a table in write-ahead-log mode leaves
// the log beside the file: the salvage folds the transactions it committed,
// reads the file as it stands when the log is unreadable, and moves the log
// away so that it is never replayed into the fresh file.
TEST(TableFileTest, SalvageFoldsTheLogOfAKilledRun)
{
    const struct {
        const char *name;
        bool garbleLog;
        int rowsAfter;
    } cases[] = {{"log as the kill left it", false, 3003}, {"log header garbled", true, 3}};
    for (const auto &tc : cases) {
        SCOPED_TRACE(tc.name);
        TempFolder tmp;
        const QString path = tmp.file("Pessoa.DAT");
        copyAsACrashLeavesIt(tmp, path, "-wal", [](SqlConnection &c) {
            // Exclusive locking keeps the log index in memory, so WAL needs no shared-memory file.
            // Turning off autocheckpoint keeps the committed rows in the log, unfolded into the
            // file when it is copied.
            c.exec("PRAGMA locking_mode=EXCLUSIVE");
            c.exec("PRAGMA journal_mode=WAL");
            c.exec("PRAGMA wal_autocheckpoint=0");
            c.exec("WITH RECURSIVE n(i) AS (SELECT 10 UNION ALL SELECT i+1 FROM n WHERE i < 3009)"
                   " INSERT INTO Pessoa SELECT i, printf('Pessoa %d', i), i FROM n");
        });
        if (tc.garbleLog) {
            QFile log(path + "-wal");
            ASSERT_TRUE(log.open(QIODevice::ReadWrite));
            // Overwrites the first 32 bytes, the log header. ReadWrite does not truncate, so the
            // frames after the header stay.
            log.write(QByteArray(32, char(0x5A)));
        }
        TableDefinition def = pessoa();
        EXPECT_EQ(TableFile::salvage(path, &def, {}).rowsAfter, tc.rowsAfter);
        EXPECT_FALSE(QFile::exists(path + "-wal"));
        EXPECT_TRUE(QFile::exists(path + ".damaged-wal"));
        for (const char *scratch : {".rollback", ".rollback-wal", ".repair"})
            EXPECT_FALSE(QFile::exists(path + scratch)) << scratch;
        TableFile repaired(path);
        EXPECT_TRUE(repaired.integrityOk());
        SqlStatement s(repaired.connection(), "SELECT count(*) FROM Pessoa");
        ASSERT_TRUE(s.step());
        EXPECT_EQ(s.int64(0), tc.rowsAfter);
    }
}

TEST(TableFileTest, KeptStatementsServeNestedRuns)
{
    TempFolder tmp;
    const QString path = tmp.file("Pessoa.DAT");
    TableFile::create(path, pessoa());
    fill(path);
    const QString byCode = "SELECT Nome FROM Pessoa WHERE Codigo >= ? ORDER BY Codigo";
    {
        SqlConnection c(path, SqlConnection::Mode::ReadWrite);
        QStringList seen;
        {
            // The second request for the same text, made mid-run, must not disturb the outer run.
            // Trace: the outer run from 1 reads Álvaro, the inner run from 3 reads alvaro and
            // ends, and the outer run then reads Bia. The statement taken again with 2 restarts at
            // Bia.
            PreparedStatement outer = c.prepared(byCode);
            outer->bind(1, 1);
            ASSERT_TRUE(outer->step());
            seen << outer->text(0);
            {
                // The same text while the first run is still on its first row.
                PreparedStatement inner = c.prepared(byCode);
                inner->bind(1, 3);
                ASSERT_TRUE(inner->step());
                seen << inner->text(0);
                EXPECT_FALSE(inner->step());
            }
            ASSERT_TRUE(outer->step());
            seen << outer->text(0);
        }
        // Taken again from the connection: reset, its values bound afresh.
        PreparedStatement again = c.prepared(byCode);
        again->bind(1, 2);
        ASSERT_TRUE(again->step());
        seen << again->text(0);
        EXPECT_EQ(seen, QStringList({QString::fromUtf8("Álvaro"), "alvaro", "Bia", "Bia"}));
    }
}
