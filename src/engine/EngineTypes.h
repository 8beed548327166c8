#pragma once
// Definitions shared by every part of the table engine: field and index
// definitions, table header attributes, and the engine's error type.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <stdexcept>
#include <vector>

enum class FieldType { Float, SmallInt, Integer, String, Date, Time, DateTime, Boolean, Graphic };

// The SQL declared type a field is stored under; read back to recover the type.
const char *sqlTypeName(FieldType type);
FieldType fieldTypeFromSqlName(const QString &name);
bool isTextual(FieldType type);

struct FieldDef {
    int number = 0;            // position number kept by restructure; 0 when new
    QString name;
    FieldType type = FieldType::String;
    int size = 0;              // String only
    bool required = false;
    QString defaultValue;      // text form, e.g. "False"
    QString minValue;
    QString maxValue;
    QString description;
    int caseRule = 0;          // 0 no change, 1 lower, 2 upper
    bool operator==(const FieldDef &) const = default;
};

enum IndexOption : int {
    ixPrimary = 1 << 0,
    ixUnique = 1 << 1,
    ixDescending = 1 << 2,
    ixCaseInsensitive = 1 << 3,
};

struct IndexDef {
    QString name;              // empty for the primary index
    QString fields;            // names separated by ";"
    int options = 0;           // OR of IndexOption
    int compression = 0;       // 0 none, 1 leading bytes, 2 trailing blanks, 3 full (kept, no effect)
    QStringList fieldList() const { return fields.split(';', Qt::SkipEmptyParts); }
    bool isUnique() const { return options & (ixPrimary | ixUnique); }
    bool operator==(const IndexDef &) const = default;
};

struct TableAttributes {
    QString version = "3.00";  // table format version
    QString description;
    QString password;          // empty: not encrypted
    int blobBlockSize = 512;
    int language = 0;          // 1046 Portuguese (Brazil), 0 engine default
    int sortId = 0;
    int userMajor = 0;
    int userMinor = 0;
    qint64 lastAutoInc = 0;
    bool operator==(const TableAttributes &) const = default;
};

// The engine's error: a readable English message. Unique violations carry
// "Duplicate key" in the message.
class EngineError : public std::runtime_error {
public:
    enum Kind { General, DuplicateKey, RequiredField, NotFound, Corrupt, Locked, ReadOnly, DiskFailure };
    EngineError(const QString &message, Kind kind = General, QString file = {})
        : std::runtime_error(message.toStdString()), kind_(kind), file_(std::move(file)) {}
    Kind kind() const { return kind_; }
    QString message() const { return QString::fromStdString(what()); }
    // The table file the failure is about, when known ("" otherwise).
    const QString &file() const { return file_; }
    // A disk that failed or is full: whatever the program writes next may fail too.
    bool isDiskFailure() const { return kind_ == DiskFailure; }
private:
    Kind kind_;
    QString file_;
};

// The session's password list, used to open encrypted tables.
void addSessionPassword(const QString &password);
const QStringList &sessionPasswords();

// Thrown by a handler to stop a cursor operation silently: nothing more is
// shown and the record stays as it was (in insert or edit for correction).
struct SilentAbort {};
[[noreturn]] inline void Abort() { throw SilentAbort{}; }
