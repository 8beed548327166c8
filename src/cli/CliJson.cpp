/*
 * Converts single field values between the table engine's QVariant form and JSON, in both
 * directions, and supplies small checks the commands share. ValueToJson, and FieldToJson for the
 * current record, write a value by its field type, with times as clock text or, raw, as the day
 * fraction. JsonToFieldValue reads one back, checking type, range and length, and returns a
 * message instead of a value on failure. FindJsonTextFault scans the raw input bytes for escapes a
 * reader would alter, and PrintJson writes results to standard output.
 */
#include "cli/CliJson.h"
#include "time/clocktime.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cctype>
#include <cmath>
#include <cstdio>

// The text holds hours, minutes and seconds only, so anything finer than a second needs the raw
// number to survive.
QString TimeSecondsText(double value) { return ValueToTime(value).toString("hh:mm:ss"); }

// A null or invalid variant becomes JSON null whatever the type, matching the reader's rule that
// null is empty. A date-time may arrive as a QDateTime or already as a day number and is brought
// to a number first; pictures become base64 text, which JsonToFieldValue decodes back.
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

// A time is a fraction of a day: finite, from 0 to under 1.
bool isTimeOfDay(double d) { return std::isfinite(d) && d >= 0 && d < 1; }

// The cast keeps bytes above 127 from reaching isxdigit as negative values, which the C library
// does not accept.
bool isHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

} // namespace

// Counts QString units: a text of 100 becomes its first 79 units plus the ellipsis, so the result
// is at most 80.
QString CutForMessage(const QString &text)
{
    constexpr qsizetype kLongest = 80;
    return text.size() <= kLongest ? text : text.left(kLongest - 1) + QString::fromUtf8("…");
}

// An invalid QDate is out of range; only the year is compared, so any valid day from 1900 to 2999
// passes.
bool DateInRange(const QDate &date) { return date.isValid() && date.year() >= 1900 && date.year() <= 2999; }

// Tracks only whether the scan is inside a string, since escapes occur nowhere else. Bytes outside
// strings, and plain bytes inside one, pass unchecked unless a high surrogate is waiting. The
// reported offset is that of the backslash starting the faulty escape, or of the waiting high
// half.
std::optional<JsonTextFault> FindJsonTextFault(const QByteArray &input)
{
    bool inString = false;
    qsizetype pendingHigh = -1;   // offset of a high surrogate escape waiting for its low half
    const auto loneHigh = [&] {
        return JsonTextFault{pendingHigh, "a lone surrogate escape (a high half without its low half)"};
    };
    for (qsizetype i = 0; i < input.size(); ++i) {
        const char c = input[i];
        if (!inString) {
            if (c == '"')
                inString = true;
            continue;
        }
        // The backslash branch below consumes the byte after every backslash, so an escaped quote
        // never reaches this test.
        if (c == '"') {
            if (pendingHigh >= 0)
                return loneHigh();
            inString = false;
            continue;
        }
        if (c != '\\') {
            if (pendingHigh >= 0)
                return loneHigh();
            continue;
        }
        const qsizetype at = i;
        if (i + 1 >= input.size())
            return JsonTextFault{at, "an escape at the end of the input"};
        const char e = input[++i];
        if (e != 'u') {
            if (pendingHigh >= 0)
                return loneHigh();
            if (!QByteArray("\"\\/bfnrt").contains(e))
                return JsonTextFault{at, QString("an unknown escape \"\\%1\"").arg(QChar::fromLatin1(e))};
            continue;
        }
        if (i + 4 >= input.size() || !isHex(input[i + 1]) || !isHex(input[i + 2]) || !isHex(input[i + 3]) ||
            !isHex(input[i + 4]))
            return JsonTextFault{at, "a \"\\u\" escape without four hexadecimal digits"};
        const int unit = input.mid(i + 1, 4).toInt(nullptr, 16);
        i += 4;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (pendingHigh >= 0)
                return loneHigh();
            pendingHigh = at;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            if (pendingHigh < 0)
                return JsonTextFault{at, "a lone surrogate escape (a low half without its high half)"};
            pendingHigh = -1;
        } else if (pendingHigh >= 0) {
            return loneHigh();
        }
    }
    return std::nullopt;
}

