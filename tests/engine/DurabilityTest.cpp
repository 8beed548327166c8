// Durability of the table files under disk faults and process kills.
//
// Method. A wrapper VFS ("vymar-fault") sits over the default one and can fail
// the Nth write or sync after the test arms it, once or for good (a disk that
// went away). Each run starts from a fresh copy of a Ponto file, arms the
// fault, posts one record through a Cursor and then reopens the file through
// the ordinary VFS: the file must pass the integrity check, every record
// posted before must be there with its values, and the faulted record must be
// whole or absent. N grows until a post runs without reaching the fault.
//
// The same wrapper audits the commit protocol: a post may only return once
// the table file is synced and the journal's removal is synced too, so that a
// power cut right after the post cannot bring the journal back and roll the
// post away.
//
// The kill tests fork a child that posts record after record (or batch after
// batch) and reports each post that returned through a pipe; the parent kills
// it with SIGKILL somewhere in the run and checks what the file kept.
//
// Each test runs with both journals: the rollback journal of an ordinary
// connection and the write-ahead log of the program's own connection
// (exclusive locking), which must sync once per commit.

#include "cli/CliSession.h"
#include "cli/Commands.h"
#include "data/Schema.h"
#include "data/TableCheck.h"
#include "engine/Cursor.h"
#include "engine/Database.h"
#include "engine/Sqlite.h"
#include "engine/TableFile.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <sqlite3.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <csignal>
#include <poll.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// ---------------------------------------------------------------- fault VFS

constexpr const char *kFaultVfs = "vymar-fault";

enum class FaultOp { Write, Sync };

struct FaultState {
    bool armed = false;
    FaultOp op = FaultOp::Write;
    int countdown = 0;            // the op that reaches zero fails
    bool persistent = false;      // after the first failure every write and sync fails
    bool fired = false;
    // Commit audit, counted while armed or not.
    bool mainDirty = false;       // the table file was written and not synced since
    bool logDirty = false;        // the write-ahead log was written and not synced since
    int syncs = 0;                // every sync of any file
    int journalDeletes = 0;
    int journalDeletesUnsynced = 0;   // journal removed without syncing its folder
};
FaultState g_fault;

struct FaultFile {
    sqlite3_file base;            // must come first: SQLite sees this
    sqlite3_file *real;           // the wrapped file, allocated right after this struct
    bool mainDb;
    bool log;                     // a write-ahead log
};

sqlite3_vfs *realVfs()
{
    static sqlite3_vfs *v = sqlite3_vfs_find(nullptr);
    return v;
}

sqlite3_file *realOf(sqlite3_file *f) { return reinterpret_cast<FaultFile *>(f)->real; }

bool injectFault(FaultOp op)
{
    FaultState &s = g_fault;
    if (!s.armed)
        return false;
    if (s.fired)
        return s.persistent;
    if (op != s.op || --s.countdown > 0)
        return false;
    s.fired = true;
    return true;
}

int fClose(sqlite3_file *f) { return realOf(f)->pMethods->xClose(realOf(f)); }
int fRead(sqlite3_file *f, void *buf, int n, sqlite3_int64 off)
{
    return realOf(f)->pMethods->xRead(realOf(f), buf, n, off);
}
int fWrite(sqlite3_file *f, const void *buf, int n, sqlite3_int64 off)
{
    if (injectFault(FaultOp::Write))
        return SQLITE_IOERR_WRITE;
    const int rc = realOf(f)->pMethods->xWrite(realOf(f), buf, n, off);
    if (rc == SQLITE_OK && reinterpret_cast<FaultFile *>(f)->mainDb)
        g_fault.mainDirty = true;
    if (rc == SQLITE_OK && reinterpret_cast<FaultFile *>(f)->log)
        g_fault.logDirty = true;
    return rc;
}
int fTruncate(sqlite3_file *f, sqlite3_int64 size)
{
    const int rc = realOf(f)->pMethods->xTruncate(realOf(f), size);
    if (rc == SQLITE_OK && reinterpret_cast<FaultFile *>(f)->mainDb)
        g_fault.mainDirty = true;
    return rc;
}
int fSync(sqlite3_file *f, int flags)
{
    if (injectFault(FaultOp::Sync))
        return SQLITE_IOERR_FSYNC;
    const int rc = realOf(f)->pMethods->xSync(realOf(f), flags);
    ++g_fault.syncs;
    if (rc == SQLITE_OK && reinterpret_cast<FaultFile *>(f)->mainDb)
        g_fault.mainDirty = false;
    if (rc == SQLITE_OK && reinterpret_cast<FaultFile *>(f)->log)
        g_fault.logDirty = false;
    return rc;
}
int fFileSize(sqlite3_file *f, sqlite3_int64 *size) { return realOf(f)->pMethods->xFileSize(realOf(f), size); }
int fLock(sqlite3_file *f, int l) { return realOf(f)->pMethods->xLock(realOf(f), l); }
int fUnlock(sqlite3_file *f, int l) { return realOf(f)->pMethods->xUnlock(realOf(f), l); }
int fCheckReservedLock(sqlite3_file *f, int *out)
{
    return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out);
}
int fFileControl(sqlite3_file *f, int op, void *arg)
{
    return realOf(f)->pMethods->xFileControl(realOf(f), op, arg);
}
int fSectorSize(sqlite3_file *f) { return realOf(f)->pMethods->xSectorSize(realOf(f)); }
int fDeviceCharacteristics(sqlite3_file *f) { return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f)); }
int fShmMap(sqlite3_file *f, int pg, int sz, int extend, void volatile **p)
{
    return realOf(f)->pMethods->xShmMap(realOf(f), pg, sz, extend, p);
}
int fShmLock(sqlite3_file *f, int offset, int n, int flags)
{
    return realOf(f)->pMethods->xShmLock(realOf(f), offset, n, flags);
}
void fShmBarrier(sqlite3_file *f) { realOf(f)->pMethods->xShmBarrier(realOf(f)); }
int fShmUnmap(sqlite3_file *f, int del) { return realOf(f)->pMethods->xShmUnmap(realOf(f), del); }
int fFetch(sqlite3_file *f, sqlite3_int64 off, int amt, void **p)
{
    return realOf(f)->pMethods->xFetch(realOf(f), off, amt, p);
}
int fUnfetch(sqlite3_file *f, sqlite3_int64 off, void *p) { return realOf(f)->pMethods->xUnfetch(realOf(f), off, p); }

