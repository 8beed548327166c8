/*
 * Implements the SQLite layer. SqlConnection opens a file, registers the fold collation and turns
 * failures into typed EngineError values. SqlStatement wraps one prepared statement and handles
 * binding and typed column reads. PreparedStatement borrows a statement from the connection's kept
 * map and gives it back reset when it is destroyed. Field values are written through bindField
 * (dates as day numbers, date-times as text) and read back through field or readField, which turn
 * out-of-range stored dates and times into empty values.
 */
#include "engine/Sqlite.h"
#include "engine/ValueSlot.h"

#include <QDate>
#include <QDateTime>
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

// Every table file is opened through SqlConnection so that each connection
// has the folding collation (indexes created with it cannot be used or
// updated on a connection that lacks it) and the durability settings:
// synchronous=EXTRA with the rollback journal makes every committed post
// survive a crash or power loss once the commit has returned. The program's
// own connection switches its tables to a write-ahead log (TableFile), where
// synchronous=FULL gives the same guarantee with one sync per commit.

namespace {

// Lets foldForCompare skip normalization for texts that are plain ASCII.
bool isAsciiOnly(const QString &s)
{
    for (QChar c : s)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

// Collation callback: it decodes both UTF-8 operands, folds them and maps the result to -1, 0 or
// 1; the user-data pointer is unused. Because both sides are folded, "AÇÃO" and "acao" compare
// equal.
int foldCompare(void *, int len1, const void *p1, int len2, const void *p2)
{
    const QString a = QString::fromUtf8(static_cast<const char *>(p1), len1);
    const QString b = QString::fromUtf8(static_cast<const char *>(p2), len2);
    const int c = foldForCompare(a).compare(foldForCompare(b));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Whether this process may create files in the folder of `path` (by its
// effective identity, as the file system will judge it).
bool folderWritable(const QString &path)
{
#ifdef Q_OS_UNIX
    return ::faccessat(AT_FDCWD, QFile::encodeName(QFileInfo(path).absolutePath()).constData(), W_OK,
                       AT_EACCESS) == 0;
#else
    return QFileInfo(QFileInfo(path).absolutePath()).isWritable();
#endif
}

const char *sqliteMessage(sqlite3 *db, int rc)
{
    // When opening failed before a handle existed, only the result code can supply a message.
    return db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
}

} // namespace

QString foldForCompare(const QString &text)
{
    // ASCII has no accents to remove, so lowering the case is enough.
    if (isAsciiOnly(text))
        return text.toLower();
    // Canonical decomposition splits an accented letter into its base letter plus a combining
    // mark. Dropping the non-spacing marks then removes the accent, so "ação" becomes "acao" after
    // case folding.
    QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(decomposed.size());
    for (QChar c : decomposed)
        if (c.category() != QChar::Mark_NonSpacing)
            out.append(c);
    return out.toCaseFolded();
}

// Declared column type written for each field type; fieldTypeFromSqlName maps these names back.
const char *sqlTypeName(FieldType type)
{
    switch (type) {
    case FieldType::Float: return "FLOAT";
    case FieldType::SmallInt: return "SMALLINT";
    case FieldType::Integer: return "INTEGER";
    case FieldType::String: return "VARCHAR";
    case FieldType::Date: return "DATE";
    case FieldType::Time: return "TIME";
    case FieldType::DateTime: return "DATETIME";
    case FieldType::Boolean: return "BOOLEAN";
    case FieldType::Graphic: return "GRAPHIC";
    }
    // Reached only for a value outside the enumerators.
    return "VARCHAR";
}

FieldType fieldTypeFromSqlName(const QString &name)
{
    // Only the name before any parenthesis counts, so "varchar(40)" reads as VARCHAR. Any unknown
    // name, such as NUMERIC, becomes a String field.
    const QString n = name.section('(', 0, 0).trimmed().toUpper();
    if (n == "FLOAT" || n == "REAL" || n == "DOUBLE") return FieldType::Float;
    if (n == "SMALLINT") return FieldType::SmallInt;
    if (n == "INTEGER" || n == "INT" || n == "BIGINT") return FieldType::Integer;
    if (n == "DATE") return FieldType::Date;
    if (n == "TIME") return FieldType::Time;
    if (n == "DATETIME" || n == "TIMESTAMP") return FieldType::DateTime;
    if (n == "BOOLEAN") return FieldType::Boolean;
    if (n == "GRAPHIC" || n == "BLOB") return FieldType::Graphic;
    return FieldType::String;
}

bool isTextual(FieldType type) { return type == FieldType::String; }

QString quoteIdent(const QString &name)
{
    // A name without quotes is only wrapped; a quote inside the name is doubled, so a"b becomes
    // "a""b".
    if (!name.contains(u'"'))
        return u'"' + name + u'"';
    QString q = name;
    q.replace('"', "\"\"");
    return '"' + q + '"';
}

QString dateToStorage(const QDate &d) { return d.toString(Qt::ISODate); }
// Only the first ten characters are read, so the day of a date-time storage text is accepted too.
QDate dateFromStorage(const QString &s) { return QDate::fromString(s.left(10), Qt::ISODate); }
QString dateTimeToStorage(const QDateTime &d) { return d.toString("yyyy-MM-dd HH:mm:ss.zzz"); }
QDateTime dateTimeFromStorage(const QString &s)
{
    // The engine's own storage form is tried first, then any ISO form.
    QDateTime d = QDateTime::fromString(s, "yyyy-MM-dd HH:mm:ss.zzz");
    if (!d.isValid())
        d = QDateTime::fromString(s, Qt::ISODate);
    return d;
}

QVariant coerceToField(const QVariant &value, FieldType type, int size)
{
    // Empty input gives empty output and is never converted, so clearing a field cannot throw.
    if (!value.isValid() || value.isNull())
        return {};
    bool ok = true;
    // Always throws; the QVariant return type only lets it stand in return statements.
    auto bad = [&]() -> QVariant {
        throw EngineError(QString("'%1' is not a valid value for this field").arg(value.toString()));
    };
    switch (type) {
    case FieldType::Float:
    case FieldType::Time: {
        double d = value.toDouble(&ok);
        if (!ok || !std::isfinite(d)) bad();
        return d;
    }
    case FieldType::SmallInt:
    case FieldType::Integer: {
        double d = value.toDouble(&ok);
        // Numbers that are not whole are refused rather than rounded: 3.0 gives 3 and 3.5 throws.
        // SmallInt also refuses values such as 40000.
        if (!ok || d != std::floor(d)) bad();
        if (type == FieldType::SmallInt && (d < -32768 || d > 32767)) bad();
        if (d < -2147483648.0 || d > 2147483647.0) bad();
        return int(d);
    }
    case FieldType::Boolean:
        if (value.typeId() == QMetaType::QString) {
            // Texts accept only true, false, 1 or 0, after trimming and in any case, so " True "
            // is true and "yes" throws. Values that are not text use QVariant's own boolean
            // conversion.
            const QString s = value.toString().trimmed().toLower();
            if (s == "true" || s == "1") return true;
            if (s == "false" || s == "0") return false;
            bad();
        }
        return value.toBool();
    case FieldType::String: {
        QString s = value.toString();
        // Text that is too long is cut rather than refused: with size 3, "abcdef" is stored as
        // "abc". Size 0 means there is no limit.
        if (size > 0 && s.size() > size)
            s.truncate(size);
        return s;
    }
    case FieldType::Date:
        if (value.typeId() == QMetaType::QDate) return value;
        if (value.typeId() == QMetaType::QDateTime) return value.toDateTime().date();
        if (value.typeId() == QMetaType::QString) {
            QDate d = dateFromStorage(value.toString());
            // The storage form is tried first, then the form the field displays.
            if (!d.isValid()) d = QDate::fromString(value.toString(), "dd/MM/yyyy");
            if (!d.isValid()) bad();
            return d;
        }
        return bad();
    case FieldType::DateTime:
        if (value.typeId() == QMetaType::QDateTime) return value;
        if (value.typeId() == QMetaType::QDate) return QDateTime(value.toDate(), QTime(0, 0));
        if (value.typeId() == QMetaType::QString) {
            // The storage form, or the form the field shows ("dd/MM/yyyy hh:mm").
            const QString text = value.toString().trimmed();
            QDateTime d = dateTimeFromStorage(text);
            // Each format is tried only while no earlier one has matched. A bare day with no time
            // falls through to the check below and becomes midnight.
            for (const char *format : {"dd/MM/yyyy hh:mm:ss", "dd/MM/yyyy hh:mm"})
                if (!d.isValid())
                    d = QDateTime::fromString(text, QString::fromLatin1(format));
            if (!d.isValid()) {
                const QDate day = QDate::fromString(text, "dd/MM/yyyy");
                if (day.isValid())
                    d = QDateTime(day, QTime(0, 0));
            }
            if (!d.isValid()) bad();
            return d;
        }
        return bad();
    case FieldType::Graphic:
        return value.toByteArray();
    }
    return value;
}

SqlConnection::SqlConnection(const QString &path, Mode mode, const QString &vfs) : path_(path)
{
    // Opens without SQLite's per-connection mutex; the direct value access in readField relies on
    // this.
    int flags = SQLITE_OPEN_NOMUTEX;
    switch (mode) {
    case Mode::ReadWrite: flags |= SQLITE_OPEN_READWRITE; break;
    case Mode::ReadWriteCreate: flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE; break;
    case Mode::ReadOnly: flags |= SQLITE_OPEN_READONLY; break;
    }
    const QByteArray vfsName = vfs.toUtf8();
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db_, flags,
                                   vfs.isEmpty() ? nullptr : vfsName.constData());
    if (rc != SQLITE_OK) {
        const QString msg = QString::fromUtf8(sqliteMessage(db_, rc));
        // sqlite3_open_v2 can hand back a handle even when it fails, so the handle is closed here
        // before throwing.
        sqlite3_close(db_);
        db_ = nullptr;
        // A missing file in a folder that cannot be written is reported as ReadOnly rather than as
        // a general open failure, so callers can tell the two cases apart.
        if (mode == Mode::ReadWriteCreate && !QFileInfo::exists(path) && !folderWritable(path))
            throw EngineError(QString("Table file %1 cannot be created: the folder %2 cannot be written (read-only)")
                                  .arg(path, QFileInfo(path).absolutePath()),
                              EngineError::ReadOnly);
        throw EngineError(QString("Cannot open table file %1: %2").arg(path, msg),
                          rc == SQLITE_CANTOPEN ? EngineError::NotFound : EngineError::General);
    }
    // Extended codes let fail tell a unique or primary-key violation from other constraint
    // failures.
    sqlite3_extended_result_codes(db_, 1);
    // A locked file is retried for up to 2000 ms before SQLITE_BUSY reaches fail as a Locked
    // error.
    sqlite3_busy_timeout(db_, 2000);
    sqlite3_create_collation(db_, kFoldCollation, SQLITE_UTF8, nullptr, foldCompare);
    if (mode != Mode::ReadOnly) {
        // Durability: a post is on disk when it returns. EXTRA rather than
        // FULL: the commit deletes the journal, and only EXTRA syncs the
        // folder after that, so that a power cut cannot bring the journal
        // back and roll the committed post away.
        sqlite3_exec(db_, "PRAGMA synchronous=EXTRA", nullptr, nullptr, nullptr);
    }
}

SqlConnection::~SqlConnection()
{
    kept_.clear();   // finalized first: a statement left open would keep the file open
    if (db_)
        sqlite3_close_v2(db_);
}

void SqlConnection::exec(const QString &sql)
{
    char *err = nullptr;
    const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        // SQLite's own message text is dropped; fail rebuilds the message from the connection.
        sqlite3_free(err);
        fail(rc, sql);
    }
}

void SqlConnection::fail(int rc, const QString &context) const
{
    const QString msg = QString::fromUtf8(sqliteMessage(db_, rc));
    // The low byte of an extended code is its primary code, so SQLITE_IOERR_WRITE maps to
    // SQLITE_IOERR.
    const int primary = rc & 0xff;
    // Checked on the full extended code, because masking would merge these with every other
    // constraint failure, such as NOT NULL.
    if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY)
        throw EngineError("Duplicate key: " + msg, EngineError::DuplicateKey);
    if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB) {
        if (onDamage)
            onDamage();
        throw EngineError(QString("Table file %1 is damaged: %2").arg(path_, msg), EngineError::Corrupt, path_);
    }
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        throw EngineError(QString("Table file %1 is in use by another program").arg(path_), EngineError::Locked);
    if (primary == SQLITE_READONLY)
        throw EngineError(QString("Table file %1 cannot be written (read-only)").arg(path_), EngineError::ReadOnly);
    Q_UNUSED(context);
    if (primary == SQLITE_IOERR || primary == SQLITE_FULL)
        throw EngineError(QString("%1 (%2)").arg(msg, path_), EngineError::DiskFailure, path_);
    // Any other failure throws SQLite's message with the file path.
    throw EngineError(QString("%1 (%2)").arg(msg, path_));
}

