#pragma once
// Thin RAII layer over the SQLite C API used by the rest of the engine:
// a connection that registers the engine's collation, prepared statements,
// and the conversion of field values to and from SQLite storage.
#include "engine/EngineTypes.h"

#include <sqlite3.h>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <unordered_map>

// Name of the collation of case-insensitive indexes: folds letter case and
// Portuguese accents ("Álvaro" = "alvaro").
inline constexpr const char *kFoldCollation = "VYMARCI";
// Folds a text the way kFoldCollation compares it.
QString foldForCompare(const QString &text);

class SqlStatement;
class PreparedStatement;

class SqlConnection {
public:
    enum class Mode { ReadWrite, ReadWriteCreate, ReadOnly };
    // Opens the file; throws EngineError when it cannot be opened.
    SqlConnection(const QString &path, Mode mode, const QString &vfs = {});
    ~SqlConnection();
    SqlConnection(const SqlConnection &) = delete;
    SqlConnection &operator=(const SqlConnection &) = delete;

    sqlite3 *handle() const { return db_; }
    const QString &path() const { return path_; }
    void exec(const QString &sql);
    // Throws the engine error for the last failure of this connection.
    [[noreturn]] void fail(int rc, const QString &context) const;
    // Called when a statement finds the file damaged (before the error is thrown).
    std::function<void()> onDamage;
    qint64 lastInsertRowId() const { return sqlite3_last_insert_rowid(db_); }
    int changes() const { return sqlite3_changes(db_); }
    // A statement of this connection prepared once and kept for the next run
    // of the same text: key searches, look-ups and listings run the same few
    // texts for every record, and preparing costs more than a short run.
    // Borrowed while the handle lives; a text already borrowed (a nested run)
    // is prepared anew.
    PreparedStatement prepared(const QString &sql);

private:
    friend class PreparedStatement;
    void keep(const QString &sql, std::unique_ptr<SqlStatement> statement);
    sqlite3 *db_ = nullptr;
    QString path_;
    std::unordered_map<QString, std::unique_ptr<SqlStatement>> kept_;
};

class SqlStatement {
public:
    SqlStatement(SqlConnection &connection, const QString &sql);
    ~SqlStatement();
    SqlStatement(const SqlStatement &) = delete;
    SqlStatement &operator=(const SqlStatement &) = delete;

    void reset();
    void bindNull(int i);
    void bind(int i, const QVariant &value);              // natural storage of a QVariant
    void bindField(int i, const QVariant &value, FieldType type);
    int parameterIndex(const QString &name) const;
    int parameterCount() const;
    // Steps once; true while a row is available. Throws on error.
    bool step();
    int columnCount() const;
    QString columnName(int c) const;
    QString columnDeclType(int c) const;
    bool isNull(int c) const;
    qint64 int64(int c) const;
    double real(int c) const;
    QString text(int c) const;
    QVariant natural(int c) const;                        // by storage class
    QVariant field(int c, FieldType type) const;          // typed by the field
    void readField(int c, FieldType type, QVariant &slot) const;   // field() into a record slot, in place
    sqlite3_stmt *handle() const { return stmt_; }

private:
    SqlConnection &conn_;
    sqlite3_stmt *stmt_ = nullptr;
    QString sql_;
};

// A statement borrowed from its connection (SqlConnection::prepared), reset
// and given back when the handle goes out of scope.
class PreparedStatement {
public:
    PreparedStatement(SqlConnection &connection, QString sql, std::unique_ptr<SqlStatement> statement)
        : conn_(&connection), sql_(std::move(sql)), stmt_(std::move(statement)) {}
    ~PreparedStatement();
    PreparedStatement(PreparedStatement &&) = default;
    PreparedStatement &operator=(PreparedStatement &&) = delete;
    SqlStatement &operator*() const { return *stmt_; }
    SqlStatement *operator->() const { return stmt_.get(); }

private:
    SqlConnection *conn_;
    QString sql_;
    std::unique_ptr<SqlStatement> stmt_;
};

// Storage form of dates and date-times inside the files.
QString dateToStorage(const QDate &d);
QDate dateFromStorage(const QString &s);
QString dateTimeToStorage(const QDateTime &d);
QDateTime dateTimeFromStorage(const QString &s);
// Converts a value to the QVariant type of a field (throws EngineError when impossible).
QVariant coerceToField(const QVariant &value, FieldType type, int size);
// The SQL literal-free quoting of an identifier.
QString quoteIdent(const QString &name);