const sqlite3_io_methods kFaultIo = {
    3, fClose, fRead, fWrite, fTruncate, fSync, fFileSize, fLock, fUnlock, fCheckReservedLock,
    fFileControl, fSectorSize, fDeviceCharacteristics, fShmMap, fShmLock, fShmBarrier, fShmUnmap,
    fFetch, fUnfetch,
};

int vOpen(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *f, int flags, int *outFlags)
{
    auto *ff = reinterpret_cast<FaultFile *>(f);
    ff->real = reinterpret_cast<sqlite3_file *>(ff + 1);
    ff->mainDb = flags & SQLITE_OPEN_MAIN_DB;
    ff->log = flags & SQLITE_OPEN_WAL;
    ff->real->pMethods = nullptr;
    const int rc = realVfs()->xOpen(realVfs(), name, ff->real, flags, outFlags);
    // SQLite closes a file whose methods are set, even when the open failed.
    ff->base.pMethods = ff->real->pMethods ? &kFaultIo : nullptr;
    return rc;
}
int vDelete(sqlite3_vfs *, const char *name, int syncDir)
{
    if (QByteArray(name).endsWith("-journal")) {
        ++g_fault.journalDeletes;
        if (!syncDir)
            ++g_fault.journalDeletesUnsynced;
    }
    return realVfs()->xDelete(realVfs(), name, syncDir);
}
int vAccess(sqlite3_vfs *, const char *name, int flags, int *out) { return realVfs()->xAccess(realVfs(), name, flags, out); }
int vFullPathname(sqlite3_vfs *, const char *name, int n, char *out)
{
    return realVfs()->xFullPathname(realVfs(), name, n, out);
}
void *vDlOpen(sqlite3_vfs *, const char *name) { return realVfs()->xDlOpen(realVfs(), name); }
void vDlError(sqlite3_vfs *, int n, char *msg) { realVfs()->xDlError(realVfs(), n, msg); }
void (*vDlSym(sqlite3_vfs *, void *h, const char *sym))(void) { return realVfs()->xDlSym(realVfs(), h, sym); }
void vDlClose(sqlite3_vfs *, void *h) { realVfs()->xDlClose(realVfs(), h); }
int vRandomness(sqlite3_vfs *, int n, char *out) { return realVfs()->xRandomness(realVfs(), n, out); }
int vSleep(sqlite3_vfs *, int us) { return realVfs()->xSleep(realVfs(), us); }
int vCurrentTime(sqlite3_vfs *, double *t) { return realVfs()->xCurrentTime(realVfs(), t); }
int vGetLastError(sqlite3_vfs *, int n, char *out) { return realVfs()->xGetLastError(realVfs(), n, out); }
int vCurrentTimeInt64(sqlite3_vfs *, sqlite3_int64 *t) { return realVfs()->xCurrentTimeInt64(realVfs(), t); }

void registerFaultVfs()
{
    static sqlite3_vfs vfs = [] {
        sqlite3_vfs v{};
        v.iVersion = 2;
        v.szOsFile = int(sizeof(FaultFile)) + realVfs()->szOsFile;
        v.mxPathname = realVfs()->mxPathname;
        v.zName = kFaultVfs;
        v.xOpen = vOpen;
        v.xDelete = vDelete;
        v.xAccess = vAccess;
        v.xFullPathname = vFullPathname;
        v.xDlOpen = vDlOpen;
        v.xDlError = vDlError;
        v.xDlSym = vDlSym;
        v.xDlClose = vDlClose;
        v.xRandomness = vRandomness;
        v.xSleep = vSleep;
        v.xCurrentTime = vCurrentTime;
        v.xGetLastError = vGetLastError;
        v.xCurrentTimeInt64 = vCurrentTimeInt64;
        return v;
    }();
    static const bool registered = sqlite3_vfs_register(&vfs, 0) == SQLITE_OK;
    ASSERT_TRUE(registered);
}

