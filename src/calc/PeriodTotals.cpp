/*
 * Formats a period's totals row and counts lost weekly rests; CountDDSR walks the days in date
 * order, keeping a pending-loss flag and a clean-rest flag.
 */
#include "calc/PeriodTotals.h"
#include "settings/Catalogue.h"
#include "time/clocktime.h"

QStringList PeriodTotals::cells() const
{
    return {QString("Dias Faltosos: %1   DDSR: %2").arg(diasFaltosos).arg(ddsr),
            catalogue("TfrPrincipalSolvane").text("STR_42"),
            FormataTotalHoras(HoraTrabalhada),
            FormataTotalHoras(HoraFaltosa),
            FormataTotalHoras(Atraso),
            FormataTotalHoras(HoraExtra),
            FormataTotalHoras(HoraExtraFolga),
            FormataTotalHoras(HoraExtraNoturna),
            FormataTotalHoras(HoraExtraFolgaNoturna),
            FormataTotalHoras(HoraNoturna)};
}

int CountDDSR(const std::vector<DayRestFlags> &days)
{
    int count = 0;
    bool pending = false, clean = false;
    for (const DayRestFlags &d : days) {
        if (d.pedeDDSR)
            pending = true;
        if (d.dsr) {
            if (pending) {
                ++count;
                pending = false;
                // A rest that pays off a loss is not clean, so a loss still pending at the end
                // counts only if a later rest was clean.
                clean = false;
            } else {
                clean = true;
            }
        }
    }
    // Example: clean rest, then an absent day with no later rest: count 1.
    if (pending && clean)
        ++count;
    return count;
}
