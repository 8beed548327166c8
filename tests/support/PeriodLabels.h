#pragma once
// A stand-in for the main window's period labels and totals row: the period
// the attendance module reads, and what it last showed.
#include "calc/PeriodTotals.h"

#include <QString>

class PeriodLabels final : public AttendanceView {
public:
    PeriodLabels() = default;
    PeriodLabels(QString first, QString last) : start(std::move(first)), end(std::move(last)) {}

    QString start, end;
    PeriodTotals shown;
    int shownDays = -1;
    int loads = 0;   // how many times the period was shown

    QString periodStartText() const override { return start; }
    QString periodEndText() const override { return end; }
    void showTotals(const PeriodTotals &t, int dayCount) override
    {
        shown = t;
        shownDays = dayCount;
        ++loads;
    }
};