// A JSON null is accepted for every type and becomes a null variant, that is, an empty field.
// Every refusal goes through fail, which fills *error and yields nullopt; a valid value yields the
// variant in the form the field stores.
std::optional<QVariant> JsonToFieldValue(const QJsonValue &v, FieldType type, int size, QString *error)
{
    if (v.isNull())
        return QVariant();
    // The message: the value as given, then what is wrong with it. The value's
    // text is built only on failure: most values are read without one.
    auto fail = [&](const QString &what) -> std::optional<QVariant> {
        *error = CutForMessage(v.isString() ? "\"" + v.toString() + "\""
                                            : QString::fromUtf8(QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact))
                                                  .mid(1)
                                                  .chopped(1)) +
                 what;
        return std::nullopt;
    };
    switch (type) {
    case FieldType::Float:
        // Float fields hold badge numbers and registry codes: whole numbers
        // of at most ten digits, as the program shows them.
        if (!v.isDouble())
            return fail(" is not a number");
        // Example: 123 passes; 12.5 fails as not whole; 10000000000, with eleven digits, fails on
        // the bound.
        if (!isWhole(v.toDouble()) || std::fabs(v.toDouble()) > 9999999999.0)
            return fail(" is not a whole number of at most ten digits");
        return QVariant(v.toDouble());
    case FieldType::SmallInt:
    case FieldType::Integer: {
        if (!v.isDouble() || !isWhole(v.toDouble()))
            return fail(" is not a whole number");
        const double d = v.toDouble();
        // The lower bound is one below minus the limit, giving -32768 to 32767 for SmallInt and
        // the full 32-bit signed range for Integer.
        const double limit = type == FieldType::SmallInt ? 32767 : 2147483647;
        if (d > limit || d < -limit - 1)
            return fail(" is out of range");
        return QVariant(int(d));
    }
    case FieldType::Boolean:
        if (!v.isBool())
            return fail(" is not true or false");
        return QVariant(v.toBool());
    case FieldType::Date: {
        const std::optional<double> d = v.isString() ? TryParseDate(v.toString()) : std::nullopt;
        if (!d)
            return fail(" is not a valid date dd/mm/yyyy");
        if (!DateInRange(ValueToDate(*d)))
            return fail(" is outside 01/01/1900 to 31/12/2999");
        return QVariant(ValueToDate(*d));
    }
    case FieldType::Time: {
        // A number is the day fraction itself, as a raw export writes it, so 0.5 is noon. Text
        // goes through TryParseClock, and its result must also fall within the day.
        if (v.isDouble()) {
            if (!isTimeOfDay(v.toDouble()))
                return fail(" is not a time of day (a fraction of a day, from 0 to under 1)");
            return QVariant(v.toDouble());
        }
        const std::optional<double> t = v.isString() ? TryParseClock(v.toString()) : std::nullopt;
        if (!t || !isTimeOfDay(*t))
            return fail(" is not a valid time hh:mm or hh:mm:ss");
        return QVariant(*t);
    }
    case FieldType::DateTime: {
        const std::optional<double> t = v.isDouble() ? std::optional<double>(v.toDouble())
                                        : v.isString() ? TryParseDateTime(v.toString())
                                                       : std::nullopt;
        if (!t || !std::isfinite(*t))
            return fail(" is not a valid date and time dd/mm/yyyy hh:mm");
        // Far outside the range the day number would not even convert.
        if (std::fabs(*t) > 1e7 || !DateInRange(ValueToDate(*t)))
            return fail(" is outside 01/01/1900 to 31/12/2999");
        return QVariant(ValueToDateTime(*t));
    }
    case FieldType::String:
        if (!v.isString())
            return fail(" is not a text");
        // A size of zero or less sets no limit; the length is counted in QString units.
        if (size > 0 && v.toString().size() > size)
            return fail(QString(" is longer than %1 characters").arg(size));
        return QVariant(v.toString());
    case FieldType::Graphic: {
        if (!v.isString())
            return fail(" is not base64 text");
        // Strict decoding: any character outside the base64 alphabet refuses the value instead of
        // being skipped.
        const auto decoded = QByteArray::fromBase64Encoding(v.toString().toLatin1(),
                                                            QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return fail(" is not base64 text");
        return QVariant(*decoded);
    }
    }
    return fail("unsupported field type");
}

// Objects and arrays are written indented. A lone scalar is wrapped in an array, because
// QJsonDocument holds only arrays and objects, then written compact with the brackets cut off, so
// a string prints with its quotes. The flush puts the document out before anything the command
// writes later.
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