PreparedStatement SqlConnection::prepared(const QString &sql)
{
    auto it = kept_.find(sql);
    if (it == kept_.end())
        return PreparedStatement(*this, sql, std::make_unique<SqlStatement>(*this, sql));
    // The statement is taken out of the map rather than shared. While this handle lives, a nested
    // prepared() of the same text finds nothing and prepares its own statement.
    std::unique_ptr<SqlStatement> statement = std::move(it->second);
    kept_.erase(it);
    return PreparedStatement(*this, sql, std::move(statement));
}

void SqlConnection::keep(const QString &sql, std::unique_ptr<SqlStatement> statement)
{
    // A handful of texts is all any caller runs repeatedly; texts built
    // from a varying number of values must not pile up.
    constexpr size_t kKeptLimit = 48;
    // At the limit, a new text evicts one kept statement, whichever the hash map lists first; a
    // text that is already kept never evicts. With 48 kept, a 49th text leaves the count at 48.
    if (kept_.size() >= kKeptLimit && !kept_.count(sql))
        kept_.erase(kept_.begin());
    // If a nested run already gave back a statement for this text, try_emplace keeps that one and
    // the incoming statement is destroyed, which finalizes it.
    kept_.try_emplace(sql, std::move(statement));
}

PreparedStatement::~PreparedStatement()
{
    // A moved-from handle has nothing to give back.
    if (!stmt_)
        return;
    // Reset before it is kept, so the next borrower starts before the first row with no stale
    // bindings.
    stmt_->reset();
    conn_->keep(sql_, std::move(stmt_));
}

