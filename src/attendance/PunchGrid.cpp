/*
 * Holds the attendance grid's cell rules: the colour of each punch cell from its flags and
 * totaliser code, the tolerance test behind the yellow marking, column widths scaled from the grid
 * width, and a two-step move of a punch between slots of one day. MovePunch::start records the
 * punch taken from a slot of the current day row. MovePunch::land writes it into a free slot of
 * the same badge and date and clears the source in one edit and post. Every call to start first
 * drops any earlier pending move.
 */
#include "attendance/PunchGrid.h"
#include "data/TDmPonto.h"
#include "engine/Cursor.h"

using namespace gridcolour;

bool OutOfTolerance(double punch, double scheduled, OptTime tolAntes, OptTime tolApos)
{
    // A positive deviation means the punch came before the scheduled time and is measured against
    // tolAntes; zero or later is measured against tolApos. A missing tolerance counts as 0.
    double deviation = scheduled - punch;
    double tolerance = 0;
    if (deviation > 0) {
        tolerance = tolAntes.value_or(0);   // before the scheduled time
    } else {
        deviation = -deviation;
        tolerance = tolApos.value_or(0);
    }
    // Cut to whole minutes through the clock text, as the grid shows it.
    deviation = ParseClock(ClockText(deviation));
    // The test is strictly greater, so a deviation equal to the tolerance stays inside it.
    return deviation > tolerance;
}

CellColours PunchCellColours(const PunchCell &cell, const PunchGridSettings &settings, CellColours c)
{
    if (cell.selected) {
        c.background = Silver;
        c.font = Black;
    }
    // A marked day gets a silver background but, unlike a selected cell, keeps its incoming font
    // colour.
    if (cell.markedDay)
        c.background = Silver;
    // In the date column only the font changes; verde is checked after diaFaltoso, so green wins
    // when both are set.
    if (cell.column == 0) {
        if (!cell.text.isEmpty()) {
            if (cell.diaFaltoso)
                c.font = Red;
            if (cell.verde)
                c.font = Green;
        }
        return c;
    }
    if (cell.column > 4)   // slots 5 and 6, and the hours
        return c;
    if (cell.codAbono) {
        c.font = Maroon;
        if (cell.reasonCountsAsMissing)
            c.font = Red;
    }
    bool hidden = false;
    // Painting the word in the background colour hides it and also blocks the totaliser colours
    // below.
    if (cell.diaFaltoso && cell.text == QLatin1String("Falta") && !settings.calculaHoraFaltosa) {
        c.font = c.background;   // the word is not shown
        hidden = true;
    }
    const bool dashes = cell.text == QLatin1String("-------");
    if (dashes) {
        c.font = Black;
        c.background = White;
    }
    // A red font or a hidden word keeps its colour. Codes 4 to 7 turn blue for a real punch or a
    // reason and green otherwise; a maroon reason colour is replaced by any listed code.
    if (!hidden && c.font != Red) {
        switch (cell.codTotalizador) {
        case 1: c.font = Grey; break;
        case 2: c.font = Red; break;
        case 3: c.font = Blue; break;
        case 4:
        case 5:
        case 6:
        case 7: c.font = cell.horaPonto || cell.codAbono ? Blue : Green; break;
        default: break;
        }
    }
    // Yellow applies only to a plain punch (code 0, no dashes, not maroon) with a scheduled time
    // outside tolerance; it runs last, so it overrides the silver of a selected or marked day.
    if (c.font != Maroon && settings.toleranceMarking && !dashes && cell.horaPonto && cell.codTotalizador == 0 &&
        cell.scheduled && OutOfTolerance(*cell.horaPonto, *cell.scheduled, cell.tolAntes, cell.tolApos))
        c.background = Yellow;
    return c;
}

GridWidths AjustaColunasWidths(int width)
{
    GridWidths w;
    // Widths scale from a 604-pixel reference after 16 pixels of frame. At width 620: punch 36,
    // hours 44, and date 620 − 216 − 352 − 16 = 36.
    w.punch = int((width - 16) / 604.0 * 36);
    w.hours = int((width - 16) / 604.0 * 44);
    // The date column absorbs the truncation remainder, so the fourteen grid columns sum to width
    // − 16.
    w.date = width - 6 * w.punch - 8 * w.hours - 16;
    w.groupHeader = {w.date, 2 * w.punch, 2 * w.punch, 2 * w.punch, 8 * w.hours};
    w.grid[0] = w.date;
    for (int i = 1; i <= 6; ++i)
        w.grid[size_t(i)] = w.punch;
    for (int i = 7; i <= 14; ++i)
        w.grid[size_t(i)] = w.hours;
    // In the totals row, the first column spans the date and four punch columns, and the second
    // spans the last two punch columns.
    w.totals[0] = w.date + 4 * w.punch;
    w.totals[1] = 2 * w.punch;
    for (int i = 2; i <= 9; ++i)
        w.totals[size_t(i)] = w.hours;
    return w;
}

bool HoldsMovablePunch(const QString &text)
{
    const std::optional<double> t = TryParseClock(text);
    // A time of zero counts as no punch, the same as unreadable text, so such a slot can receive a
    // move.
    return t && *t != 0;
}

bool MovePunch::start(Cursor &days, int slot)
{
    pending_.reset();
    // Slots run from 1 to 6; an inactive or empty cursor has no row to take from.
    if (slot < 1 || slot > 6 || !days.active() || days.isEmpty())
        return false;
    const Field &punch = TDmPonto::HoraPonto(days, slot);
    // What the cell shows decides: a punch hidden behind a reason does not move.
    if (punch.isNull() || !TryParseClock(TDmPonto::ValorPonto(days, slot).asString()))
        return false;
    // Badge and date are kept so that land can refuse a different row.
    pending_ = PunchMove{days["Cracha"].asFloat(), days["DtPonto"].asDate(), slot, punch.asFloat()};
    return true;
}

bool MovePunch::land(Cursor &days, int slot)
{
    if (!pending_ || slot < 1 || slot > 6 || slot == pending_->slot || !days.active() || days.isEmpty())
        return false;
    // A landing on another badge or day is refused and leaves the move pending.
    if (days["Cracha"].asFloat() != pending_->cracha || days["DtPonto"].asDate() != pending_->date)
        return false;
    const Field &target = TDmPonto::HoraPonto(days, slot);
    // A target that holds a non-zero time is refused, so a move never overwrites a punch.
    if (!target.isNull() && HoldsMovablePunch(ClockText(target.asFloat())))
        return false;
    const PunchMove move = *pending_;
    days.edit();
    TDmPonto::HoraPonto(days, slot).setAsFloat(move.value);
    // The target is written and the source cleared inside one edit, so a single post records both.
    TDmPonto::HoraPonto(days, move.slot).clear();
    days.post();
    // Only a successful landing ends the move; every refusal above keeps it pending.
    pending_.reset();
    return true;
}
