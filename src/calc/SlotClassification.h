#pragma once
// The marking rules of the batch calculation, as pure functions: the
// classification of one punch slot against the schedule period and its
// tolerances (code 1 "Atraso", 2 "Falta", 3 "Extra" with an amount), and the
// rule of one day that resets, fills and classifies the four slots in order.
// The run over employees and days (BatchCalculation.h) reads the records and
// the schedule, calls these and writes back what changed.
#include "calc/DayEvaluation.h"

#include <array>
#include <optional>

// The stored part of a day record that the calculation reads and writes.
struct DayMarks {
    std::array<OptTime, 4> HoraPonto{};                    // slots 1..4 at [0..3]
    std::array<std::optional<int>, 4> CodTotalizador{};    // empty reads as 0
    std::array<OptTime, 4> ValorTotalizador{};
    std::array<std::optional<int>, 4> CodAbono{};
    std::array<OptTime, 4> ValorExtraAbono{};
    bool operator==(const DayMarks &) const = default;
};

// What classifying one slot writes: a code, an amount, both or neither.
struct SlotMark {
    std::optional<int> code;
    OptTime amount;
    bool operator==(const SlotMark &) const = default;
};

// Classifies slot `slot` (1..4) of the day against the day's schedule.
// `entryCode` is the code that the period's entry slot holds at this point of
// the pass (the exit rule looks at it). Empty schedule times read as 00:00.
SlotMark ClassifySlot(int slot, const DayMarks &day, const DaySchedule &schedule, int entryCode);

// Employees calculated by exception: on a working weekday (neither DSR nor
// DUNT) every empty punch without a reason takes its scheduled time.
void FillByException(DayMarks &day, const DaySchedule &schedule);

// The code rule of one day, slots 1 to 4 in order: with `overwrite` the codes
// below 4 are reset (and their extra allowance cleared, the amount kept); a
// reason on a slot resets both codes of its pair; a slot with code 0 on a day
// with a schedule is classified. Without a schedule only the resets happen.
// A day that is not over yet (after today) gets no lateness nor missing
// time: its punches may still come.
void CalculateDayMarks(DayMarks &day, const DaySchedule &schedule, bool overwrite, bool dayIsOver = true);

// A deviation truncated to whole minutes through its clock text (time of day
// only); a negative value is truncated by its magnitude.
double TruncatedDeviation(double value);
