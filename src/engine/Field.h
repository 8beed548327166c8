#pragma once
// A field of a cursor's current record: a stored column, a calculated field
// filled by the cursor's OnCalcFields handler, or a lookup field read from
// another table by key. Empty (null) is distinct from 0 and from "".
#include "engine/EngineTypes.h"

#include <QDate>
#include <QDateTime>
#include <QVariant>
#include <functional>

class Cursor;

enum class FieldKind { Data, Calculated, Lookup };

class Field {
public:
    Field(Cursor &owner, QString name, FieldKind kind, FieldType type, int size)
        : owner_(owner), name_(std::move(name)), kind_(kind), type_(type), size_(size) {}

    const QString &name() const { return name_; }
    FieldKind kind() const { return kind_; }
    FieldType type() const { return type_; }
    int size() const { return size_; }
    Cursor &dataSet() const { return owner_; }
    int index() const { return index_; }

    // Value of the current record.
    QVariant value() const;
    bool isNull() const;
    double asFloat() const;          // null reads as 0
    int asInteger() const;           // null reads as 0
    bool asBoolean() const;          // null reads as false
    QString asString() const;        // null reads as ""; numbers in plain form
    QDate asDate() const;
    QDateTime asDateTime() const;
    QByteArray asBytes() const;

    // Assigning requires the cursor in edit or insert (or, for calculated
    // fields, inside OnCalcFields). The value is converted to the field type.
    void setValue(const QVariant &v);
    void clear() { setValue(QVariant()); }
    void setAsFloat(double v) { setValue(v); }
    void setAsInteger(int v) { setValue(v); }
    void setAsBoolean(bool v) { setValue(v); }
    void setAsString(const QString &v) { setValue(v); }
    void setAsDate(const QDate &v) { setValue(v); }

    // Design settings read by windows and reports.
    bool required = false;           // declared required on the cursor
    QString displayLabel;
    QString displayFormat;           // e.g. "0000000000", "dd/mm/yyyy"
    QString editMask;
    QString displayValues;           // booleans: "true text;false text"
    int displayWidth = 0;
    bool visible = true;
    bool readOnly = false;

    // Lookup definition.
    Cursor *lookupDataSet = nullptr;
    QString keyFields;               // field(s) of this cursor
    QString lookupKeyFields;         // field(s) of the looked-up table
    QString lookupResultField;

    // Field events.
    std::function<void(Field &)> OnValidate;   // may throw to refuse the value
    std::function<void(Field &)> OnChange;

    // The value formatted with displayFormat (numbers "0000000000", dates
    // "dd/mm/yyyy", booleans by displayValues); other values as asString().
    QString displayText() const;
    // Text shown or typed by a window; assigning parses by type.
    QString text() const { return asString(); }

private:
    friend class Cursor;
    friend class Query;
    Cursor &owner_;
    QString name_;
    FieldKind kind_;
    FieldType type_;
    int size_;
    int index_ = -1;                 // slot in the record buffer
    int column_ = -1;                // column in the table definition (data fields)
};
