#include "engine/TableFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <limits>
#include <set>

// Method. A table file is an ordinary SQLite database. The rows live in a
// table named after the table; our own three tables carry what the engine
// must know beyond SQL: the header attributes, the field definitions with the
// field numbers that a restructure uses to keep data, and the index
// definitions with their options and compression (compression has no effect
// on storage; it is kept so that a check finds the file matching).
//
// Every change of shape (create, restructure, optimise, index rebuild) runs
// inside one transaction: an interruption leaves the file as it was before.
// Salvage never writes into the damaged file: it builds a fresh file beside
// it, then swaps the two by renaming, keeping the damaged one as ".damaged".

namespace {

const char *kHeaderDdl =
    "CREATE TABLE VymarHeader (Key TEXT PRIMARY KEY, Value TEXT);"
    "CREATE TABLE VymarFields (Position INTEGER PRIMARY KEY, Number INTEGER, Name TEXT, Type TEXT,"
    " Size INTEGER, Required INTEGER, DefaultValue TEXT, MinValue TEXT, MaxValue TEXT,"
    " Description TEXT, CaseRule INTEGER);"
    "CREATE TABLE VymarIndexes (Position INTEGER PRIMARY KEY, Name TEXT, Fields TEXT, Options INTEGER,"
    " Compression INTEGER);";

QString typeToText(FieldType t) { return QString::fromLatin1(sqlTypeName(t)); }

void readDefinitionFrom(SqlConnection &c, TableDefinition &def, QString &tableName)
{
    def = {};
    {
        SqlStatement s(c, "SELECT Key, Value FROM VymarHeader");
        while (s.step()) {
            const QString k = s.text(0), v = s.text(1);
            auto &a = def.attributes;
            if (k == "Version") a.version = v;
            else if (k == "Description") a.description = v;
            else if (k == "Password") a.password = v;
            else if (k == "BlobBlockSize") a.blobBlockSize = v.toInt();
            else if (k == "Language") a.language = v.toInt();
            else if (k == "SortId") a.sortId = v.toInt();
            else if (k == "UserMajor") a.userMajor = v.toInt();
            else if (k == "UserMinor") a.userMinor = v.toInt();
            else if (k == "LastAutoInc") a.lastAutoInc = v.toLongLong();
            else if (k == "TableName") tableName = v;
        }
    }
    {
        SqlStatement s(c, "SELECT Number, Name, Type, Size, Required, DefaultValue, MinValue, MaxValue,"
                          " Description, CaseRule FROM VymarFields ORDER BY Position");
        while (s.step()) {
            FieldDef f;
            f.number = int(s.int64(0));
            f.name = s.text(1);
            f.type = fieldTypeFromSqlName(s.text(2));
            f.size = int(s.int64(3));
            f.required = s.int64(4) != 0;
            f.defaultValue = s.text(5);
            f.minValue = s.text(6);
            f.maxValue = s.text(7);
            f.description = s.text(8);
            f.caseRule = int(s.int64(9));
            def.fields.push_back(f);
        }
    }
    {
        SqlStatement s(c, "SELECT Name, Fields, Options, Compression FROM VymarIndexes ORDER BY Position");
        while (s.step())
            def.indexes.push_back({s.text(0), s.text(1), int(s.int64(2)), int(s.int64(3))});
    }
    if (def.fields.empty())
        throw EngineError(QString("Table file %1 has no field definitions").arg(c.path()), EngineError::Corrupt);
}

void writeDefinitionTables(SqlConnection &c, const TableDefinition &def, const QString &tableName)
{
    c.exec("DELETE FROM VymarHeader; DELETE FROM VymarFields; DELETE FROM VymarIndexes;");
    const auto &a = def.attributes;
    const std::pair<QString, QString> header[] = {
        {"Version", a.version}, {"Description", a.description}, {"Password", a.password},
        {"Encrypted", a.password.isEmpty() ? "False" : "True"},
        {"BlobBlockSize", QString::number(a.blobBlockSize)}, {"Language", QString::number(a.language)},
        {"SortId", QString::number(a.sortId)}, {"UserMajor", QString::number(a.userMajor)},
        {"UserMinor", QString::number(a.userMinor)}, {"LastAutoInc", QString::number(a.lastAutoInc)},
        {"TableName", tableName}};
    {
        SqlStatement s(c, "INSERT INTO VymarHeader (Key, Value) VALUES (?, ?)");
        for (const auto &[k, v] : header) {
            s.reset();
            s.bind(1, k);
            s.bind(2, v);
            s.step();
        }
    }
    {
        SqlStatement s(c, "INSERT INTO VymarFields VALUES (?,?,?,?,?,?,?,?,?,?,?)");
        int pos = 0;
        for (const auto &f : def.fields) {
            s.reset();
            s.bind(1, ++pos);
            s.bind(2, f.number);
            s.bind(3, f.name);
            s.bind(4, typeToText(f.type));
            s.bind(5, f.size);
            s.bind(6, f.required ? 1 : 0);
            s.bind(7, f.defaultValue);
            s.bind(8, f.minValue);
            s.bind(9, f.maxValue);
            s.bind(10, f.description);
            s.bind(11, f.caseRule);
            s.step();
        }
    }
    {
        SqlStatement s(c, "INSERT INTO VymarIndexes VALUES (?,?,?,?,?)");
        int pos = 0;
        for (const auto &ix : def.indexes) {
            s.reset();
            s.bind(1, ++pos);
            s.bind(2, ix.name);
            s.bind(3, ix.fields);
            s.bind(4, ix.options);
            s.bind(5, ix.compression);
            s.step();
        }
    }
}

// Gives every field without a number (0: new) the next free number, so that
// a later restructure can tell the stored fields apart.
void numberNewFields(std::vector<FieldDef> &fields)
{
    int largest = 0;
    for (const auto &f : fields)
        largest = std::max(largest, f.number);
    for (auto &f : fields)
        if (f.number <= 0)
            f.number = ++largest;
}

QString createTableSql(const QString &name, const std::vector<FieldDef> &fields)
{
    QStringList cols;
    for (const auto &f : fields)
        cols << TableFile::columnSql(f);
    return QString("CREATE TABLE %1 (%2)").arg(quoteIdent(name), cols.join(", "));
}

void createIndexes(SqlConnection &c, const QString &table, const std::vector<IndexDef> &indexes)
{
    for (const auto &ix : indexes)
        c.exec(TableFile::createIndexSql(table, ix));
}

QString primaryOrder(const TableDefinition &def)
{
    const IndexDef *p = def.primaryIndex();
    if (!p)
        return "rowid";
    QStringList parts;
    for (const auto &f : p->fieldList())
        parts << quoteIdent(f);
    return parts.join(", ");
}

// Keeps a transaction open until commit(); rolls back otherwise.
class Transaction {
public:
    explicit Transaction(SqlConnection &c) : c_(c) { c_.exec("BEGIN IMMEDIATE"); }
    ~Transaction()
    {
        if (!done_)
            sqlite3_exec(c_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
    void commit()
    {
        c_.exec("COMMIT");
        done_ = true;
    }
private:
    SqlConnection &c_;
    bool done_ = false;
};

void checkFileSize(SqlConnection &c, const QString &path)
{
    SqlStatement pc(c, "PRAGMA page_count");
    pc.step();
    const qint64 pages = pc.int64(0);
    SqlStatement ps(c, "PRAGMA page_size");
    ps.step();
    const qint64 pageSize = ps.int64(0);
    if (QFileInfo(path).size() < pages * pageSize)
        throw EngineError(QString("Table file %1 is damaged: the file is shorter than its contents").arg(path),
                          EngineError::Corrupt);
}

// Bytes 18 and 19 of an SQLite file are 2 while it is in WAL mode.
bool headerSaysLog(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(20).mid(18, 2) == QByteArray("\x02\x02", 2);
}

// A file whose log could not be folded is read as it stands, as an ordinary
// (rollback-journal) file.
void markOrdinaryFile(const QString &path)
{
    QFile file(path);
    if (file.open(QIODevice::ReadWrite) && file.seek(18))
        file.write(QByteArray("\x01\x01", 2));
}

void renameReplacing(const QString &from, const QString &to)
{
    if (QFile::exists(to) && !QFile::remove(to))
        throw EngineError(QString("Cannot replace %1").arg(to));
    if (!QFile::rename(from, to))
        throw EngineError(QString("Cannot rename %1 to %2").arg(from, to));
}

} // namespace

const FieldDef *TableDefinition::field(const QString &name) const
{
    const int i = fieldIndex(name);
    return i < 0 ? nullptr : &fields[size_t(i)];
}

int TableDefinition::fieldIndex(const QString &name) const
{
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

const IndexDef *TableDefinition::index(const QString &name) const
{
    if (name.isEmpty())
        return primaryIndex();
    for (const auto &ix : indexes)
        if (ix.name.compare(name, Qt::CaseInsensitive) == 0)
            return &ix;
    return nullptr;
}

const IndexDef *TableDefinition::primaryIndex() const
{
    for (const auto &ix : indexes)
        if (ix.options & ixPrimary)
            return &ix;
    return nullptr;
}

QString TableFile::columnSql(const FieldDef &f)
{
    QString type = typeToText(f.type);
    if (f.type == FieldType::String)
        type += QString("(%1)").arg(f.size);
    QString sql = quoteIdent(f.name) + ' ' + type;
    if (!f.defaultValue.isEmpty()) {
        if (f.type == FieldType::Boolean)
            sql += f.defaultValue.compare("true", Qt::CaseInsensitive) == 0 ? " DEFAULT 1" : " DEFAULT 0";
        else {
            QString v = f.defaultValue;
            v.replace('\'', "''");
            sql += " DEFAULT '" + v + "'";
        }
    }
    return sql;
}

QString TableFile::indexSqlName(const QString &table, const IndexDef &ix)
{
    return table + '$' + (ix.options & ixPrimary ? QString("primary") : ix.name);
}

QString TableFile::createIndexSql(const QString &table, const IndexDef &ix)
{
    QStringList cols;
    for (const auto &f : ix.fieldList()) {
        QString col = quoteIdent(f);
        if (ix.options & ixCaseInsensitive)
            col += QString(" COLLATE ") + kFoldCollation;
        if (ix.options & ixDescending)
            col += " DESC";
        cols << col;
    }
    return QString("CREATE %1INDEX %2 ON %3 (%4)")
        .arg(ix.isUnique() ? "UNIQUE " : "", quoteIdent(indexSqlName(table, ix)), quoteIdent(table),
             cols.join(", "));
}

TableFile::TableFile(const QString &path, bool exclusive, const QString &vfs, bool writeAheadLog) : path_(path)
{
    if (!QFileInfo::exists(path))
        throw EngineError(QString("Table file %1 does not exist").arg(path), EngineError::NotFound);
    conn_ = std::make_unique<SqlConnection>(path, SqlConnection::Mode::ReadWrite, vfs);
    if (writeAheadLog) {
        // Exclusive locking before the first read: the log's index then lives
        // in this process's memory, without a shared-memory file, and a log
        // left by a killed run is recovered from the log file alone.
        conn_->exec("PRAGMA locking_mode=EXCLUSIVE");
        logOnWrite_ = true;
    }
    if (exclusive) {
        // A table held by this program's own connection (or another program)
        // will not be free in a moment: say so at once instead of waiting.
        sqlite3_busy_timeout(conn_->handle(), 0);
        conn_->exec("PRAGMA locking_mode=EXCLUSIVE");
        conn_->exec("BEGIN EXCLUSIVE");
        conn_->exec("COMMIT");
        sqlite3_busy_timeout(conn_->handle(), 2000);
    }
    try {
        readDefinition();
    } catch (const EngineError &e) {
        // A file without our header tables (empty, another program's
        // database) is not a table file either.
        if (e.kind() != EngineError::General)
            throw;
        throw EngineError(QString("Table file %1 is damaged or not a table file: %2").arg(path, e.message()),
                          EngineError::Corrupt);
    }
    if (logOnWrite_) {
        // A file left in WAL mode by a killed run: its log was just recovered.
        SqlStatement mode(*conn_, "PRAGMA journal_mode");
        if (mode.step() && mode.text(0).compare("wal", Qt::CaseInsensitive) == 0) {
            writeAheadLog_ = true;
            conn_->exec("PRAGMA synchronous=FULL");
        }
    }
    // Pages still in a recovered log are not in the file yet.
    if (!writeAheadLog_)
        checkFileSize(*conn_, path);
}

void TableFile::prepareForWrite()
{
    if (!logOnWrite_ || writeAheadLog_)
        return;
    // Switched at the first write, so that a run that only reads leaves the
    // file untouched.
    try {
        SqlStatement mode(*conn_, "PRAGMA journal_mode=WAL");
        writeAheadLog_ = mode.step() && mode.text(0).compare("wal", Qt::CaseInsensitive) == 0;
    } catch (const EngineError &e) {
        // A file that cannot be written keeps its rollback journal (and the write fails on its own).
        if (e.kind() != EngineError::ReadOnly)
            throw;
    }
    logOnWrite_ = writeAheadLog_;
    // FULL syncs the log at every commit: one data sync per commit, a post
    // on disk when it returns; the table file is synced at checkpoints.
    if (writeAheadLog_)
        conn_->exec("PRAGMA synchronous=FULL");
}

TableFile::~TableFile()
{
    // Checkpoints the log into the file and removes it: the file at rest is
    // self-contained, as a copy of the folder expects. When this fails (the
    // disk went away) the log stays and the next open recovers it.
    if (writeAheadLog_ && conn_)
        sqlite3_exec(conn_->handle(), "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
}

void TableFile::settleLeftoverLog(const QString &path, const QString &vfs)
{
    if (!headerSaysLog(path) && !QFileInfo::exists(path + "-wal"))
        return;
    // Under exclusive locking the log is recovered from the log file alone
    // (no shared-memory file); leaving WAL mode checkpoints the committed
    // transactions into the file and removes the log.
    SqlConnection c(path, SqlConnection::Mode::ReadWrite, vfs);
    sqlite3_busy_timeout(c.handle(), 0);
    c.exec("PRAGMA locking_mode=EXCLUSIVE");
    c.exec("PRAGMA journal_mode=DELETE");
}

void TableFile::readDefinition()
{
    tableName_.clear();
    readDefinitionFrom(*conn_, def_, tableName_);
    if (tableName_.isEmpty())
        tableName_ = QFileInfo(path_).completeBaseName();
    // The data table must be there and readable.
    SqlStatement s(*conn_, QString("SELECT count(*) FROM sqlite_master WHERE type='table' AND name=?"));
    s.bind(1, tableName_);
    s.step();
    if (s.int64(0) == 0)
        throw EngineError(QString("Table file %1 has no table %2").arg(path_, tableName_), EngineError::Corrupt);
}

void TableFile::create(const QString &path, const TableDefinition &def, const QString &vfs,
                       const QString &tableName)
{
    if (QFileInfo::exists(path))
        throw EngineError(QString("Table file %1 already exists").arg(path));
    const QString table = tableName.isEmpty() ? QFileInfo(path).completeBaseName() : tableName;
    try {
        SqlConnection c(path, SqlConnection::Mode::ReadWriteCreate, vfs);
        Transaction t(c);
        c.exec(kHeaderDdl);
        c.exec(createTableSql(table, def.fields));
        createIndexes(c, table, def.indexes);
        TableDefinition numbered = def;
        numberNewFields(numbered.fields);
        writeDefinitionTables(c, numbered, table);
        t.commit();
    } catch (...) {
        QFile::remove(path);
        QFile::remove(path + "-journal");
        throw;
    }
}

QString TableFile::readVersion(const QString &path, const QString &vfs)
{
    try {
        SqlConnection c(path, SqlConnection::Mode::ReadOnly, vfs);
        SqlStatement s(c, "SELECT Value FROM VymarHeader WHERE Key='Version'");
        return s.step() ? s.text(0) : QString();
    } catch (const EngineError &) {
        return {};
    }
}

bool TableFile::restructure(const TableDefinition &target, const PercentProgress &progress)
{
    if (target.fields == def_.fields && target.indexes == def_.indexes) {
        if (!(target.attributes == def_.attributes)) {
            Transaction t(*conn_);
            writeDefinitionTables(*conn_, target, tableName_);
            t.commit();
            def_ = target;
        }
        return false;
    }
    if (progress) progress(0);
    {
        Transaction t(*conn_);
        const QString tmp = "VymarRestructure";
        conn_->exec("DROP TABLE IF EXISTS " + tmp);
        conn_->exec(createTableSql(tmp, target.fields));
        QStringList to, from;
        for (const auto &f : target.fields) {
            if (f.number <= 0)
                continue;
            for (const auto &old : def_.fields)
                if (old.number == f.number) {
                    to << quoteIdent(f.name);
                    from << quoteIdent(old.name);
                }
        }
        if (!to.isEmpty())
            conn_->exec(QString("INSERT INTO %1 (%2) SELECT %3 FROM %4")
                            .arg(tmp, to.join(", "), from.join(", "), quoteIdent(tableName_)));
        if (progress) progress(50);
        conn_->exec("DROP TABLE " + quoteIdent(tableName_));
        conn_->exec(QString("ALTER TABLE %1 RENAME TO %2").arg(tmp, quoteIdent(tableName_)));
        createIndexes(*conn_, tableName_, target.indexes);
        writeDefinitionTables(*conn_, target, tableName_);
        t.commit();
    }
    def_ = target;
    if (progress) progress(100);
    return true;
}

void TableFile::rebuildIndexes(const StepProgress &progress)
{
    if (progress) progress("Rebuilding indexes", 0);
    Transaction t(*conn_);
    QStringList names;
    {
        SqlStatement s(*conn_, "SELECT name FROM sqlite_master WHERE type='index' AND tbl_name=? AND sql IS NOT NULL");
        s.bind(1, tableName_);
        while (s.step())
            names << s.text(0);
    }
    for (const auto &n : names)
        conn_->exec("DROP INDEX " + quoteIdent(n));
    createIndexes(*conn_, tableName_, def_.indexes);
    t.commit();
    if (progress) progress("Rebuilding indexes", 100);
}

bool TableFile::integrityOk()
{
    try {
        SqlStatement s(*conn_, "PRAGMA integrity_check");
        return s.step() && s.text(0) == "ok";
    } catch (const EngineError &) {
        return false;
    }
}

void TableFile::optimise(const PercentProgress &progress)
{
    if (progress) progress(0);
    {
        Transaction t(*conn_);
        const QString tmp = "VymarOptimise";
        conn_->exec("DROP TABLE IF EXISTS " + tmp);
        conn_->exec(createTableSql(tmp, def_.fields));
        conn_->exec(QString("INSERT INTO %1 SELECT * FROM %2 ORDER BY %3")
                        .arg(tmp, quoteIdent(tableName_), primaryOrder(def_)));
        if (progress) progress(50);
        conn_->exec("DROP TABLE " + quoteIdent(tableName_));
        conn_->exec(QString("ALTER TABLE %1 RENAME TO %2").arg(tmp, quoteIdent(tableName_)));
        createIndexes(*conn_, tableName_, def_.indexes);
        t.commit();
    }
    conn_->exec("VACUUM");
    if (progress) progress(100);
}

void TableFile::upgrade(const QString &toVersion, const StepProgress &progress)
{
    // Files of the previous format differ from the current one only in their
    // version mark; the steps are reported as for any upgrade.
    if (progress) progress("Upgrading field definitions", 0);
    Transaction t(*conn_);
    SqlStatement s(*conn_, "UPDATE VymarHeader SET Value=? WHERE Key='Version'");
    s.bind(1, toVersion);
    s.step();
    if (progress) progress("Upgrading records", 50);
    t.commit();
    def_.attributes.version = toVersion;
    if (progress) progress("Upgrading BLOB blocks", 100);
}

void TableFile::markDamaged(const QString &path)
{
    QFile mark(damageMarkPath(path));
    if (mark.open(QIODevice::WriteOnly))
        mark.write("The last run met damage in this table; the next check verifies and salvages it.\n");
}

bool TableFile::isMarkedDamaged(const QString &path) { return QFileInfo::exists(damageMarkPath(path)); }

namespace {

// A stored definition is used for a salvage only when it could describe the
// table: a cut or overwritten file can hand back blank or partial rows.
bool plausibleDefinition(const TableDefinition &def, const QStringList &dataColumns)
{
    if (def.fields.empty())
        return false;
    QStringList names;
    for (const auto &f : def.fields) {
        const QString name = f.name.trimmed();
        if (name.isEmpty() || name != f.name || names.contains(name, Qt::CaseInsensitive))
            return false;
        if (f.type == FieldType::String && f.size <= 0)
            return false;
        names << name;
    }
    int primaries = 0;
    for (const auto &ix : def.indexes) {
        if (ix.options & ixPrimary)
            ++primaries;
        else if (ix.name.trimmed().isEmpty())
            return false;
        if (ix.fieldList().isEmpty())
            return false;
        for (const auto &f : ix.fieldList())
            if (!names.contains(f, Qt::CaseInsensitive))
                return false;
    }
    if (primaries > 1)
        return false;
    // The data table, when its columns can be read, must hold the fields.
    for (const auto &c : dataColumns)
        if (names.contains(c, Qt::CaseInsensitive))
            return true;
    return dataColumns.isEmpty();
}

// Reads every row of the data table of a damaged file that SQLite can still
// reach, by three ways that fail differently: a scan in row id order that
// resumes after each unreadable stretch; the row ids listed by each index
// (an index lives on pages of its own); and a lookup of each row id not yet
// read, between the lowest and highest known, one by one.
class RowRescue {
public:
    RowRescue(SqlConnection &source, const QString &table, const QStringList &columns)
        : source_(source), table_(table), columns_(columns)
    {
    }

    // Calls `keep(rowid, statement)` for each row read; statement columns
    // 1.. hold the row's values in the order of `columns`.
    void run(const std::function<void(qint64, SqlStatement &)> &keep)
    {
        keep_ = keep;
        scan();
        listIndexedRowIds();
        lookUpMissing();
    }

    // The rows the file held, from an index read whole; -1 when no index was.
    qint64 rowsBefore() const { return wholeIndexRows_; }

private:
    QString selectFrom(const QString &where) const
    {
        return QString("SELECT rowid, %1 FROM %2 NOT INDEXED WHERE %3")
            .arg(columns_.join(", "), quoteIdent(table_), where);
    }

    void take(SqlStatement &s)
    {
        const qint64 id = s.int64(0);
        known_.insert(id);
        if (read_.insert(id).second)
            keep_(id, s);
    }

    // Whether reading the rows from row id `from` on can start at all.
    bool startsAt(qint64 from)
    {
        try {
            SqlStatement s(source_, selectFrom("rowid >= ? ORDER BY rowid"));
            s.bind(1, QVariant(from));
            s.step();
            return true;
        } catch (const EngineError &) {
            return false;
        }
    }

    void scan()
    {
        constexpr qint64 kLowest = std::numeric_limits<qint64>::min();
        constexpr qint64 kHighest = std::numeric_limits<qint64>::max();
        qint64 next = kLowest;   // the lowest row id still to be read
        for (int stretch = 0; stretch < 1000; ++stretch) {
            try {
                SqlStatement s(source_, selectFrom("rowid >= ? ORDER BY rowid"));
                s.bind(1, QVariant(next));
                while (s.step()) {
                    take(s);
                    const qint64 id = s.int64(0);
                    if (id == kHighest)
                        return;
                    next = id + 1;
                }
                return;
            } catch (const EngineError &) {
            }
            // An unreadable stretch: gallop forward to a row id from which
            // reading starts again, then halve back towards the stretch so
            // that no readable row right after it is skipped.
            qint64 bad = next == kLowest ? 0 : next - 1;   // below the first row id to try
            qint64 good = 0;
            bool found = false;
            for (qint64 step = 1;;) {
                if (bad > kHighest - step)
                    break;
                const qint64 candidate = bad + step;
                if (startsAt(candidate)) {
                    good = candidate;
                    found = true;
                    break;
                }
                bad = candidate;
                step = step > kHighest / 4 ? kHighest : step * 4;
            }
            if (!found)
                return;
            while (good - bad > 1) {
                const qint64 mid = bad + (good - bad) / 2;
                if (startsAt(mid))
                    good = mid;
                else
                    bad = mid;
            }
            next = good;
        }
    }

    void listIndexedRowIds()
    {
        QStringList indexes;
        try {
            SqlStatement s(source_, "SELECT name FROM sqlite_master WHERE type='index' AND tbl_name=?");
            s.bind(1, table_);
            while (s.step())
                indexes << s.text(0);
        } catch (const EngineError &) {
        }
        for (const QString &ix : indexes) {
            qint64 count = 0;
            try {
                SqlStatement s(source_, QString("SELECT rowid FROM %1 INDEXED BY %2").arg(quoteIdent(table_), quoteIdent(ix)));
                while (s.step()) {
                    known_.insert(s.int64(0));
                    ++count;
                }
                wholeIndexRows_ = std::max(wholeIndexRows_, count);
            } catch (const EngineError &) {
            }
        }
    }

    void lookUpMissing()
    {
        if (known_.empty())
            return;
        std::vector<qint64> wanted;
        const qint64 low = std::max<qint64>(*known_.begin(), 1), high = *known_.rbegin();
        // Row ids are handed out in order, so the gaps between the known
        // ones are where unlisted rows can be; a gap too wide to walk is
        // left to the ids the indexes listed.
        constexpr qint64 kMostLookups = 4'000'000;
        if (high >= low && high - low < kMostLookups) {
            for (qint64 id = low; id <= high; ++id)
                if (!read_.count(id))
                    wanted.push_back(id);
        }
        for (qint64 id : known_)
            if (!read_.count(id) && (id < low || id > high || high - low >= kMostLookups))
                wanted.push_back(id);
        if (wanted.empty())
            return;
        std::unique_ptr<SqlStatement> s;
        for (qint64 id : wanted) {
            try {
                if (!s)
                    s = std::make_unique<SqlStatement>(source_, selectFrom("rowid = ?"));
                s->reset();
                s->bind(1, QVariant(id));
                if (s->step())
                    take(*s);
            } catch (const EngineError &) {
                s.reset();   // a statement that failed is not reused
            }
        }
    }

    SqlConnection &source_;
    QString table_;
    QStringList columns_;
    std::function<void(qint64, SqlStatement &)> keep_;
    std::set<qint64> read_;    // rows read and kept
    std::set<qint64> known_;   // row ids seen anywhere
    qint64 wholeIndexRows_ = -1;
};

} // namespace

TableFile::SalvageReport TableFile::salvage(const QString &path, const TableDefinition *fallback,
                                            const StepProgress &progress, const QString &vfs)
{
    if (progress) progress("Repairing headers", 0);
    const QString table = QFileInfo(path).completeBaseName();
    TableDefinition def;
    QString storedName;
    QStringList oldColumns;
    // A write interrupted by a crash left a journal beside the file: roll it
    // back on a copy (the original stays untouched) and read that copy, or
    // else a read-only reader could not read the file at all. A run that was
    // killed left its write-ahead log: its committed transactions are folded
    // into the copy the same way. The fresh file is built under a temporary
    // name: neither is left behind, whatever happens.
    QString source = path;
    const QString rolledBack = path + ".rollback";
    const QString fresh = path + ".repair";
    auto removeScratch = [&](bool withFresh) {
        QFile::remove(rolledBack);
        QFile::remove(rolledBack + "-journal");
        QFile::remove(rolledBack + "-wal");
        if (withFresh) {
            QFile::remove(fresh);
            QFile::remove(fresh + "-journal");
        }
    };
    bool swapped = false;
    struct Cleanup {
        std::function<void()> run;
        ~Cleanup() { run(); }
    } cleanup{[&] { removeScratch(!swapped); }};
    removeScratch(true);
    std::unique_ptr<SqlConnection> old;   // after the cleanup: closed before the copies go
    const bool leftoverLog = QFile::exists(path + "-wal") || headerSaysLog(path);
    if (leftoverLog) {
        if (QFile::copy(path, rolledBack) &&
            (!QFile::exists(path + "-wal") || QFile::copy(path + "-wal", rolledBack + "-wal"))) {
            try {
                settleLeftoverLog(rolledBack, vfs);
            } catch (const EngineError &) {
            }
            // SQLite replays any log it finds beside a file: one it could
            // not fold goes, and the copy is read as it stands.
            if (headerSaysLog(rolledBack) || QFile::exists(rolledBack + "-wal")) {
                QFile::remove(rolledBack + "-wal");
                markOrdinaryFile(rolledBack);
            }
            source = rolledBack;
        }
    } else if (QFile::exists(path + "-journal")) {
        if (QFile::copy(path, rolledBack) && QFile::copy(path + "-journal", rolledBack + "-journal")) {
            try {
                SqlConnection c(rolledBack, SqlConnection::Mode::ReadWrite, vfs);
                SqlStatement s(c, "SELECT count(*) FROM sqlite_master");
                s.step();
            } catch (const EngineError &) {
            }
            source = rolledBack;
        }
    }
    try {
        old = std::make_unique<SqlConnection>(source, SqlConnection::Mode::ReadOnly, vfs);
        // Lets SQLite read a file shorter than its header claims (cut short
        // by a crash or a copy), so that the rows still there can be saved.
        old->exec("PRAGMA writable_schema=ON");
    } catch (const EngineError &) {
    }
    bool ownHeader = false;
    if (old) {
        try {
            SqlStatement s(*old, QString("PRAGMA table_info(%1)").arg(quoteIdent(table)));
            while (s.step())
                oldColumns << s.text(1);
        } catch (const EngineError &) {
            oldColumns.clear();
        }
        try {
            readDefinitionFrom(*old, def, storedName);
            ownHeader = plausibleDefinition(def, oldColumns);
        } catch (const EngineError &) {
        }
    }
    if (!ownHeader) {
        if (!fallback)
            throw EngineError(QString("Table file %1 cannot be repaired: its definition is unreadable").arg(path),
                              EngineError::Corrupt);
        def = *fallback;
    }
    if (def.attributes.version.isEmpty())
        def.attributes.version = fallback ? fallback->attributes.version : QString("3.00");
    numberNewFields(def.fields);

    SalvageReport report;
    TableFile::create(fresh, TableDefinition{def.attributes, def.fields, {}}, vfs, table);
    {
        SqlConnection out(fresh, SqlConnection::Mode::ReadWrite, vfs);
        QStringList cols;
        for (const auto &f : def.fields)
            for (const auto &oc : oldColumns)
                if (oc.compare(f.name, Qt::CaseInsensitive) == 0)
                    cols << quoteIdent(f.name);
        if (progress) progress("Repairing record and BLOB data", 10);
        if (old && !cols.isEmpty()) {
            Transaction t(out);
            QStringList params = {"?"};
            for (int i = 0; i < cols.size(); ++i)
                params << "?";
            SqlStatement ins(out, QString("INSERT INTO %1 (rowid, %2) VALUES (%3)")
                                      .arg(quoteIdent(table), cols.join(", "), params.join(", ")));
            RowRescue rescue(*old, table, cols);
            qint64 read = 0;
            rescue.run([&](qint64 rowid, SqlStatement &s) {
                ins.reset();
                ins.bind(1, QVariant(rowid));
                for (int i = 0; i < cols.size(); ++i)
                    ins.bind(i + 2, s.natural(i + 1));
                ins.step();
                ++read;
            });
            report.rowsAfter = read;
            report.rowsBefore = rescue.rowsBefore() < 0 ? -1 : std::max(rescue.rowsBefore(), read);
            t.commit();
        }
        if (progress) progress("Rebuilding indexes", 80);
        // Rows that now clash on a unique key are dropped, the first one kept.
        Transaction t(out);
        for (const auto &ix : def.indexes) {
            if (ix.isUnique()) {
                QStringList keyCols;
                for (const auto &f : ix.fieldList())
                    keyCols << quoteIdent(f) + (ix.options & ixCaseInsensitive ? QString(" COLLATE ") + kFoldCollation
                                                                               : QString());
                out.exec(QString("DELETE FROM %1 WHERE rowid NOT IN (SELECT min(rowid) FROM %1 GROUP BY %2)")
                             .arg(quoteIdent(table), keyCols.join(", ")));
                report.rowsAfter -= out.changes();
            }
            out.exec(createIndexSql(table, ix));
        }
        writeDefinitionTables(out, def, table);
        t.commit();
    }
    old.reset();
    report.damagedCopy = path + ".damaged";
    renameReplacing(path, report.damagedCopy);
    if (QFile::exists(path + "-journal"))
        renameReplacing(path + "-journal", path + ".damaged-journal");
    // A log left beside the fresh file would be replayed into it.
    if (QFile::exists(path + "-wal"))
        renameReplacing(path + "-wal", path + ".damaged-wal");
    if (!QFile::rename(fresh, path)) {
        QFile::rename(report.damagedCopy, path);
        throw EngineError(QString("Cannot rename %1 to %2").arg(fresh, path));
    }
    swapped = true;
    if (progress) progress("Rebuilding indexes", 100);
    return report;
}
