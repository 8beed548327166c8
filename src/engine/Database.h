#pragma once
// The database connection of the data modules: a directory holding the table
// files, the session's password list, and the open table files shared by every
// cursor and query on the same table.
#include "engine/TableFile.h"

#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class Cursor;

// An open table file shared by the cursors on that table.
struct OpenTable {
    std::unique_ptr<TableFile> file;
    // Bumped on every write through any cursor or statement, so that cursors
    // can tell that their view is stale.
    quint64 writeCount = 0;
    SqlConnection &connection() { return file->connection(); }
    const TableDefinition &definition() const { return file->definition(); }
    const QString &name() const { return file->tableName(); }
};

class Database {
public:
    explicit Database(QString name = {}) : name_(std::move(name)) {}
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    const QString &name() const { return name_; }
    // The data folder; stored with a trailing "/".
    QString directory() const { return directory_; }
    void setDirectory(const QString &dir);

    bool connected() const { return connected_; }
    // Connecting runs beforeConnect first (unless detached), which may change
    // the directory; the directory must then exist.
    void connect();
    // Closes every cursor of the connection and releases the table files.
    void disconnect();
    std::function<void()> beforeConnect;

    // Session password list used to open encrypted tables.
    void addPassword(const QString &password);
    const QStringList &passwords() const { return sessionPasswords(); }

    // Full path of a table's file: "<directory><Name>.DAT", matching an
    // existing file whatever its letter case.
    QString tableFilePath(const QString &tableName) const;
    bool tableExists(const QString &tableName) const;

    // Opens (or shares) a table file; connects first when needed.
    std::shared_ptr<OpenTable> acquire(const QString &tableName);
    // Releases table files no longer used by any cursor.
    void releaseUnused();

    // Cursors registered on this connection, in creation order.
    const std::vector<Cursor *> &cursors() const { return cursors_; }
    void registerCursor(Cursor *c) { cursors_.push_back(c); }
    void unregisterCursor(Cursor *c);
    void closeAllCursors();

    // Runs a statement that names one table ("delete from ConfiguracaoSemana
    // where CodTabHor = 3"); returns the number of rows changed.
    int execSql(const QString &sql);
    // The table a statement names (after FROM, INTO, UPDATE).
    static QString tableOfStatement(const QString &sql);

    // Groups the posts of a long run: one transaction per table touched,
    // committed by commitBatch(). Posts stay whole; an interruption loses
    // at most the uncommitted batch, never a record half written.
    void beginBatch();
    void commitBatch();
    void rollbackBatch();
    bool inBatch() const { return batch_; }
    // Called by writers before touching a table: prepares its journal and
    // opens its batch transaction when one is running.
    void aboutToWrite(OpenTable &table);

    // Keeps the file lock of every table once taken, instead of taking and
    // dropping it around each statement: no other connection can use the
    // tables meanwhile, and reads no longer cost a lock and a file check each.
    // For the program's own connection; applies to tables opened afterwards.
    // The tables written are then written through a write-ahead log (one
    // data sync per commit), folded back into each file when it is closed.
    void setExclusiveLocking(bool on) { exclusiveLocking_ = on; }
    bool exclusiveLocking() const { return exclusiveLocking_; }

    // Name of a custom SQLite VFS for the table files (tests inject faults with it).
    void setVfs(const QString &vfs) { vfs_ = vfs; }
    const QString &vfs() const { return vfs_; }

private:
    QString name_;
    QString directory_;
    bool connected_ = false;
    std::map<QString, std::shared_ptr<OpenTable>> open_;   // key: lower-case table name
    std::vector<Cursor *> cursors_;
    bool batch_ = false;
    std::vector<std::shared_ptr<OpenTable>> batchTables_;
    QString vfs_;
    bool exclusiveLocking_ = false;
};

// Scope object for a batch: rolls back unless committed. Opened while a
// batch runs, it joins that batch: the outer scope commits or rolls back.
class BatchScope {
public:
    explicit BatchScope(Database &db) : db_(db), joined_(db.inBatch()) { if (!joined_) db_.beginBatch(); }
    ~BatchScope() { if (!done_ && !joined_) db_.rollbackBatch(); }
    void commit() { if (!joined_) db_.commitBatch(); done_ = true; }
private:
    Database &db_;
    bool joined_;
    bool done_ = false;
};
