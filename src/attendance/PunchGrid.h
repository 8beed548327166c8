#pragma once
// The rules of the attendance page's punch grid that do not depend on the
// window: the colours of each cell, the column widths, and which cells a
// punch can be moved from and to.
#include "calc/DayEvaluation.h"
#include "time/clocktime.h"

#include <QDate>
#include <QtGlobal>
#include <QString>
#include <array>
#include <optional>

namespace gridcolour {
inline constexpr quint32 Silver = 0xFFC0C0C0, White = 0xFFFFFFFF, Black = 0xFF000000, Red = 0xFFFF0000,
                      Green = 0xFF008000, Blue = 0xFF0000FF, Grey = 0xFF808080, Maroon = 0xFF800000,
                      Yellow = 0xFFFFFF00;
}

// The punch grid's columns: 0 the day, 1-6 the punch slots, 7-14 the hours.
inline constexpr int kPunchGridColumns = 15;

// What the colouring of one cell reads of its day record.
struct PunchCell {
    int column = 0;             // 0..14
    QString text;               // the cell's text
    bool selected = false;      // the grid's selected cell
    bool markedDay = false;     // the day whose date cell is selected: its row is highlighted
    bool diaFaltoso = false;
    bool verde = false;
    // Slots 1-4 only (columns 1-4):
    std::optional<int> codAbono;        // the slot's reason
    bool reasonCountsAsMissing = false; // that reason exists and its Computa is "Horas faltosas"
    int codTotalizador = 0;             // empty reads as 0
    OptTime horaPonto;                  // the punch
    OptTime scheduled;                  // EntManha, SaiManha, EntTarde or SaiTarde of the slot
    OptTime tolAntes, tolApos;          // TolAntEnt/TolApoEnt for entries, TolAntSai/TolApoSai for exits
};

struct PunchGridSettings {
    bool calculaHoraFaltosa = false;    // "Calcula Hora Faltosa em um Dia Faltoso"
    bool toleranceMarking = true;       // "Ativa/Desativa Identificação de Registros Fora da Tolerância"
};

struct CellColours {
    quint32 font = gridcolour::Black;       // 0xAARRGGBB
    quint32 background = gridcolour::White;
};

// The colours of a cell, starting from the grid's own.
CellColours PunchCellColours(const PunchCell &cell, const PunchGridSettings &settings,
                             CellColours base = CellColours{});

// True when the punch is further from the scheduled time than its tolerance
// allows, both cut to whole minutes; a deviation equal to the tolerance is not.
bool OutOfTolerance(double punch, double scheduled, OptTime tolAntes, OptTime tolApos);

// Column widths for a group header `width` pixels wide.
struct GridWidths {
    int date = 0;                      // d
    int punch = 0;                     // b
    int hours = 0;                     // c
    std::array<int, 5> groupHeader{};  // empty, 1º, 2º, Extra, Totalizadores
    std::array<int, 15> grid{};        // the punch grid and its column header
    std::array<int, 10> totals{};      // the totals row
};
GridWidths AjustaColunasWidths(int width);

// A cell text that holds a punch that can be moved: a time other than 00:00.
bool HoldsMovablePunch(const QString &text);

class Cursor;

// A punch on its way from one slot of a day record to another.
struct PunchMove {
    double cracha = 0;   // the employee
    QDate date;          // the day record
    int slot = 0;        // 1..6
    double value = 0;    // the stored HoraPonto, seconds kept
};

// Moving a punch between the slots of one day (Ctrl+X and Ctrl+V, or
// Ctrl + drag on the punch grid). The move remembers the employee and the
// day, so that it can only land on the record it came from, and the stored
// value, so that the seconds the cell does not show are kept.
class MovePunch {
public:
    // Takes the punch of `slot` (1..6) of the day record current in `days`,
    // replacing any pending move. A slot whose cell shows no time (empty,
    // "Falta", a reason, "-------") leaves nothing pending.
    bool start(Cursor &days, int slot);
    // Lands the pending punch on `slot` of the day record current in `days`:
    // only on the same employee's same day, on another slot 1..6 that holds
    // no punch (or 00:00). The source slot is emptied, the record posted and
    // the move cleared. False, with nothing written, when it cannot land; a
    // post refused by the data module throws as the cursor does, the move
    // staying pending.
    bool land(Cursor &days, int slot);
    void clear() { pending_.reset(); }
    const std::optional<PunchMove> &pending() const { return pending_; }

private:
    std::optional<PunchMove> pending_;
};