void armFault(FaultOp op, int n, bool persistent)
{
    g_fault.armed = true;
    g_fault.op = op;
    g_fault.countdown = n;
    g_fault.persistent = persistent;
    g_fault.fired = false;
}

void disarmFault() { g_fault.armed = false; }

// A connection on `folder` through the fault layer, with the program's
// journal (write-ahead log) or an ordinary connection's (rollback journal).
void openThroughFaults(Database &db, const QString &folder, bool programConnection)
{
    db.setDirectory(folder);
    db.setVfs(kFaultVfs);
    db.setExclusiveLocking(programConnection);
}

// Makes the fault VFS every connection's default while it lives, so that code
// opening connections of its own (a command, a check, a salvage) runs over it.
class FaultVfsAsDefault {
public:
    FaultVfsAsDefault()
    {
        registerFaultVfs();
        sqlite3_vfs_register(sqlite3_vfs_find(kFaultVfs), 1);
    }
    ~FaultVfsAsDefault()
    {
        disarmFault();
        sqlite3_vfs_register(realVfs(), 1);
    }
    FaultVfsAsDefault(const FaultVfsAsDefault &) = delete;
    FaultVfsAsDefault &operator=(const FaultVfsAsDefault &) = delete;
};

// ---------------------------------------------------------------- Ponto records

const char *const kCheckedFields[] = {"Cracha",     "DtPonto",     "HoraPonto1",     "HoraPonto2", "HoraPonto3",
                                      "HoraPonto4", "ValorPonto1", "HoraTrabalhada", "DiaFaltoso"};

QString hhmm(int minutes) { return QString("%1:%2").arg(minutes / 60, 2, 10, QChar('0')).arg(minutes % 60, 2, 10, QChar('0')); }

// The stored values of record `key`; `variant` 1 is the same day after an edit.
std::vector<QVariant> pontoValues(int key, int variant = 0)
{
    const int in = 7 * 60 + 30 + key % 40 + variant * 11;
    const int out = 17 * 60 + key % 50 + variant * 7;
    const double day = 1440.0;
    return {double(key),          QDate(2024, 1, 1).addDays(key % 366), in / day, 12 * 60 / day,
            (13 * 60 + variant) / day, out / day, hhmm(in),              (out - in - 60) / day,
            bool((key + variant) % 2)};
}

void fillPonto(Cursor &c, int key, int variant = 0)
{
    const auto values = pontoValues(key, variant);
    for (size_t i = 0; i < values.size(); ++i)
        c.fieldByName(kCheckedFields[i]).setValue(values[i]);
}

void appendPonto(Cursor &c, int key)
{
    c.append();
    fillPonto(c, key);
    c.post();
}

// Every Ponto record of a file, read through the ordinary VFS, by Cracha.
struct FileContents {
    bool integrityOk = false;
    QString integrityText;
    std::map<int, std::vector<QVariant>> rows;
};

FileContents readPontoFile(const QString &path)
{
    FileContents out;
    const TableDefinition def = TableDefinitionOf("Ponto");
    SqlConnection c(path, SqlConnection::Mode::ReadWrite);
    {
        SqlStatement s(c, "PRAGMA integrity_check");
        QStringList lines;
        while (s.step())
            lines << s.text(0);
        out.integrityText = lines.join("; ");
        out.integrityOk = out.integrityText == "ok";
    }
    QStringList cols;
    for (const char *f : kCheckedFields)
        cols << quoteIdent(f);
    SqlStatement s(c, QString("SELECT %1 FROM Ponto").arg(cols.join(", ")));
    while (s.step()) {
        std::vector<QVariant> row;
        for (int i = 0; i < int(std::size(kCheckedFields)); ++i)
            row.push_back(s.field(i, def.field(kCheckedFields[i])->type));
        const int key = int(row[0].toDouble());
        EXPECT_EQ(out.rows.count(key), 0u) << "Cracha " << key << " stored twice";
        out.rows[key] = row;
    }
    return out;
}

std::string describe(const std::vector<QVariant> &row)
{
    QStringList parts;
    for (const auto &v : row)
        parts << v.toString();
    return parts.join(", ").toStdString();
}

// Creates a Ponto file holding records 1..count.
void makePontoFile(const QString &folder, int count)
{
    TableFile::create(folder + "Ponto.DAT", TableDefinitionOf("Ponto"));
    Database db;
    db.setDirectory(folder);
    Cursor c(db, "tbPonto", "Ponto");
    c.open();
    BatchScope batch(db);
    for (int k = 1; k <= count; ++k)
        appendPonto(c, k);
    batch.commit();
}

// ---------------------------------------------------------------- faults

constexpr int kBefore = 300;            // records in the file before the faulted post
constexpr int kEditedKey = 150;         // record changed by the faulted edit
constexpr int kNewKey = 1000;           // record added by the faulted insert

enum class PostKind { Insert, Edit };

struct FaultCase {
    const char *name;
    PostKind kind;
    FaultOp op;
    bool persistent;
};

class DurabilityTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        registerFaultVfs();
        templateFolder_ = new TempFolder;
        makePontoFile(templateFolder_->path(), kBefore);
    }
    static void TearDownTestSuite()
    {
        delete templateFolder_;
        templateFolder_ = nullptr;
    }
    void TearDown() override { disarmFault(); }

    static QString freshCopy(const TempFolder &folder)
    {
        const QString path = folder.file("Ponto.DAT");
        EXPECT_TRUE(QFile::copy(templateFolder_->file("Ponto.DAT"), path));
        return path;
    }

    static TempFolder *templateFolder_;
};
TempFolder *DurabilityTest::templateFolder_ = nullptr;

// Checks a file after a faulted post: sound, nothing earlier lost, the
// faulted record whole (new values) or absent (old values).
void checkAfterFault(const QString &path, const FaultCase &fc, int n, bool postReturned)
{
    SCOPED_TRACE(QString("%1, fault at op %2, post %3").arg(fc.name).arg(n).arg(postReturned ? "returned" : "failed")
                     .toStdString());
    const FileContents file = readPontoFile(path);
    EXPECT_TRUE(file.integrityOk) << file.integrityText.toStdString();
    for (int k = 1; k <= kBefore; ++k) {
        if (fc.kind == PostKind::Edit && k == kEditedKey)
            continue;
        auto it = file.rows.find(k);
        ASSERT_NE(it, file.rows.end()) << "record " << k << " posted before the fault is lost";
        EXPECT_EQ(it->second, pontoValues(k)) << "record " << k << ": " << describe(it->second);
    }
    const int key = fc.kind == PostKind::Insert ? kNewKey : kEditedKey;
    auto it = file.rows.find(key);
    const std::vector<QVariant> posted = pontoValues(key, fc.kind == PostKind::Edit ? 1 : 0);
    if (postReturned) {
        ASSERT_NE(it, file.rows.end()) << "the post returned but its record is gone";
        EXPECT_EQ(it->second, posted) << describe(it->second);
    } else if (fc.kind == PostKind::Insert) {
        if (it != file.rows.end())
            EXPECT_EQ(it->second, posted) << "half-written record: " << describe(it->second);
    } else {
        ASSERT_NE(it, file.rows.end()) << "a failed edit lost its record";
        EXPECT_TRUE(it->second == posted || it->second == pontoValues(key))
            << "half-written edit: " << describe(it->second);
    }
    EXPECT_EQ(file.rows.size(), size_t(kBefore + (fc.kind == PostKind::Insert && it != file.rows.end() ? 1 : 0)));
}

TEST_F(DurabilityTest, PostUnderDiskFaultFailsCleanlyAndLosesNothing)
{
    const FaultCase cases[] = {
        {"insert, one failed write", PostKind::Insert, FaultOp::Write, false},
        {"insert, one failed sync", PostKind::Insert, FaultOp::Sync, false},
        {"insert, disk gone at write", PostKind::Insert, FaultOp::Write, true},
        {"insert, disk gone at sync", PostKind::Insert, FaultOp::Sync, true},
        {"edit, one failed write", PostKind::Edit, FaultOp::Write, false},
        {"edit, one failed sync", PostKind::Edit, FaultOp::Sync, false},
        {"edit, disk gone at write", PostKind::Edit, FaultOp::Write, true},
        {"edit, disk gone at sync", PostKind::Edit, FaultOp::Sync, true},
    };
    for (const bool programConnection : {false, true})
    for (const FaultCase &fc : cases) {
        SCOPED_TRACE(programConnection ? "write-ahead log" : "rollback journal");
        int faultsSeen = 0;
        bool reachedEnd = false;
        for (int n = 1; n <= 100 && !reachedEnd; ++n) {
            SCOPED_TRACE(QString("%1, fault at op %2").arg(fc.name).arg(n).toStdString());
            TempFolder folder;
            const QString path = freshCopy(folder);
            bool returned = false;
            {
                Database db;
                openThroughFaults(db, folder.path(), programConnection);
                Cursor c(db, "tbPonto", "Ponto");
                c.open();
                if (fc.kind == PostKind::Edit) {
                    ASSERT_TRUE(c.findKey({double(kEditedKey), QDate(2024, 1, 1).addDays(kEditedKey % 366)}));
                    c.edit();
                    fillPonto(c, kEditedKey, 1);
                } else {
                    c.append();
                    fillPonto(c, kNewKey);
                }
                armFault(fc.op, n, fc.persistent);
                try {
                    c.post();
                    returned = true;
                } catch (const EngineError &e) {
                    EXPECT_FALSE(e.message().isEmpty());
                    EXPECT_NE(c.state(), DataSetState::Browse) << "a failed post left the record for correction";
                } catch (...) {
                    ADD_FAILURE() << "a failed post threw something other than the engine's error";
                }
                const bool fired = g_fault.fired;
                disarmFault();
                if (fired)
                    ++faultsSeen;
                else {
                    EXPECT_TRUE(returned) << "the post failed without a fault";
                    reachedEnd = true;
                }
                // Once the disk is back, the same cursor posts the record again.
                if (!returned && !fc.persistent) {
                    EXPECT_NO_THROW(c.post()) << "the post cannot be retried after a passing fault";
                    returned = c.state() == DataSetState::Browse;
                }
            }
            checkAfterFault(path, fc, n, returned);
            if (HasFatalFailure())
                return;
        }
        EXPECT_TRUE(reachedEnd) << fc.name << ": the post never ran without reaching the fault";
        EXPECT_GE(faultsSeen, 2) << fc.name << ": the post should write and sync more than once";
    }
}

