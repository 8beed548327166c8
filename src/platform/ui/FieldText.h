#pragma once
// The text a data control shows for a field value, and the value a typed text
// stands for. Times are "hh:mm", dates "dd/mm/yyyy" and date-times
// "dd/mm/yyyy hh:mm" (the date alone at midnight), all through the clock
// module; numbers follow the field's display format ("0000000000").
#include <QString>
#include <QVariant>

class Field;

// The shown text of `value` read from `field`'s column (any row). Booleans
// show their display values, or nothing when the field has none: grids draw
// them as check marks.
QString fieldDisplayText(const Field &field, const QVariant &value);
// The text offered for editing: the shown text, except that a boolean is "True"/"False".
QString fieldEditText(const Field &field, const QVariant &value);

// The value of a typed text for the field: an empty (blank) text is the
// empty value. Returns false, leaving `out` alone, when the text is not a
// value of the field's type.
bool parseFieldText(const Field &field, const QString &text, QVariant &out);
