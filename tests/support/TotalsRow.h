#pragma once
// A stand-in for the main window's totals row: what the attendance module
// last showed. Tests set the attendance period on the module itself.
#include "attendance/AttendancePeriod.h"
#include "calc/PeriodTotals.h"
#include "time/clocktime.h"

#include <QString>

class TotalsRow final : public AttendanceView {
public:
    PeriodTotals shown;
    int shownDays = -1;
    int loads = 0;   // how many times the period was shown

    void showTotals(const PeriodTotals &t, int dayCount) override
    {
        shown = t;
        shownDays = dayCount;
        ++loads;
    }
};

// The period from two "dd/mm/yyyy" texts, as a test writes them.
inline AttendancePeriod periodOf(const QString &start, const QString &end)
{
    return {ValueToDate(ParseDate(start)), ValueToDate(ParseDate(end))};
}