// A batch hit by a fault is committed whole or not at all.
TEST_F(DurabilityTest, BatchUnderDiskFaultIsAllOrNothing)
{
    constexpr int kBatch = 40;
    for (const bool programConnection : {false, true})
    for (FaultOp op : {FaultOp::Write, FaultOp::Sync}) {
        SCOPED_TRACE(programConnection ? "write-ahead log" : "rollback journal");
        bool reachedEnd = false;
        for (int n = 1; n <= 200 && !reachedEnd; ++n) {
            SCOPED_TRACE(QString("%1 fault at op %2").arg(op == FaultOp::Write ? "write" : "sync").arg(n).toStdString());
            TempFolder folder;
            const QString path = freshCopy(folder);
            bool committed = false;
            {
                Database db;
                openThroughFaults(db, folder.path(), programConnection);
                Cursor c(db, "tbPonto", "Ponto");
                c.open();
                armFault(op, n, true);
                try {
                    BatchScope batch(db);
                    for (int i = 0; i < kBatch; ++i)
                        appendPonto(c, kNewKey + i);
                    batch.commit();
                    committed = true;
                } catch (const EngineError &) {
                }
                reachedEnd = !g_fault.fired;
                disarmFault();
            }
            const FileContents file = readPontoFile(path);
            EXPECT_TRUE(file.integrityOk) << file.integrityText.toStdString();
            for (int k = 1; k <= kBefore; ++k)
                ASSERT_EQ(file.rows.count(k), 1u) << "record " << k << " lost";
            int present = 0;
            for (int i = 0; i < kBatch; ++i) {
                auto it = file.rows.find(kNewKey + i);
                if (it == file.rows.end())
                    continue;
                ++present;
                EXPECT_EQ(it->second, pontoValues(kNewKey + i));
            }
            if (committed)
                EXPECT_EQ(present, kBatch);
            else
                EXPECT_TRUE(present == 0 || present == kBatch) << present << " records of a failed batch kept";
            if (HasFatalFailure())
                return;
        }
        EXPECT_TRUE(reachedEnd);
    }
}

// When a post returns, the table file is synced and the journal's removal
// (the commit point) is synced too: a power cut right then keeps the post.
TEST_F(DurabilityTest, PostReturnsOnlyOnceItsCommitIsOnDisk)
{
    TempFolder folder;
    freshCopy(folder);
    Database db;
    openThroughFaults(db, folder.path(), false);
    Cursor c(db, "tbPonto", "Ponto");
    c.open();
    for (int i = 0; i < 3; ++i) {
        g_fault.journalDeletes = g_fault.journalDeletesUnsynced = 0;
        c.append();
        fillPonto(c, kNewKey + i);
        c.post();
        EXPECT_FALSE(g_fault.mainDirty) << "the table file was not synced before the post returned";
        EXPECT_GE(g_fault.journalDeletes, 1) << "the commit did not remove its journal";
        EXPECT_EQ(g_fault.journalDeletesUnsynced, 0)
            << "the journal was removed without syncing the folder: a power cut can bring it back "
               "and roll the post away";
    }
}

// The program's connection commits through a write-ahead log: a post
// returns once the log is synced, with one sync per commit (and the
// occasional checkpoint); closed cleanly, the table is one self-contained
// rollback-journal file again.
TEST_F(DurabilityTest, ProgramConnectionSyncsOncePerCommitAndClosesSelfContained)
{
    TempFolder folder;
    const QString path = freshCopy(folder);
    constexpr int kPosts = 40;
    {
        Database db;
        openThroughFaults(db, folder.path(), true);
        Cursor c(db, "tbPonto", "Ponto");
        c.open();
        appendPonto(c, kNewKey);   // the first commit creates the log
        g_fault.syncs = 0;
        for (int i = 1; i <= kPosts; ++i) {
            c.append();
            fillPonto(c, kNewKey + i);
            c.post();
            EXPECT_FALSE(g_fault.logDirty) << "post " << i << " returned before its log was synced";
        }
        BatchScope batch(db);
        for (int i = 1; i <= 10; ++i)
            appendPonto(c, kNewKey + kPosts + i);
        batch.commit();
        EXPECT_FALSE(g_fault.logDirty);
        EXPECT_LE(g_fault.syncs, kPosts + 1 + 3) << "more than one sync per commit (a checkpoint takes three)";
        EXPECT_TRUE(QFile::exists(path + "-wal"));
        EXPECT_FALSE(QFile::exists(path + "-shm")) << "exclusive locking needs no shared-memory file";
    }
    EXPECT_FALSE(QFile::exists(path + "-wal")) << "the log outlived a clean close";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.read(20).mid(18, 2), QByteArray("\x01\x01", 2)) << "the file was left in WAL mode";
    file.close();
    const FileContents contents = readPontoFile(path);
    EXPECT_TRUE(contents.integrityOk);
    EXPECT_EQ(contents.rows.size(), size_t(kBefore + 1 + kPosts + 10));
}

