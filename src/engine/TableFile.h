#pragma once
// One table file "<Name>.DAT": an SQLite database holding the table's rows in
// a table of the same name, its indexes, and three small tables with the
// header attributes (VymarHeader), the field definitions with their numbers
// (VymarFields) and the index definitions (VymarIndexes).
#include "engine/EngineTypes.h"
#include "engine/Sqlite.h"

#include <functional>
#include <memory>

struct TableDefinition {
    TableAttributes attributes;
    std::vector<FieldDef> fields;
    std::vector<IndexDef> indexes;
    const FieldDef *field(const QString &name) const;   // case-insensitive
    int fieldIndex(const QString &name) const;          // -1 when absent
    const IndexDef *index(const QString &name) const;   // "" = primary
    const IndexDef *primaryIndex() const;
};

// Repair and upgrade progress: an English step text and a percentage.
using StepProgress = std::function<void(const QString &step, int percent)>;
// Restructure and optimise progress: a percentage.
using PercentProgress = std::function<void(int percent)>;

class TableFile {
public:
    // Opens an existing table file; throws EngineError (Corrupt when it is not
    // a readable table file, Locked when another program holds it exclusively).
    // exclusive: keeps other connections out until the object is destroyed.
    // writeAheadLog: holds the file for this connection alone from the first
    // read and, from the first write on, commits through a write-ahead log:
    // one data sync per commit (the log's index in this process's memory,
    // the log in "<Name>.DAT-wal"); the file goes back to a self-contained
    // rollback-journal file when closed.
    explicit TableFile(const QString &path, bool exclusive = false, const QString &vfs = {},
                       bool writeAheadLog = false);
    ~TableFile();

    // Folds the write-ahead log left beside a table file by a run that was
    // killed into the file, and leaves it a self-contained rollback-journal
    // file, before anything reads, copies or renames it. Nothing to do for a
    // file closed cleanly. Throws EngineError when the file cannot be opened.
    static void settleLeftoverLog(const QString &path, const QString &vfs = {});

    // Creates a new, empty table file (the folder must exist). The table is
    // named after the file unless `tableName` is given (a file being built
    // under a temporary name).
    static void create(const QString &path, const TableDefinition &def, const QString &vfs = {},
                       const QString &tableName = {});
    // Reads only the stored format version ("" when unreadable).
    static QString readVersion(const QString &path, const QString &vfs = {});
    // What a salvage did: the rows the damaged file held (when one of its
    // indexes could still be read whole, otherwise -1), the rows kept, and
    // where the damaged original is kept.
    struct SalvageReport {
        qint64 rowsBefore = -1;
        qint64 rowsAfter = 0;
        QString damagedCopy;
        bool lostRows() const { return rowsBefore < 0 || rowsAfter < rowsBefore; }
    };
    // Salvages every row SQLite can still read from a damaged (or any) table
    // file into a fresh file, rebuilding the indexes. The definition comes
    // from the file's own header when it is readable and plausible, otherwise
    // from `fallback` (required then). The damaged original is kept beside
    // it as "<Name>.DAT.damaged"; a failed salvage leaves the file as it was.
    static SalvageReport salvage(const QString &path, const TableDefinition *fallback, const StepProgress &progress,
                                 const QString &vfs = {});

    // The mark left beside a table file by an operation that met damage in
    // it: the next check runs the full integrity check on that table.
    static QString damageMarkPath(const QString &path) { return path + ".verify"; }
    static void markDamaged(const QString &path);
    static bool isMarkedDamaged(const QString &path);

    // Called before every write of the table's connection (see writeAheadLog).
    void prepareForWrite();

    const QString &path() const { return path_; }
    const QString &tableName() const { return tableName_; }
    const TableDefinition &definition() const { return def_; }
    SqlConnection &connection() { return *conn_; }

    // Brings the table to `target`: fields whose number matches an existing
    // field keep its data, fields not listed are dropped, new fields are empty.
    // A file that already matches is not rewritten (only differing header
    // attributes are updated). Returns true when the data table was rebuilt.
    bool restructure(const TableDefinition &target, const PercentProgress &progress);
    // Drops and recreates every index (the forced index rebuild of a repair).
    void rebuildIndexes(const StepProgress &progress);
    // Integrity check of the whole file.
    bool integrityOk();
    // Rewrites the rows in primary-index order and compacts the file.
    void optimise(const PercentProgress &progress);
    // Converts a file of an older format version to the current one.
    void upgrade(const QString &toVersion, const StepProgress &progress);

    // Names of the data table's SQL objects.
    static QString indexSqlName(const QString &table, const IndexDef &ix);
    static QString createIndexSql(const QString &table, const IndexDef &ix);
    static QString columnSql(const FieldDef &f);

private:
    void readDefinition();
    void writeHeader(const TableDefinition &def);

    QString path_;
    QString tableName_;
    std::unique_ptr<SqlConnection> conn_;
    bool logOnWrite_ = false;      // to be switched to a write-ahead log at the first write
    bool writeAheadLog_ = false;   // in WAL mode now: back to a rollback journal when closed
    TableDefinition def_;
};