SqlStatement::SqlStatement(SqlConnection &connection, const QString &sql) : conn_(connection), sql_(sql)
{
    const QByteArray utf8 = sql.toUtf8();
    const int rc = sqlite3_prepare_v2(conn_.handle(), utf8.constData(), int(utf8.size()), &stmt_, nullptr);
    // Preparation errors, such as a missing table, surface as EngineError through the connection.
    if (rc != SQLITE_OK)
        conn_.fail(rc, sql);
}

SqlStatement::~SqlStatement() { sqlite3_finalize(stmt_); }

void SqlStatement::reset()
{
    sqlite3_reset(stmt_);
    // Bindings survive sqlite3_reset, so they are cleared here; unbound parameters then read as
    // NULL.
    sqlite3_clear_bindings(stmt_);
}

void SqlStatement::bindNull(int i) { sqlite3_bind_null(stmt_, i); }

void SqlStatement::bind(int i, const QVariant &v)
{
    if (!v.isValid() || v.isNull()) {
        sqlite3_bind_null(stmt_, i);
        return;
    }
    // The storage class follows the variant's own type; bindField lets the field type decide
    // instead.
    switch (v.typeId()) {
    case QMetaType::Bool: sqlite3_bind_int(stmt_, i, v.toBool() ? 1 : 0); return;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UInt: sqlite3_bind_int64(stmt_, i, v.toLongLong()); return;
    case QMetaType::Double:
    case QMetaType::Float: sqlite3_bind_double(stmt_, i, v.toDouble()); return;
    case QMetaType::QDate:
        // Dates are stored as day numbers: cheap to read, ordered, and
        // compared by value in range and query conditions.
        sqlite3_bind_int64(stmt_, i, v.toDate().toJulianDay());
        return;
    case QMetaType::QDateTime: {
        const QByteArray s = dateTimeToStorage(v.toDateTime()).toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because s is destroyed
        // when this case returns.
        sqlite3_bind_text(stmt_, i, s.constData(), int(s.size()), SQLITE_TRANSIENT);
        return;
    }
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        sqlite3_bind_blob(stmt_, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        return;
    }
    // Any other type, QString included, is bound as its text form.
    default: {
        const QByteArray s = v.toString().toUtf8();
        sqlite3_bind_text(stmt_, i, s.constData(), int(s.size()), SQLITE_TRANSIENT);
    }
    }
}