// ---------------------------------------------------------------- kills

void writeAll(int fd, int value)
{
    const char *p = reinterpret_cast<const char *>(&value);
    size_t left = sizeof value;
    while (left > 0) {
        const ssize_t w = ::write(fd, p, left);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            _exit(4);
        p += w;
        left -= size_t(w);
    }
}

// The child: posts records 1, 2, 3 ... into the Ponto file of `folder`, in
// batches of `batchSize` when it is above 1, and writes the last key of each
// post or batch that returned to `fd`. Never returns.
[[noreturn]] void postUntilKilled(const QString &folder, int fd, int batchSize, bool programConnection)
{
    int status = 0;
    try {
        Database db;
        db.setDirectory(folder);
        db.setExclusiveLocking(programConnection);
        Cursor c(db, "tbPonto", "Ponto");
        c.open();
        for (int key = 1; key < 200000;) {
            if (batchSize <= 1) {
                appendPonto(c, key);
                writeAll(fd, key++);
            } else {
                BatchScope batch(db);
                for (int i = 0; i < batchSize; ++i)
                    appendPonto(c, key++);
                batch.commit();
                writeAll(fd, key - 1);
            }
        }
        status = 2;   // ran out of keys: the parent never killed us
    } catch (...) {
        status = 3;
    }
    _exit(status);
}

struct KillResult {
    std::set<int> confirmed;   // every key the child reported as posted
    int lastConfirmed = 0;
    bool killedBySignal = false;
};

// Runs the child until it has reported `reports` posts (or batches), waits
// `delay`, kills it, and collects every report it made before dying.
KillResult killDuringPosts(const QString &folder, int batchSize, int reports, std::chrono::microseconds delay,
                           bool programConnection = false)
{
    KillResult result;
    int fds[2];
    if (::pipe(fds) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        return result;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        postUntilKilled(folder, fds[1], batchSize, programConnection);
    }
    ::close(fds[1]);
    if (pid < 0) {
        ADD_FAILURE() << "fork: " << std::strerror(errno);
        ::close(fds[0]);
        return result;
    }
    auto readOne = [&](int timeoutMs) -> std::optional<int> {
        pollfd p{fds[0], POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0)
            return std::nullopt;
        int value = 0;
        size_t got = 0;
        while (got < sizeof value) {
            const ssize_t r = ::read(fds[0], reinterpret_cast<char *>(&value) + got, sizeof value - got);
            if (r < 0 && errno == EINTR)
                continue;
            if (r <= 0)
                return std::nullopt;
            got += size_t(r);
        }
        return value;
    };
    auto note = [&](int last) {
        const int first = batchSize <= 1 ? last : last - batchSize + 1;
        for (int k = first; k <= last; ++k)
            result.confirmed.insert(k);
        result.lastConfirmed = std::max(result.lastConfirmed, last);
    };
    for (int i = 0; i < reports; ++i) {
        const auto v = readOne(10000);
        if (!v) {
            ADD_FAILURE() << "the child stopped reporting after " << i << " posts";
            break;
        }
        note(*v);
    }
    if (delay.count() > 0)
        ::usleep(useconds_t(delay.count()));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    result.killedBySignal = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    if (!result.killedBySignal)
        ADD_FAILURE() << "the child ended by itself with status " << WEXITSTATUS(status);
    // Reports written before the kill are still in the pipe.
    while (const auto v = readOne(0))
        note(*v);
    ::close(fds[0]);
    return result;
}

struct KillPoint {
    int reports;
    int delayUs;
};

TEST(DurabilityKillTest, KilledProcessLosesNoReturnedPost)
{
    const KillPoint points[] = {{1, 0}, {20, 300}, {75, 1500}, {160, 4000}};
    for (const KillPoint &kp : points) {
        SCOPED_TRACE(QString("killed after %1 posts + %2 us").arg(kp.reports).arg(kp.delayUs).toStdString());
        TempFolder folder;
        TableFile::create(folder.file("Ponto.DAT"), TableDefinitionOf("Ponto"));
        const KillResult r = killDuringPosts(folder.path(), 1, kp.reports, std::chrono::microseconds(kp.delayUs));
        ASSERT_GE(int(r.confirmed.size()), kp.reports);
        const FileContents file = readPontoFile(folder.file("Ponto.DAT"));
        EXPECT_TRUE(file.integrityOk) << file.integrityText.toStdString();
        for (int k : r.confirmed)
            EXPECT_EQ(file.rows.count(k), 1u) << "post " << k << " returned but is lost";
        for (const auto &[key, row] : file.rows) {
            // Only the post in flight at the kill may be there unconfirmed.
            EXPECT_TRUE(r.confirmed.count(key) || key == r.lastConfirmed + 1) << "record " << key << " from nowhere";
            EXPECT_EQ(row, pontoValues(key)) << "record " << key << " half written: " << describe(row);
        }
    }
}

