/*
 * Reads and writes one field of its cursor's current record. Every reader fetches the value from
 * the owning Cursor's record buffer by the field's slot index, and every write goes back through
 * the cursor, which converts and stores it. The typed readers turn an empty value into 0, false,
 * an empty text or an invalid date. displayText applies the design settings on top of asString.
 */
#include "engine/Field.h"
#include "engine/Cursor.h"

#include <cmath>

QVariant Field::value() const { return owner_.bufferValue(index_); }

bool Field::isNull() const
{
    const QVariant &v = owner_.bufferValue(index_);
    // An invalid variant and a typed null both count as empty.
    return !v.isValid() || v.isNull();
}

// The typed readers look at the stored type first: they run for every
// field of every record a calculation reads.
double Field::asFloat() const
{
    const QVariant &v = owner_.bufferValue(index_);
    if (slotHoldsDouble(v))
        return slotDouble(v);
    // When the slot already holds a double, its value is taken without a variant conversion;
    // otherwise an empty field reads 0.0.
    return isNull() ? 0.0 : v.toDouble();
}

int Field::asInteger() const
{
    const QVariant &v = owner_.bufferValue(index_);
    if (v.metaType() == QMetaType::fromType<int>())
        return *static_cast<const int *>(v.constData());
    // Values that are not int are rounded half away from zero, so 2.5 reads as 3 and -2.5 as -3.
    return isNull() ? 0 : int(std::llround(v.toDouble()));
}

bool Field::asBoolean() const
{
    const QVariant &v = owner_.bufferValue(index_);
    if (v.metaType() == QMetaType::fromType<bool>())
        return *static_cast<const bool *>(v.constData());
    return isNull() ? false : v.toBool();
}

QString Field::asString() const
{
    if (isNull())
        return {};
    const QVariant v = value();
    switch (type_) {
    case FieldType::Float:
    case FieldType::Time: {
        const double d = v.toDouble();
        // Whole numbers below 1e15 print without a decimal part, so 12.0 gives "12". Other values
        // use 17 significant digits so they read back exactly, so 0.1 gives "0.10000000000000001".
        if (d == std::floor(d) && std::fabs(d) < 1e15)
            return QString::number(qint64(d));
        return QString::number(d, 'g', 17);
    }
    case FieldType::Boolean: return v.toBool() ? "True" : "False";
    case FieldType::Date: return v.toDate().toString("dd/MM/yyyy");
    case FieldType::DateTime: return v.toDateTime().toString("dd/MM/yyyy hh:mm");
    default: return v.toString();
    }
}

QDate Field::asDate() const
{
    const QVariant &v = owner_.bufferValue(index_);
    if (v.metaType() == QMetaType::fromType<QDate>())
        return *static_cast<const QDate *>(v.constData());
    if (isNull())
        return {};
    // A date-time value gives only its day.
    return v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
}

QDateTime Field::asDateTime() const
{
    if (isNull())
        return {};
    const QVariant v = value();
    return v.typeId() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime();
}

QByteArray Field::asBytes() const { return isNull() ? QByteArray() : value().toByteArray(); }

void Field::setValue(const QVariant &v) { owner_.setBufferValue(*this, v); }

QString Field::displayText() const
{
    if (isNull())
        return {};
    if (type_ == FieldType::Boolean && !displayValues.isEmpty()) {
        const QStringList parts = displayValues.split(';');
        // The text before the semicolon is for true and the text after it is for false; a missing
        // part gives an empty text.
        return asBoolean() ? parts.value(0) : parts.value(1);
    }
    if ((type_ == FieldType::Float || type_ == FieldType::Integer || type_ == FieldType::SmallInt) &&
        !displayFormat.isEmpty() && displayFormat.count('0') == displayFormat.size()) {
        const double d = asFloat();
        return QString("%1").arg(qint64(std::llround(d)), int(displayFormat.size()), 10, QChar('0'));
    }
    return asString();
}
