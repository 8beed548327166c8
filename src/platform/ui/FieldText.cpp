/*
 * Converts between stored field values and the text that data controls show or accept, choosing
 * each conversion by the field's type. fieldDisplayText formats values, using numberText for the
 * numeric types, and fieldEditText differs from it only for booleans. parseFieldText goes the
 * other way and hands clock, date and date-time text to the clock module.
 */
#include "platform/ui/FieldText.h"
#include "engine/Field.h"
#include "time/clocktime.h"

#include <cmath>

namespace {

bool isEmpty(const QVariant &v) { return !v.isValid() || v.isNull(); }

// A display format made only of zeros pads the rounded value to its width: format "0000" turns
// 42.6 into "0043". Otherwise whole values below 1e15 print without a decimal point (3.0 gives
// "3"), and the rest print with 15 significant digits.
QString numberText(const Field &field, double d)
{
    const QString &fmt = field.displayFormat;
    if (!fmt.isEmpty() && fmt.count('0') == fmt.size())
        return QString("%1").arg(qint64(std::llround(d)), int(fmt.size()), 10, QChar('0'));
    if (d == std::floor(d) && std::fabs(d) < 1e15)
        return QString::number(qint64(d));
    return QString::number(d, 'g', 15);
}

} // namespace

QString fieldDisplayText(const Field &field, const QVariant &value)
{
    if (isEmpty(value))
        return {};
    switch (field.type()) {
    case FieldType::Time:
        return ClockText(value.toDouble());
    case FieldType::Date:
        // A date-time value shows only its date part.
        return DateText(value.typeId() == QMetaType::QDateTime ? value.toDateTime().date() : value.toDate());
    case FieldType::DateTime: {
        const QDateTime dt = value.typeId() == QMetaType::QDate ? QDateTime(value.toDate(), QTime(0, 0))
                                                                : value.toDateTime();
        return dt.isValid() ? DateTimeText(DateTimeToValue(dt)) : QString();
    }
    case FieldType::Boolean: {
        if (field.displayValues.isEmpty())
            return {};
        const QStringList parts = field.displayValues.split(';');
        // With display values "Yes;No", true shows "Yes" and false shows "No"; a missing part
        // shows as empty.
        return value.toBool() ? parts.value(0) : parts.value(1);
    }
    case FieldType::Float:
    case FieldType::Integer:
    case FieldType::SmallInt:
        return numberText(field, value.toDouble());
    case FieldType::String:
        return value.toString();
    case FieldType::Graphic:
        return {};
    }
    return value.toString();
}

QString fieldEditText(const Field &field, const QVariant &value)
{
    if (field.type() == FieldType::Boolean)
        return isEmpty(value) ? QString() : value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return fieldDisplayText(field, value);
}

bool parseFieldText(const Field &field, const QString &text, QVariant &out)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        out = QVariant();
        return true;
    }
    switch (field.type()) {
    case FieldType::Time:
        if (auto v = TryParseClock(t)) {
            out = *v;
            return true;
        }
        return false;
    case FieldType::Date:
        if (auto v = TryParseDate(t)) {
            out = ValueToDate(*v);
            return true;
        }
        return false;
    case FieldType::DateTime:
        if (auto v = TryParseDateTime(t)) {
            out = ValueToDateTime(*v);
            return true;
        }
        return false;
    case FieldType::Float:
    case FieldType::Integer:
    case FieldType::SmallInt: {
        bool ok = false;
        double d = t.toDouble(&ok);
        if (!ok)
            d = QString(t).replace(',', '.').toDouble(&ok);
        if (!ok || (field.type() != FieldType::Float && d != std::floor(d)))
            return false;
        out = d;
        return true;
    }
    case FieldType::Boolean: {
        const QString s = t.toLower();
        if (s == "true" || s == "1")
            out = true;
        else if (s == "false" || s == "0")
            out = false;
        else
            return false;
        return true;
    }
    case FieldType::String:
        // Only the emptiness test uses the trimmed text; a string keeps its spaces.
        out = text;
        return true;
    case FieldType::Graphic:
        return false;
    }
    return false;
}