// The program's connection leaves its write-ahead log beside the table when
// killed; the next start's table check folds it in before reading the file.
TEST(DurabilityKillTest, KilledBatchRunKeepsCommittedBatchesAndDropsTheInterruptedOne)
{
    constexpr int kBatch = 50;
    const KillPoint points[] = {{1, 0}, {2, 2000}, {4, 500}, {7, 6000}};
    for (const bool programConnection : {false, true})
    for (const KillPoint &kp : points) {
        SCOPED_TRACE(QString("%1, killed after %2 batches + %3 us")
                         .arg(programConnection ? "write-ahead log" : "rollback journal")
                         .arg(kp.reports)
                         .arg(kp.delayUs)
                         .toStdString());
        TempFolder folder;
        const QString path = folder.file("Ponto.DAT");
        TableFile::create(path, TableDefinitionOf("Ponto"));
        const KillResult r = killDuringPosts(folder.path(), kBatch, kp.reports, std::chrono::microseconds(kp.delayUs),
                                             programConnection);
        ASSERT_GE(int(r.confirmed.size()), kp.reports * kBatch);
        if (programConnection) {
            EXPECT_TRUE(QFile::exists(path + "-wal")) << "the killed run left no log to recover";
            EXPECT_NO_THROW(MakePonto(folder.path(), false, false, nullptr, nullptr));
            EXPECT_FALSE(QFile::exists(path + "-wal")) << "the check left the log beside the table";
        }
        const FileContents file = readPontoFile(path);
        EXPECT_TRUE(file.integrityOk) << file.integrityText.toStdString();
        for (int k : r.confirmed)
            EXPECT_EQ(file.rows.count(k), 1u) << "record " << k << " of a committed batch is lost";
        // Whole batches only: the file holds records 1..m*kBatch, where m is
        // the number of confirmed batches, or one more when the batch in flight
        // committed just before the kill.
        const int stored = int(file.rows.size());
        EXPECT_EQ(stored % kBatch, 0) << stored << " records: an interrupted batch was partly kept";
        EXPECT_TRUE(stored == r.lastConfirmed || stored == r.lastConfirmed + kBatch) << stored;
        for (const auto &[key, row] : file.rows) {
            EXPECT_LE(key, stored) << "record " << key << " out of its batch";
            EXPECT_EQ(row, pontoValues(key)) << "record " << key << " half written: " << describe(row);
        }
    }
}

// ---------------------------------------------------------------- commands under faults

struct CommandRun {
    int code = -1;
    QString err;
};

// Runs vymarii-cli's import in this process, as its entry would: a command's
// error ends it with the error's code, an engine error with 2.
CommandRun importInProcess(const QString &folder, const QString &ini, const QByteArray &json)
{
    QTemporaryFile input;
    EXPECT_TRUE(input.open());
    input.write(json);
    input.flush();
    CommandRun run;
    testing::internal::CaptureStderr();
    try {
        GlobalOptions options;
        options.data = folder;
        options.ini = ini;
        CliSession session(options);
        CommandArgs args;
        args.positional << input.fileName();
        run.code = RunImport(session, args);
    } catch (const CliError &e) {
        std::fprintf(stderr, "%s\n", e.what());
        run.code = e.code();
    } catch (const EngineError &e) {
        std::fprintf(stderr, "%s\n", e.what());
        run.code = 2;
    }
    run.err = QString::fromStdString(testing::internal::GetCapturedStderr());
    return run;
}

constexpr int kImportRows = 8;

QByteArray importDays()
{
    QByteArray json = R"({"Ponto": [)";
    for (int k = 1; k <= kImportRows; ++k)
        json += QString(R"(%1{"Cracha": %2, "DtPonto": "0%2/05/2024", "HoraPonto1": "08:0%2"})")
                    .arg(k > 1 ? "," : "")
                    .arg(k)
                    .toUtf8();
    return json + "]}";
}

