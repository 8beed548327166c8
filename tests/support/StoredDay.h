#pragma once

#include "data/TDmPonto.h"
#include "engine/Cursor.h"
#include "time/clocktime.h"

#include <QDate>
#include <QStringList>

// The punches of a stored day as "hh:mm" separated by blanks, empty slots as
// "--" (trailing ones left out); "no record" when there is none.
inline QString StoredDayPunches(Database &db, double cracha, const QDate &d)
{
    Cursor c(db, "tbTesteDia", "Ponto");
    c.open();
    if (!c.locate("Cracha;DtPonto", {cracha, d}))
        return "no record";
    QStringList out;
    for (int n = 1; n <= 6; ++n) {
        Field &h = TDmPonto::HoraPonto(c, n);
        out << (h.isNull() ? QString("--") : ClockText(h.asFloat()));
    }
    while (!out.isEmpty() && out.last() == "--")
        out.removeLast();
    return out.join(' ');
}