void SqlStatement::bindField(int i, const QVariant &value, FieldType type)
{
    if (!value.isValid() || value.isNull()) {
        sqlite3_bind_null(stmt_, i);
        return;
    }
    // Here the field type decides. A text "12" bound to an Integer field becomes the integer 12,
    // and a text toLongLong cannot read becomes 0.
    switch (type) {
    case FieldType::Float:
    case FieldType::Time: sqlite3_bind_double(stmt_, i, value.toDouble()); return;
    case FieldType::SmallInt:
    case FieldType::Integer: sqlite3_bind_int64(stmt_, i, value.toLongLong()); return;
    case FieldType::Boolean: sqlite3_bind_int(stmt_, i, value.toBool() ? 1 : 0); return;
    // Dates go through coerceToField, so a "dd/MM/yyyy" text is stored as a day number just like a
    // QDate. An unreadable date throws EngineError here.
    case FieldType::Date: bind(i, coerceToField(value, type, 0)); return;
    case FieldType::DateTime: bind(i, coerceToField(value, type, 0)); return;
    case FieldType::Graphic: bind(i, value.toByteArray()); return;
    case FieldType::String: bind(i, value.toString()); return;
    }
}

int SqlStatement::parameterIndex(const QString &name) const
{
    // Parameters are named with a colon prefix in the SQL; SQLite returns 0 when no such parameter
    // exists.
    return sqlite3_bind_parameter_index(stmt_, (':' + name).toUtf8().constData());
}

