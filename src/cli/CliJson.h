#pragma once
// Field values as the companion reads and writes them in JSON: null is
// empty; dates "dd/mm/yyyy"; date-times "dd/mm/yyyy hh:mm"; times
// "hh:mm:ss" (or, raw, the fraction of a day as a number printed with
// round-trip precision); booleans true/false; numbers as numbers; pictures
// as base64 text.
#include "engine/Field.h"

#include <QJsonValue>
#include <optional>

// The value of the field of the current record.
QJsonValue FieldToJson(const Field &field, bool raw);
QJsonValue ValueToJson(const QVariant &value, FieldType type, bool raw);

// A time value as "hh:mm:ss" (to the second, as the clock shows it).
QString TimeSecondsText(double value);

// Converts a JSON value for a field of the type; nullopt with `error` filled
// when the value cannot be one ("31/02/2024", "25:00", text too long, a
// time outside a day, a date outside DateInRange ...).
// A JSON null gives a null QVariant.
std::optional<QVariant> JsonToFieldValue(const QJsonValue &value, FieldType type, int size, QString *error);

// A value echoed in a message: cut to 80 characters with "…".
QString CutForMessage(const QString &text);

// The first text in the JSON input that a JSON reader would silently alter:
// an unknown escape ("\q"), a malformed "\u" escape or a lone surrogate.
// nullopt when there is none; otherwise its byte offset and what it is.
struct JsonTextFault {
    qsizetype offset;
    QString problem;
};
std::optional<JsonTextFault> FindJsonTextFault(const QByteArray &input);

// The range of dates the program takes: 01/01/1900 to 31/12/2999.
bool DateInRange(const QDate &date);

// Writes a JSON document to stdout, UTF-8, ending with a newline.
void PrintJson(const QJsonValue &value);
