#include "cli/CliJson.h"
#include "time/clocktime.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <cstdio>

QString TimeSecondsText(double value) { return ValueToTime(value).toString("hh:mm:ss"); }

QJsonValue ValueToJson(const QVariant &v, FieldType type, bool raw)
{
    if (v.isNull() || !v.isValid())
        return QJsonValue::Null;
    switch (type) {
    case FieldType::Float:
        return v.toDouble();
    case FieldType::SmallInt:
    case FieldType::Integer:
        return v.toInt();
    case FieldType::Boolean:
        return v.toBool();
    case FieldType::Date:
        return DateText(v.toDate());
    case FieldType::Time: {
        const double t = v.toDouble();
        return raw ? QJsonValue(t) : QJsonValue(TimeSecondsText(t));
    }
    case FieldType::DateTime: {
        const double t = v.typeId() == QMetaType::QDateTime ? DateTimeToValue(v.toDateTime()) : v.toDouble();
        return raw ? QJsonValue(t) : QJsonValue(DateTimeText(t));
    }
    case FieldType::Graphic:
        return QString::fromLatin1(v.toByteArray().toBase64());
    case FieldType::String:
        return v.toString();
    }
    return v.toString();
}

QJsonValue FieldToJson(const Field &f, bool raw) { return ValueToJson(f.value(), f.type(), raw); }

namespace {

bool isWhole(double d) { return std::isfinite(d) && d == std::floor(d); }

} // namespace

std::optional<QVariant> JsonToFieldValue(const QJsonValue &v, FieldType type, int size, QString *error)
{
    if (v.isNull())
        return QVariant();
    auto fail = [&](const QString &message) -> std::optional<QVariant> {
        *error = message;
        return std::nullopt;
    };
    const QString shown = v.isString() ? "\"" + v.toString() + "\""
                                       : QString::fromUtf8(QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact))
                                             .mid(1).chopped(1);
    switch (type) {
    case FieldType::Float:
        if (!v.isDouble())
            return fail(shown + " is not a number");
        return QVariant(v.toDouble());
    case FieldType::SmallInt:
    case FieldType::Integer: {
        if (!v.isDouble() || !isWhole(v.toDouble()))
            return fail(shown + " is not a whole number");
        const double d = v.toDouble();
        const double limit = type == FieldType::SmallInt ? 32767 : 2147483647;
        if (d > limit || d < -limit - 1)
            return fail(shown + " is out of range");
        return QVariant(int(d));
    }
    case FieldType::Boolean:
        if (!v.isBool())
            return fail(shown + " is not true or false");
        return QVariant(v.toBool());
    case FieldType::Date: {
        const std::optional<double> d = v.isString() ? TryParseDate(v.toString()) : std::nullopt;
        if (!d)
            return fail(shown + " is not a valid date dd/mm/yyyy");
        return QVariant(ValueToDate(*d));
    }
    case FieldType::Time: {
        if (v.isDouble()) {
            if (!std::isfinite(v.toDouble()))
                return fail(shown + " is not a time");
            return QVariant(v.toDouble());
        }
        const std::optional<double> t = v.isString() ? TryParseClock(v.toString()) : std::nullopt;
        if (!t)
            return fail(shown + " is not a valid time hh:mm or hh:mm:ss");
        return QVariant(*t);
    }
    case FieldType::DateTime: {
        if (v.isDouble())
            return QVariant(ValueToDateTime(v.toDouble()));
        const std::optional<double> t = v.isString() ? TryParseDateTime(v.toString()) : std::nullopt;
        if (!t)
            return fail(shown + " is not a valid date and time dd/mm/yyyy hh:mm");
        return QVariant(ValueToDateTime(*t));
    }
    case FieldType::String:
        if (!v.isString())
            return fail(shown + " is not a text");
        if (size > 0 && v.toString().size() > size)
            return fail(QString("%1 is longer than %2 characters").arg(shown).arg(size));
        return QVariant(v.toString());
    case FieldType::Graphic: {
        if (!v.isString())
            return fail(shown + " is not base64 text");
        const auto decoded = QByteArray::fromBase64Encoding(v.toString().toLatin1(),
                                                            QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return fail(shown + " is not base64 text");
        return QVariant(*decoded);
    }
    }
    return fail("unsupported field type");
}

void PrintJson(const QJsonValue &value)
{
    QByteArray out;
    if (value.isObject())
        out = QJsonDocument(value.toObject()).toJson(QJsonDocument::Indented);
    else if (value.isArray())
        out = QJsonDocument(value.toArray()).toJson(QJsonDocument::Indented);
    else
        out = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).mid(1).chopped(1) + "\n";
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    std::fflush(stdout);
}