int SqlStatement::parameterCount() const { return sqlite3_bind_parameter_count(stmt_); }

bool SqlStatement::step()
{
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // Resetting before the throw leaves the statement ready for its next run.
    sqlite3_reset(stmt_);
    conn_.fail(rc, sql_);
}

int SqlStatement::columnCount() const { return sqlite3_column_count(stmt_); }
QString SqlStatement::columnName(int c) const { return QString::fromUtf8(sqlite3_column_name(stmt_, c)); }
QString SqlStatement::columnDeclType(int c) const
{
    const char *t = sqlite3_column_decltype(stmt_, c);
    return t ? QString::fromUtf8(t) : QString();
}
bool SqlStatement::isNull(int c) const { return sqlite3_column_type(stmt_, c) == SQLITE_NULL; }
qint64 SqlStatement::int64(int c) const { return sqlite3_column_int64(stmt_, c); }
double SqlStatement::real(int c) const { return sqlite3_column_double(stmt_, c); }
QString SqlStatement::text(int c) const
{
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(stmt_, c));
    // The byte count is taken after the text call, so it measures the UTF-8 form that call
    // produced.
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(stmt_, c)) : QString();
}

QVariant SqlStatement::natural(int c) const
{
    switch (sqlite3_column_type(stmt_, c)) {
    // Integers come back as qint64, never as int.
    case SQLITE_INTEGER: return QVariant(qint64(int64(c)));
    case SQLITE_FLOAT: return real(c);
    case SQLITE_TEXT: return text(c);
    case SQLITE_BLOB: {
        const auto *p = static_cast<const char *>(sqlite3_column_blob(stmt_, c));
        return QByteArray(p, sqlite3_column_bytes(stmt_, c));
    }
    default: return {};
    }
}