// The import under a disk that fails at its Nth write or sync, once or from
// then on: it never aborts; a failure stops it with exit 2 and the number of
// rows written before it; the file stays sound and holds exactly the rows
// reported written, or those and the batch whose commit failed.
TEST(DurabilityCommandTest, ImportUnderDiskFaultStopsCleanlyAndReportsWhatIsOnDisk)
{
    TempFolder base;
    MakeAllTables(base.path(), false, false);
    {
        QFile ini(base.file("VymarII.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Configs]\nFormVersion=0\n");
    }
    const FaultCase cases[] = {{"write fails once", PostKind::Insert, FaultOp::Write, false},
                               {"writes fail from then on", PostKind::Insert, FaultOp::Write, true},
                               {"sync fails once", PostKind::Insert, FaultOp::Sync, false},
                               {"syncs fail from then on", PostKind::Insert, FaultOp::Sync, true}};
    const QRegularExpression stopped("Import stopped at the first disk error: (\\d+) rows were written before it; "
                                     "the (\\d+) rows of the batch in progress were (not|perhaps) written");
    for (const FaultCase &fc : cases) {
        bool reachedEnd = false;
        for (int n = 1; n < 400 && !reachedEnd; ++n) {
            SCOPED_TRACE(QString("%1, fault at op %2").arg(fc.name).arg(n).toStdString());
            TempFolder folder;
            for (const QString &table : TableNames())
                ASSERT_TRUE(QFile::copy(base.file(table + ".DAT"), folder.file(table + ".DAT")));
            CommandRun run;
            {
                FaultVfsAsDefault faults;
                armFault(fc.op, n, fc.persistent);
                run = importInProcess(folder.path(), base.file("VymarII.ini"), importDays());
                reachedEnd = !g_fault.fired;
            }
            const FileContents file = readPontoFile(folder.file("Ponto.DAT"));
            EXPECT_TRUE(file.integrityOk) << file.integrityText.toStdString();
            if (reachedEnd) {
                EXPECT_EQ(run.code, 0) << qPrintable(run.err);
                EXPECT_EQ(int(file.rows.size()), kImportRows);
                break;
            }
            const auto m = stopped.match(run.err);
            if (run.code == 0) {
                // A failure that SQLite recovered from by itself (a sync
                // retried by the next commit): every row is there.
                EXPECT_EQ(int(file.rows.size()), kImportRows) << qPrintable(run.err);
                continue;
            }
            EXPECT_EQ(run.code, 2) << qPrintable(run.err);
            if (!m.hasMatch()) {
                // The failure came before any row: the tables did not open.
                EXPECT_TRUE(file.rows.empty()) << qPrintable(run.err);
                continue;
            }
            const int written = m.captured(1).toInt();
            // A batch whose commit failed may have reached the disk whole.
            const int inProgress = m.captured(3) == "perhaps" ? m.captured(2).toInt() : 0;
            EXPECT_TRUE(int(file.rows.size()) == written || int(file.rows.size()) == written + inProgress)
                << file.rows.size() << " rows on disk; " << qPrintable(run.err);
            for (int k = 1; k <= written; ++k)
                EXPECT_EQ(file.rows.count(k), 1u) << "row " << k << " reported written is not on disk";
        }
        EXPECT_TRUE(reachedEnd) << fc.name;
    }
}

// The check and the salvage under a failing disk: whatever the fault, no
// scratch file is left, a table that was not replaced is as it was, and once
// the disk works again a check brings every table back with the rows SQLite
// could read.
TEST(DurabilityCommandTest, CheckAndSalvageUnderDiskFaultLeaveEveryFileSound)
{
    TempFolder base;
    MakeAllTables(base.path(), false, false);
    QFile::remove(base.file("Ponto.DAT"));
    makePontoFile(base.path(), 200);
    // A damaged Ponto: cut short, its header says it is longer than it is.
    QByteArray bytes;
    {
        QFile f(base.file("Ponto.DAT"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        bytes = f.readAll();
    }
    const QByteArray damaged = bytes.left(bytes.size() * 3 / 4 / 4096 * 4096);
    const std::pair<FaultOp, bool> faults[] = {{FaultOp::Write, false}, {FaultOp::Write, true}, {FaultOp::Sync, true}};
    for (const auto &[op, persistent] : faults) {
        bool reachedEnd = false;
        for (int n = 1; n < 300 && !reachedEnd; ++n) {
            SCOPED_TRACE(QString("%1 %2 at op %3")
                             .arg(op == FaultOp::Write ? "write" : "sync", persistent ? "from then on" : "once")
                             .arg(n)
                             .toStdString());
            TempFolder folder;
            for (const QString &table : TableNames())
                ASSERT_TRUE(QFile::copy(base.file(table + ".DAT"), folder.file(table + ".DAT")));
            {
                QFile f(folder.file("Ponto.DAT"));
                ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
                f.write(damaged);
            }
            TakeTableRepairs();
            {
                FaultVfsAsDefault faults;
                armFault(op, n, persistent);
                try {
                    MakeAllTablesProgress(folder.path(), false, false, nullptr, nullptr, true);
                } catch (const EngineError &e) {
                    EXPECT_TRUE(e.isDiskFailure() || e.kind() == EngineError::Corrupt) << e.what();
                }
                reachedEnd = !g_fault.fired;
            }
            EXPECT_FALSE(QFileInfo::exists(folder.file("Ponto.DAT.repair")));
            EXPECT_FALSE(QFileInfo::exists(folder.file("Ponto.DAT.rollback")));
            if (!QFileInfo::exists(folder.file("Ponto.DAT.damaged"))) {
                // Not replaced: the damaged file is still there as it was.
                QFile f(folder.file("Ponto.DAT"));
                ASSERT_TRUE(f.open(QIODevice::ReadOnly));
                EXPECT_EQ(f.readAll(), damaged);
            }
            // The disk works again: the next check completes.
            ASSERT_NO_THROW(MakeAllTables(folder.path(), false, false));
            for (const QString &table : TableNames()) {
                TableFile file(folder.file(table + ".DAT"));
                EXPECT_TRUE(file.integrityOk()) << qPrintable(table);
            }
            const FileContents file = readPontoFile(folder.file("Ponto.DAT"));
            EXPECT_GT(file.rows.size(), 0u);
            for (const auto &[key, row] : file.rows)
                EXPECT_EQ(row, pontoValues(key)) << "record " << key << ": " << describe(row);
        }
        EXPECT_TRUE(reachedEnd);
    }
    TakeTableRepairs();
}

} // namespace
