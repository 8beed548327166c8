#pragma once
// The totals of an attendance period: the sums of the evaluated hour fields,
// the absent days and the weekly rests lost (DDSR), and the texts of the
// totals row under the punch grid.
#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

struct PeriodTotals {
    double HoraTrabalhada = 0, HoraFaltosa = 0, Atraso = 0, HoraExtra = 0, HoraExtraFolga = 0;
    double HoraExtraNoturna = 0, HoraExtraFolgaNoturna = 0, HoraNoturna = 0;
    double HoraAbonada = 0;   // summed, not shown
    int diasFaltosos = 0;
    int ddsr = 0;

    // The ten cells of the totals row: "Dias Faltosos: n   DDSR: m", the
    // catalogue's "Totais ==>", and the eight sums as H:MM.
    QStringList cells() const;
};

// The eight sums of the totals row in its order, each with the name of the
// evaluated day field it sums (also the column name of the exports).
struct TotalColumn {
    const char *field;
    double PeriodTotals::*sum;
};
inline constexpr std::array<TotalColumn, 8> kTotalColumns{{
    {"HoraTrabalhada", &PeriodTotals::HoraTrabalhada},
    {"HoraFaltosa", &PeriodTotals::HoraFaltosa},
    {"Atraso", &PeriodTotals::Atraso},
    {"HoraExtra", &PeriodTotals::HoraExtra},
    {"HoraExtraFolga", &PeriodTotals::HoraExtraFolga},
    {"HoraExtraNoturna", &PeriodTotals::HoraExtraNoturna},
    {"HoraExtraFolgaNoturna", &PeriodTotals::HoraExtraFolgaNoturna},
    {"HoraNoturna", &PeriodTotals::HoraNoturna},
}};

// What a day contributes to the weekly-rest rule.
struct DayRestFlags {
    bool pedeDDSR = false;   // the day asks for the loss of the weekly rest
    bool dsr = false;        // the day is a weekly rest
};

// The weekly-rest loss over the days of a period in date order: a day that
// asks for the loss leaves it pending until the next weekly rest, which
// counts one DDSR; a rest with nothing pending is clean; what is still
// pending at the end counts once when the last rest was clean.
int CountDDSR(const std::vector<DayRestFlags> &days);

// Where AtualizaPeriodo shows its totals: the main window, a test or the
// command line.
class AttendanceView {
public:
    virtual ~AttendanceView() = default;
    // The totals of the last run, and the number of days in the view (the
    // window places the totals row under the last day).
    virtual void showTotals(const PeriodTotals &totals, int dayCount) = 0;
};