namespace {

// Values a file can hold but no rule can use (damage, an older build, a
// write from outside the program) read as empty, with a warning: a time is
// a fraction of a day, a date lies from 1900 to 2999.
bool usableTime(double v) { return std::isfinite(v) && v > -1e-9 && v < 1; }
bool usableDate(const QDate &d) { return d.isValid() && d.year() >= 1900 && d.year() <= 2999; }

void warnUnusable(const char *what, const QString &stored)
{
    // One counter serves the whole process, so only the first 20 unusable values are logged, each
    // with at most 40 characters of its stored form.
    static int warnings = 0;
    if (++warnings <= 20)
        qWarning("A stored %s outside its range (%s) is read as empty", what, qPrintable(stored.left(40)));
}

QVariant usableOrEmpty(const QVariant &value, FieldType type, const QString &stored)
{
    if (type == FieldType::Date && !usableDate(value.toDate())) {
        warnUnusable("date", stored);
        return {};
    }
    if (type == FieldType::DateTime && !usableDate(value.toDateTime().date())) {
        warnUnusable("date and time", stored);
        return {};
    }
    return value;
}

} // namespace

void SqlStatement::readField(int c, FieldType type, QVariant &slot) const
{
    // One column access; the connections run without a mutex, so the
    // value of the current row can be read directly.
    sqlite3_value *v = sqlite3_column_value(stmt_, c);
    // Only a NULL clears the slot; the typed cases below overwrite the slot in place.
    if (sqlite3_value_type(v) == SQLITE_NULL) {
        clearSlot(slot);
        return;
    }
    switch (type) {
    case FieldType::Float: storeInSlot(slot, sqlite3_value_double(v)); return;
    case FieldType::Time: {
        const double t = sqlite3_value_double(v);
        // 0.5 (noon) is stored as it is. A value of 1.0 or more, or one below -1e-9, is logged and
        // cleared; the small negative margin lets rounding noise near zero through.
        if (usableTime(t)) {
            storeInSlot(slot, t);
        } else {
            warnUnusable("time", QString::number(t));
            clearSlot(slot);
        }
        return;
    }
    case FieldType::SmallInt:
    case FieldType::Integer: storeInSlot(slot, int(sqlite3_value_int64(v))); return;
    case FieldType::Boolean: storeInSlot(slot, sqlite3_value_int64(v) != 0); return;
    // String, Date, DateTime and Graphic fields take the general path through field().
    default: slot = field(c, type);
    }
}

QVariant SqlStatement::field(int c, FieldType type) const
{
    if (isNull(c))
        return {};
    switch (type) {
    case FieldType::Float: return real(c);
    case FieldType::Time: {
        const double t = real(c);
        if (usableTime(t))
            return t;
        warnUnusable("time", QString::number(t));
        return {};
    }
    case FieldType::SmallInt:
    case FieldType::Integer: return int(int64(c));
    case FieldType::Boolean: return int64(c) != 0;
    case FieldType::String: return text(c);
    case FieldType::Date:
        // Dates are read in either stored form. An INTEGER is a day number as bind writes it;
        // anything else is parsed as storage text. The text form is also passed so that a warning
        // can show it.
        return usableOrEmpty(sqlite3_column_type(stmt_, c) == SQLITE_INTEGER ? QDate::fromJulianDay(int64(c))
                                                                             : dateFromStorage(text(c)),
                             type, text(c));
    case FieldType::DateTime: return usableOrEmpty(dateTimeFromStorage(text(c)), type, text(c));
    // Graphics take whatever bytes the column holds, text included, by way of natural().
    case FieldType::Graphic: return natural(c).toByteArray();
    }
    // Reached only for a value outside the enumerators.
    return natural(c);
}
