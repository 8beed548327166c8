// The evaluation of one day record, case by case. One fixture: the schedule
// 08:00-12:00 / 13:00-17:00 and three reasons, one of each way of counting.
#include "calc/DayEvaluation.h"
#include "time/clocktime.h"

#include <gtest/gtest.h>
#include <map>

namespace {

OptTime T(const char *text) { return ParseClock(QString::fromLatin1(text)); }

const QDate kMonday(2026, 3, 2);

DaySchedule standardSchedule()
{
    DaySchedule s;
    s.present = true;
    s.CodTabHor = 1;
    s.Descricao = QString::fromUtf8("Comercial");
    s.Entrada1 = T("08:00");
    s.Saida1 = T("12:00");
    s.Entrada2 = T("13:00");
    s.Saida2 = T("17:00");
    s.TolAntEnt = s.TolApoEnt = s.TolApoSai = T("00:10");
    return s;
}

// Reasons: 1 counts as worked, 2 as missing, 3 not at all; 4 and 5 discount
// the weekly rest (4 as missing, 5 as worked). No reason has code 0 or 9.
const std::map<int, AbsenceReason> kReasons = {
    {1, {"Medico", false, QString::fromUtf8("Horas trabalhadas")}},
    {2, {"Pessoal", false, QString::fromUtf8("Horas faltosas")}},
    {3, {"Curso", false, QString::fromUtf8("Não computa")}},
    {4, {"Susp", true, QString::fromUtf8("Horas faltosas")}},
    {5, {"Greve", true, QString::fromUtf8("Horas trabalhadas")}},
};

const AbsenceReason *findReason(int code)
{
    auto it = kReasons.find(code);
    return it == kReasons.end() ? nullptr : &it->second;
}

DayRecord day(std::initializer_list<const char *> punches, const QDate &date = kMonday)
{
    DayRecord r;
    r.Cracha = 7;
    r.DtPonto = date;
    int i = 0;
    for (const char *p : punches) {
        if (p && *p)
            r.HoraPonto[size_t(i)] = T(p);
        ++i;
    }
    return r;
}

DayResult eval(const DayRecord &r, const DaySchedule &s = standardSchedule(), EvaluationSettings cfg = {},
               QDate admissao = {}, QDate rescisao = {})
{
    return EvaluateDay(r, s, findReason, admissao, rescisao, cfg);
}

QString text(const OptTime &t) { return t ? FormataTotalHoras(*t) : QStringLiteral("-"); }

} // namespace

TEST(DayEvaluationTest, FullDayOnScheduleWorksEightHours)
{
    const DayResult r = eval(day({"08:00", "12:00", "13:00", "17:00"}));
    EXPECT_EQ(text(r.HoraTrabalhada), "8:00");
    EXPECT_EQ(text(r.HoraFaltosa), "-");
    EXPECT_EQ(text(r.HoraExtra), "-");
    EXPECT_EQ(text(r.HoraNoturna), "-");
    EXPECT_EQ(r.ValorPonto[0], "08:00");
    EXPECT_EQ(r.ValorPonto[3], "17:00");
    EXPECT_EQ(r.TabelaUsada, QString::fromUtf8("1 - Comercial"));
    EXPECT_EQ(r.ValorDtPonto, "S 02/03");
    EXPECT_FALSE(r.DiaFaltoso);
    EXPECT_FALSE(r.PedeDDSR);
}

TEST(DayEvaluationTest, DayWithoutPunchesIsAnAbsentDay)
{
    DayResult r = eval(day({}));
    EXPECT_TRUE(r.DiaFaltoso);
    EXPECT_TRUE(r.PedeDDSR);
    EXPECT_EQ(text(r.HoraFaltosa), "-");
    EvaluationSettings counting;
    counting.missingHoursOnAbsentDay = true;
    r = eval(day({}), standardSchedule(), counting);
    EXPECT_EQ(text(r.HoraFaltosa), "8:00");
}

TEST(DayEvaluationTest, NightPairWithAndWithoutReducedNightHours)
{
    DayResult r = eval(day({"22:00", "05:00"}));
    EXPECT_EQ(text(r.HoraNoturna), "8:00");
    EvaluationSettings plain;
    plain.reducedNightHours = false;
    r = eval(day({"22:00", "05:00"}), standardSchedule(), plain);
    EXPECT_EQ(text(r.HoraNoturna), "-");
    // Pair 2 is missing and counts its scheduled 4 hours as missing time.
    EXPECT_EQ(text(r.HoraFaltosa), "4:00");
}

struct ReasonCase {
    int reason;
    const char *faltosa, *abonada, *trabalhada;
};

class ReasonOnPairTest : public ::testing::TestWithParam<ReasonCase> {};

TEST_P(ReasonOnPairTest, ExcusedMorningCountsAsItsReasonSays)
{
    const ReasonCase c = GetParam();
    DayRecord r = day({"", "", "13:00", "17:00"});
    r.CodAbono[0] = c.reason;
    r.CodAbono[1] = c.reason;
    const DayResult out = eval(r);
    EXPECT_EQ(text(out.HoraFaltosa), c.faltosa);
    EXPECT_EQ(text(out.HoraAbonada), c.abonada);
    EXPECT_EQ(text(out.HoraTrabalhada), c.trabalhada);
    EXPECT_EQ(out.ValorPonto[0], kReasons.at(c.reason).Abreviatura);
    EXPECT_FALSE(out.DiaFaltoso);
}

INSTANTIATE_TEST_SUITE_P(Computa, ReasonOnPairTest,
                         ::testing::Values(ReasonCase{1, "-", "4:00", "8:00"}, ReasonCase{2, "4:00", "-", "4:00"},
                                           ReasonCase{3, "-", "4:00", "4:00"}));

TEST(DayEvaluationTest, AllCodesFourMakeAWeeklyRestWithDayOffExtra)
{
    DayRecord r = day({"09:00", "13:00"});
    r.CodTotalizador = {4, 4, 4, 4};
    const DayResult out = eval(r);
    EXPECT_TRUE(out.DSR);
    EXPECT_TRUE(out.Verde);
    EXPECT_EQ(text(out.HoraExtraFolga), "4:00");
    EXPECT_EQ(text(out.HoraTrabalhada), "-");
    EXPECT_EQ(text(out.HoraExtra), "-");
}

TEST(DayEvaluationTest, EarlyEntryExtraSplitsTheHalfHourOff)
{
    DayRecord r = day({"07:30", "12:00", "13:00", "17:00"});
    r.CodTotalizador[0] = 3;
    r.ValorTotalizador[0] = T("00:30");
    const DayResult out = eval(r);
    EXPECT_EQ(text(out.HoraExtra), "0:30");
    EXPECT_EQ(text(out.HoraTrabalhada), "8:00");
}

TEST(DayEvaluationTest, LateExitExtraSplitsTheLastHourOff)
{
    DayRecord r = day({"08:00", "18:00"});
    r.CodTotalizador[1] = 3;
    r.ValorTotalizador[1] = T("01:00");
    DaySchedule continuous = standardSchedule();
    continuous.Saida1.reset();
    continuous.Entrada2.reset();
    continuous.Saida2 = T("17:00");
    const DayResult out = eval(r, continuous);
    EXPECT_EQ(text(out.HoraExtra), "1:00");
    EXPECT_EQ(text(out.HoraTrabalhada), "9:00");
}

TEST(DayEvaluationTest, LateEntryMarkedAsMissing)
{
    DayRecord r = day({"08:25", "12:00", "13:00", "17:00"});
    r.CodTotalizador[0] = 2;
    r.ValorTotalizador[0] = T("00:25");
    const DayResult out = eval(r);
    EXPECT_EQ(text(out.HoraTrabalhada), "7:35");
    EXPECT_EQ(text(out.HoraFaltosa), "0:25");
}

TEST(DayEvaluationTest, MissingAfternoonMarkedOrNotAsMissing)
{
    DayRecord r = day({"08:00", "12:00", "13:00"});
    r.CodTotalizador[2] = 2;
    r.ValorTotalizador[2] = T("04:00");
    r.CodTotalizador[3] = 2;
    r.ValorTotalizador[3] = T("00:00");
    EvaluationSettings perDay;
    DayResult out = eval(r, standardSchedule(), perDay);
    EXPECT_EQ(text(out.HoraTrabalhada), "4:00");
    EXPECT_EQ(text(out.HoraFaltosa), "4:00");

    DayRecord plain = day({"08:00", "12:00", "13:00"});
    out = eval(plain);
    EXPECT_EQ(text(out.HoraTrabalhada), "4:00");
    EXPECT_EQ(text(out.HoraFaltosa), "4:00");
}

TEST(DayEvaluationTest, DayOffNightExtraIsReduced)
{
    DayRecord r = day({"22:00", "02:00"});
    r.CodTotalizador = {4, 4, 4, 4};
    const DayResult out = eval(r);
    EXPECT_EQ(text(out.HoraExtraFolgaNoturna), "4:34");
    EXPECT_EQ(text(out.HoraTrabalhada), "-");
    EXPECT_EQ(text(out.HoraNoturna), "-");
}

TEST(DayEvaluationTest, DuntDayExtraIsNormalExtraAndNeverAnAbsence)
{
    DayRecord r = day({"08:00", "12:00"});
    r.CodTotalizador = {5, 5, 5, 5};
    EXPECT_EQ(text(eval(r).HoraExtra), "4:00");
    EXPECT_EQ(text(eval(r).HoraExtraFolga), "-");
    DayRecord empty = day({});
    empty.CodTotalizador = {5, 5, 5, 5};
    EXPECT_FALSE(eval(empty).DiaFaltoso);
}

TEST(DayEvaluationTest, ExtraPairAddsExtraOnly)
{
    const DayResult out = eval(day({"08:00", "12:00", "13:00", "17:00", "18:00", "20:00"}));
    EXPECT_EQ(text(out.HoraExtra), "2:00");
    EXPECT_EQ(text(out.HoraTrabalhada), "8:00");
    const DayResult same = eval(day({"08:00", "12:00", "13:00", "17:00", "18:00", "18:00"}));
    EXPECT_EQ(text(same.HoraExtra), "-");
    EXPECT_EQ(text(same.HoraTrabalhada), "8:00");
}

TEST(DayEvaluationTest, DaysOutsideTheContractOrScheduleAreBlanked)
{
    const DayRecord r = day({"08:00", "12:00", "13:00", "17:00"}, QDate(2026, 3, 11));
    const DayResult out = eval(r, standardSchedule(), {}, {}, QDate(2026, 3, 10));
    EXPECT_EQ(out.ValorPonto[0], "-------");
    EXPECT_EQ(text(out.HoraTrabalhada), "-");
    const DayResult onTheDay = eval(r, standardSchedule(), {}, {}, QDate(2026, 3, 11));
    EXPECT_EQ(text(onTheDay.HoraTrabalhada), "8:00");
    const DayResult noSchedule = eval(r, DaySchedule{});
    EXPECT_EQ(noSchedule.TabelaUsada, QString::fromUtf8("Sem Tabela Agendada."));
    EXPECT_EQ(noSchedule.ValorPonto[5], "-------");
}

TEST(DayEvaluationTest, DdsrByMissingHoursReachesTheThreshold)
{
    EvaluationSettings cfg;
    cfg.ddsrMode = 1;
    cfg.ddsrThreshold = *T("01:00");
    DayRecord r = day({"09:00", "12:00", "13:00", "17:00"});
    r.CodTotalizador[0] = 2;
    r.ValorTotalizador[0] = T("00:59");
    EXPECT_FALSE(eval(r, standardSchedule(), cfg).PedeDDSR);
    r.ValorTotalizador[0] = T("01:00");
    EXPECT_TRUE(eval(r, standardSchedule(), cfg).PedeDDSR);
}

// ---------------------------------------------------------------------------
// Table of days. Each row gives the stored record and the expected results;
// "-" is an empty field. Schedules: the standard one, the same on a DUNT
// weekday, a night shift 22:00-02:00 / 03:00-06:00 and one continuous period
// 08:00-17:00 (no first exit, no second entry).

namespace {

enum class Sched { Standard, StandardDunt, Overnight, Continuous };

constexpr int kNo = -1;   // no reason on the slot

struct DayCase {
    const char *name;
    Sched sched = Sched::Standard;
    std::array<const char *, 6> punches{};
    std::array<int, 4> codes{};
    std::array<const char *, 4> amounts{};
    std::array<int, 4> reasons{kNo, kNo, kNo, kNo};
    std::array<const char *, 4> allowances{};
    bool reduced = true;
    bool missingOnAbsentDay = false;
    int ddsrMode = 0;
    const char *ht = "-", *hf = "-", *atraso = "-", *abonada = "-";
    const char *he = "-", *hef = "-", *hen = "-", *hefn = "-", *hn = "-";
    bool faltoso = false, pedeDDSR = false, dsr = false, verde = false;
};

DaySchedule scheduleFor(Sched kind)
{
    DaySchedule s = standardSchedule();
    switch (kind) {
    case Sched::Standard: break;
    case Sched::StandardDunt: s.DUNT = true; break;
    case Sched::Overnight:
        s.Entrada1 = T("22:00");
        s.Saida1 = T("02:00");
        s.Entrada2 = T("03:00");
        s.Saida2 = T("06:00");
        break;
    case Sched::Continuous:
        s.Saida1.reset();
        s.Entrada2.reset();
        break;
    }
    return s;
}

DayRecord recordFor(const DayCase &c)
{
    DayRecord r;
    r.Cracha = 7;
    r.DtPonto = kMonday;
    for (size_t i = 0; i < 6; ++i)
        if (c.punches[i] && *c.punches[i])
            r.HoraPonto[i] = T(c.punches[i]);
    for (size_t i = 0; i < 4; ++i) {
        r.CodTotalizador[i] = c.codes[i];
        if (c.amounts[i])
            r.ValorTotalizador[i] = T(c.amounts[i]);
        if (c.reasons[i] != kNo)
            r.CodAbono[i] = c.reasons[i];
        if (c.allowances[i])
            r.ValorExtraAbono[i] = T(c.allowances[i]);
    }
    return r;
}

void PrintTo(const DayCase &c, std::ostream *os) { *os << c.name; }

class DayEvaluationTableTest : public ::testing::TestWithParam<DayCase> {};

} // namespace

TEST_P(DayEvaluationTableTest, Results)
{
    const DayCase &c = GetParam();
    EvaluationSettings cfg;
    cfg.reducedNightHours = c.reduced;
    cfg.missingHoursOnAbsentDay = c.missingOnAbsentDay;
    cfg.ddsrMode = c.ddsrMode;
    const DayResult r = eval(recordFor(c), scheduleFor(c.sched), cfg);
    EXPECT_EQ(text(r.HoraTrabalhada), c.ht);
    EXPECT_EQ(text(r.HoraFaltosa), c.hf);
    EXPECT_EQ(text(r.Atraso), c.atraso);
    EXPECT_EQ(text(r.HoraAbonada), c.abonada);
    EXPECT_EQ(text(r.HoraExtra), c.he);
    EXPECT_EQ(text(r.HoraExtraFolga), c.hef);
    EXPECT_EQ(text(r.HoraExtraNoturna), c.hen);
    EXPECT_EQ(text(r.HoraExtraFolgaNoturna), c.hefn);
    EXPECT_EQ(text(r.HoraNoturna), c.hn);
    EXPECT_EQ(r.DiaFaltoso, c.faltoso);
    EXPECT_EQ(r.PedeDDSR, c.pedeDDSR);
    EXPECT_EQ(r.DSR, c.dsr);
    EXPECT_EQ(r.Verde, c.verde);
}

// Night hours are reduced: N minutes of night count N / 0.875, rounded.
// 6:00 -> 411 min (6:51); 5:30 -> 377 (6:17); 5:00 -> 343 (5:43); 3:30 -> 240;
// 2:00 -> 137 (2:17); 1:00 -> 69 (1:09); 0:30 -> 34; 6:59:20 -> 479 (7:59).
INSTANTIATE_TEST_SUITE_P(
    DayEvaluation, DayEvaluationTableTest,
    ::testing::Values(
        // Afternoon without its fourth punch, coded as missing or not: the same
        // hours, but only the uncoded period counts against the weekly rest.
        // With the morning worked neither asks for it.
        DayCase{.name = "MissingAfternoonCodedTwo", .punches = {"08:00", "12:00", "13:00"}, .codes = {0, 0, 2, 2},
                .amounts = {nullptr, nullptr, "04:00", "00:00"}, .ht = "4:00", .hf = "4:00"},
        DayCase{.name = "MissingAfternoonUncoded", .punches = {"08:00", "12:00", "13:00"}, .ht = "4:00", .hf = "4:00"},
        // Morning suspended (a reason that discounts the weekly rest): now the
        // uncoded afternoon completes the request, the coded one does not.
        DayCase{.name = "SuspendedMorningAfternoonCodedTwo", .punches = {"", "", "13:00"}, .codes = {0, 0, 2, 2},
                .amounts = {nullptr, nullptr, "04:00", "00:00"}, .reasons = {4, 4, kNo, kNo}, .hf = "8:00"},
        DayCase{.name = "SuspendedMorningAfternoonUncoded", .punches = {"", "", "13:00"}, .reasons = {4, 4, kNo, kNo},
                .hf = "8:00", .pedeDDSR = true},

        // Codes 4, 5 and 6 alone and mixed with punches.
        DayCase{.name = "WeeklyRestWithoutPunches", .codes = {4, 4, 4, 4}, .dsr = true, .verde = true},
        DayCase{.name = "DuntCodesWithoutPunchesAreNoAbsence", .codes = {5, 5, 5, 5}, .verde = true},
        // A DUNT weekday left with codes 0 is no absent day, so its missing
        // time stays, and both missing periods ask for the weekly rest.
        DayCase{.name = "DuntWeekdayWithoutCodes", .sched = Sched::StandardDunt, .hf = "8:00", .pedeDDSR = true},
        DayCase{.name = "HolidayWorkIsDayOffExtra", .punches = {"08:00", "12:00"}, .codes = {6, 6, 6, 6},
                .hef = "4:00", .verde = true},
        DayCase{.name = "HolidayWithoutPunchesIsNoAbsence", .codes = {6, 6, 6, 6}, .verde = true},
        DayCase{.name = "HolidayNightWork", .punches = {"22:00", "02:00"}, .codes = {6, 6, 6, 6}, .hefn = "4:34",
                .verde = true},
        DayCase{.name = "HolidayNightWorkPlain", .punches = {"22:00", "02:00"}, .codes = {6, 6, 6, 6},
                .reduced = false, .hef = "4:00", .verde = true},
        DayCase{.name = "HolidayCodesOnTheMorningOnly", .punches = {"08:00", "12:00", "13:00", "17:00"},
                .codes = {6, 6, 0, 0}, .ht = "4:00", .he = "4:00", .verde = true},
        DayCase{.name = "DayOffAndHolidayMixedIsNormalExtra", .punches = {"08:00", "12:00", "13:00", "17:00"},
                .codes = {4, 4, 6, 6}, .he = "8:00", .verde = true},
        // Pair 2 off: its 4:00 and the extra pair's 2:00 are extra. Worked:
        // P3 = P4 = 0, 4:00 + 2:00 (extra pair) - SomaExtra 2:00 = 4:00.
        DayCase{.name = "DayOffAfternoonWithExtraPair",
                .punches = {"08:00", "12:00", "13:00", "17:00", "18:00", "20:00"}, .codes = {0, 0, 4, 4},
                .ht = "4:00", .he = "6:00", .verde = true},
        // Only slot 3 off: P3, P4 stay, 8:00 - extra 4:00 = 4:00.
        DayCase{.name = "DayOffCodeOnOneSlot", .punches = {"08:00", "12:00", "13:00", "17:00"},
                .codes = {0, 0, 4, 0}, .ht = "4:00", .he = "4:00", .verde = true},

        // Night shift 22:00-02:00 / 03:00-06:00 punched on time: night 4:00 +
        // 2:00, day 1:00 (05:00-06:00). Worked 4:00 + 3:00 - night 6:00.
        DayCase{.name = "OvernightOnSchedule", .sched = Sched::Overnight,
                .punches = {"22:00", "02:00", "03:00", "06:00"}, .ht = "1:00", .hn = "6:51"},
        DayCase{.name = "OvernightOnSchedulePlain", .sched = Sched::Overnight,
                .punches = {"22:00", "02:00", "03:00", "06:00"}, .reduced = false, .ht = "7:00"},
        // Late at a night start: worked 6:30 + 0:30 - 0:30 (the punch is not
        // before 22:00) - night 5:30 = 1:00; the night loses the lateness
        // again: 5:30 - 0:30 = 5:00.
        DayCase{.name = "OvernightLateArrival", .sched = Sched::Overnight,
                .punches = {"22:30", "02:00", "03:00", "06:00"}, .codes = {1}, .amounts = {"00:30"}, .ht = "1:00",
                .atraso = "0:30", .hn = "5:43"},
        DayCase{.name = "OvernightLateArrivalPlain", .sched = Sched::Overnight,
                .punches = {"22:30", "02:00", "03:00", "06:00"}, .codes = {1}, .amounts = {"00:30"},
                .reduced = false, .ht = "6:00", .atraso = "0:30"},
        // Lateness amount with a punch before the night start: the amount is
        // added and not taken back. 4:10 + 3:00 + 0:30 - 6:00 = 1:40.
        DayCase{.name = "NightStartLatenessKeptWhenPunchIsEarly", .sched = Sched::Overnight,
                .punches = {"21:50", "02:00", "03:00", "06:00"}, .codes = {1}, .amounts = {"00:30"}, .ht = "1:40",
                .atraso = "0:30", .hn = "6:17"},
        // A reason 0 on slot 2 is "not 0" only when empty: with code 0 the
        // night start lateness rules stay out, with code 9 (no such reason)
        // they apply. Pair 1 is excused either way (scheduled 4:00 worked).
        DayCase{.name = "NightLatenessWithReasonZeroOnSlotTwo", .sched = Sched::Overnight,
                .punches = {"22:30", "", "03:00", "06:00"}, .codes = {1}, .amounts = {"00:30"},
                .reasons = {kNo, 0, kNo, kNo}, .ht = "1:00", .atraso = "0:30", .hn = "6:51"},
        DayCase{.name = "NightLatenessWithUnknownReasonOnSlotTwo", .sched = Sched::Overnight,
                .punches = {"22:30", "", "03:00", "06:00"}, .codes = {1}, .amounts = {"00:30"},
                .reasons = {kNo, 9, kNo, kNo}, .ht = "1:00", .atraso = "0:30", .hn = "6:17"},
        // Early exit 05:30 coded as missing 0:30: 4:00 + 2:30 + 0:30 - 0:30 - 6:00.
        DayCase{.name = "OvernightEarlyExitCodedTwo", .sched = Sched::Overnight,
                .punches = {"22:00", "02:00", "03:00", "05:30"}, .codes = {0, 0, 0, 2},
                .amounts = {nullptr, nullptr, nullptr, "00:30"}, .ht = "0:30", .hf = "0:30", .hn = "6:51"},
        // Early entry 21:00 with extra 1:00: 21:00-22:00 is day extra.
        DayCase{.name = "OvernightEarlyEntryExtra", .sched = Sched::Overnight,
                .punches = {"21:00", "02:00", "03:00", "06:00"}, .codes = {3}, .amounts = {"01:00"}, .ht = "1:00",
                .he = "1:00", .hn = "6:51"},
        DayCase{.name = "OvernightLateExitExtra", .sched = Sched::Overnight,
                .punches = {"22:00", "02:00", "03:00", "07:00"}, .codes = {0, 0, 0, 3},
                .amounts = {nullptr, nullptr, nullptr, "01:00"}, .ht = "1:00", .he = "1:00", .hn = "6:51"},
        // Entry 23:30 with extra 1:00: the normal part starts at 00:30 (past
        // midnight), the extra 23:30-00:30 is night. Night worked 1:30 + 2:00.
        DayCase{.name = "EarlyEntryExtraWrapsPastMidnight", .sched = Sched::Overnight,
                .punches = {"23:30", "02:00", "03:00", "06:00"}, .codes = {3}, .amounts = {"01:00"}, .ht = "1:00",
                .hen = "1:09", .hn = "4:00"},
        // Exit 23:00 with extra 6:00: 17:00-22:00 day extra, 22:00-23:00 night.
        DayCase{.name = "LateExitExtraIntoTheNight", .punches = {"08:00", "12:00", "13:00", "23:00"},
                .codes = {0, 0, 0, 3}, .amounts = {nullptr, nullptr, nullptr, "06:00"}, .ht = "8:00", .he = "5:00",
                .hen = "1:09"},
        DayCase{.name = "LateExitExtraIntoTheNightPlain", .punches = {"08:00", "12:00", "13:00", "23:00"},
                .codes = {0, 0, 0, 3}, .amounts = {nullptr, nullptr, nullptr, "06:00"}, .reduced = false,
                .ht = "8:00", .he = "6:00"},

        // One continuous period 08:00-17:00.
        DayCase{.name = "ContinuousPunchedAsOnePair", .sched = Sched::Continuous, .punches = {"08:00", "17:00"},
                .ht = "9:00"},
        DayCase{.name = "ContinuousWithLunchPunched", .sched = Sched::Continuous,
                .punches = {"08:00", "12:00", "13:00", "17:00"}, .ht = "8:00"},
        // No period has both ends: an absence there costs no missing time,
        // even when absent days count it.
        DayCase{.name = "ContinuousWithoutPunches", .sched = Sched::Continuous, .missingOnAbsentDay = true,
                .faltoso = true, .pedeDDSR = true},
        // A reason on pair 1 finds no period to excuse; its P1-P2 (08:00 to
        // an empty exit) is dropped because both punches are empty.
        DayCase{.name = "ContinuousReasonOnFirstPair", .sched = Sched::Continuous,
                .punches = {"", "", "13:00", "17:00"}, .reasons = {1, 1, kNo, kNo}, .ht = "4:00"},

        // A reason on one slot of a pair excuses the scheduled period.
        DayCase{.name = "WorkedReasonOnEntryOnly", .punches = {"", "12:00", "13:00", "17:00"},
                .reasons = {1, kNo, kNo, kNo}, .ht = "8:00", .abonada = "4:00"},
        DayCase{.name = "UncountedReasonOnExitOnly", .punches = {"10:00", "", "13:00", "17:00"},
                .reasons = {kNo, 3, kNo, kNo}, .ht = "4:00", .abonada = "4:00"},
        DayCase{.name = "MissingReasonOnLastSlot", .punches = {"08:00", "12:00", "13:00"},
                .reasons = {kNo, kNo, kNo, 2}, .ht = "4:00", .hf = "4:00"},
        DayCase{.name = "ReasonOnLastSlotOverridesItsPunch", .punches = {"08:00", "12:00", "13:00", "15:00"},
                .reasons = {kNo, kNo, kNo, 1}, .ht = "8:00", .abonada = "4:00"},
        DayCase{.name = "UnknownReasonCountsTheScheduleAsWorked", .punches = {"", "", "13:00", "17:00"},
                .reasons = {9, 9, kNo, kNo}, .ht = "8:00"},
        // Late entry under an exit reason: the 0:25 counts as missing because
        // the punch is after the scheduled start. 8:00 + 0:25 - 0:25.
        DayCase{.name = "LateEntryCodedTwoUnderAnExitReason", .punches = {"08:25", "", "13:00", "17:00"},
                .codes = {2}, .amounts = {"00:25"}, .reasons = {kNo, 1, kNo, kNo}, .ht = "8:00", .hf = "0:25",
                .abonada = "4:00"},
        // The same with the punch on time: the amount is not missing time,
        // yet worked time adds every code-2 amount of slots 1 to 3: 8:25.
        DayCase{.name = "OnTimeEntryCodedTwoUnderAnExitReason", .punches = {"08:00", "", "13:00", "17:00"},
                .codes = {2}, .amounts = {"00:25"}, .reasons = {kNo, 1, kNo, kNo}, .ht = "8:25",
                .abonada = "4:00"},
        // Code 0 is a reason where a reason is "set" (both pairs excused, no
        // such row: the schedule counts as worked) and no reason where the
        // codes must be 0 (an absent day).
        DayCase{.name = "ReasonCodeZeroOnEverySlot", .reasons = {0, 0, 0, 0}, .ht = "8:00", .faltoso = true,
                .pedeDDSR = true},

        // The extra pair.
        DayCase{.name = "ExtraPairAcrossMidnight", .punches = {"08:00", "12:00", "13:00", "17:00", "23:00", "01:00"},
                .ht = "8:00", .hen = "2:17"},
        DayCase{.name = "ExtraPairAcrossMidnightPlain",
                .punches = {"08:00", "12:00", "13:00", "17:00", "23:00", "01:00"}, .reduced = false, .ht = "8:00",
                .he = "2:00"},
        DayCase{.name = "ExtraPairIntoTheNight", .punches = {"08:00", "12:00", "13:00", "17:00", "21:00", "23:00"},
                .ht = "8:00", .he = "1:00", .hen = "1:09"},
        DayCase{.name = "ExtraPairOnWeeklyRest", .punches = {"", "", "", "", "23:00", "01:00"}, .codes = {4, 4, 4, 4},
                .hefn = "2:17", .dsr = true, .verde = true},

        // Seconds: worked time uses whole minutes (08:00:40 counts as 08:00),
        // the pair split uses the raw value (night 6:59:20).
        DayCase{.name = "SecondsDroppedInWorkedTime", .punches = {"08:00:40", "12:00", "13:00", "17:00"},
                .ht = "8:00"},
        DayCase{.name = "SecondsKeptInNightHours", .punches = {"22:00:40", "05:00"}, .hf = "4:00", .hn = "7:59"},
        DayCase{.name = "SecondsKeptInNightHoursPlain", .punches = {"22:00:40", "05:00"}, .reduced = false,
                .ht = "6:59", .hf = "4:00"},
        // Pair 2 of 1:00:30 with a late-exit extra 1:00 (minute comparison
        // holds): extra 16:00-17:00; worked 4:00 + (17:00 - 15:59) - 1:00.
        DayCase{.name = "SecondsInLateExitExtra", .punches = {"08:00", "12:00", "15:59:30", "17:00"},
                .codes = {0, 0, 0, 3}, .amounts = {nullptr, nullptr, nullptr, "01:00"}, .ht = "4:01",
                .he = "1:00"},

        // Weekly-rest request by missing hours from 01:00: excused "Horas
        // faltosas" time does not count unless its reason discounts the rest.
        DayCase{.name = "ByHoursExcusedMissingTimeDoesNotCount", .punches = {"", "", "13:00", "17:00"},
                .reasons = {2, 2, kNo, kNo}, .ddsrMode = 1, .ht = "4:00", .hf = "4:00"},
        DayCase{.name = "ByHoursDiscountingReasonCounts", .punches = {"", "", "13:00", "17:00"},
                .reasons = {4, 4, kNo, kNo}, .ddsrMode = 1, .ht = "4:00", .hf = "4:00", .pedeDDSR = true},
        // 4:00 excused + 1:00 unexcused: worked 4:00 + 3:00 + 1:00 - 5:00.
        DayCase{.name = "ByHoursUnexcusedHourOnTop", .punches = {"", "", "14:00", "17:00"}, .codes = {0, 0, 2, 0},
                .amounts = {nullptr, nullptr, "01:00"}, .reasons = {2, 2, kNo, kNo}, .ddsrMode = 1, .ht = "3:00",
                .hf = "5:00", .pedeDDSR = true},
        DayCase{.name = "ByHoursUnexcusedMinuteShort", .punches = {"", "", "14:00", "17:00"}, .codes = {0, 0, 2, 0},
                .amounts = {nullptr, nullptr, "00:59"}, .reasons = {2, 2, kNo, kNo}, .ddsrMode = 1, .ht = "3:00",
                .hf = "4:59"},
        // No missing time at all, yet an absent day always asks.
        DayCase{.name = "ByHoursAbsentDayAlwaysAsks", .sched = Sched::Continuous, .ddsrMode = 1, .faltoso = true,
                .pedeDDSR = true},

        // Weekly-rest request per absent day with reasons that discount it.
        DayCase{.name = "DiscountingReasonAndAbsentAfternoon", .reasons = {4, 4, kNo, kNo}, .hf = "8:00",
                .pedeDDSR = true},
        DayCase{.name = "PlainReasonAndAbsentAfternoon", .reasons = {2, 2, kNo, kNo}, .hf = "8:00"},
        DayCase{.name = "DiscountingWorkedReasonAllDay", .reasons = {5, 5, 5, 5}, .ht = "8:00", .abonada = "8:00",
                .pedeDDSR = true},
        DayCase{.name = "DiscountingReasonAndWorkedAfternoon", .punches = {"", "", "13:00", "17:00"},
                .reasons = {4, 4, kNo, kNo}, .ht = "4:00", .hf = "4:00"},

        // Lateness, extra allowance.
        DayCase{.name = "LatenessCodeOne", .punches = {"08:10", "12:00", "13:00", "17:00"}, .codes = {1},
                .amounts = {"00:10"}, .ht = "7:50", .atraso = "0:10"},
        DayCase{.name = "ExtraAllowanceAddsToDayExtra", .punches = {"07:30", "12:00", "13:00", "17:00"},
                .codes = {3}, .amounts = {"00:30"}, .allowances = {"00:15"}, .ht = "8:00", .he = "0:45"},

        // An extra amount on a pair without interval lies before the entry
        // punch, after the exit punch, next to the scheduled time of its slot,
        // or, with none of these, counts as day extra.
        // 04:30-05:30: half night. Worked: P1 05:30, P2 12:00 (schedule):
        // 6:30 + 4:00 - 1:00 = 9:30.
        DayCase{.name = "ExtraBeforeAnEntryWithoutExit", .punches = {"05:30", "", "13:00", "17:00"}, .codes = {3},
                .amounts = {"01:00"}, .ht = "9:30", .he = "0:30", .hen = "0:34"},
        // 22:30-23:30: all night. Worked: P3 13:00 (schedule), P4 22:30:
        // 4:00 + 9:30 - 1:00 = 12:30.
        DayCase{.name = "ExtraAfterAnExitWithoutEntry", .punches = {"08:00", "12:00", "", "22:30"},
                .codes = {0, 0, 0, 3}, .amounts = {nullptr, nullptr, nullptr, "01:00"}, .ht = "12:30",
                .hen = "1:09"},
        // 17:00-18:00 after the scheduled exit. Worked 4:00 + 4:00 - 1:00.
        DayCase{.name = "ExtraAfterTheScheduledExit", .punches = {"08:00", "12:00"}, .codes = {0, 0, 0, 3},
                .amounts = {nullptr, nullptr, nullptr, "01:00"}, .ht = "7:00", .he = "1:00"},
        DayCase{.name = "ExtraWithNoPlaceIsDayExtra", .sched = Sched::Continuous, .punches = {"08:00"},
                .codes = {0, 3}, .amounts = {nullptr, "01:00"}, .he = "1:00"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(DayEvaluationTest, CellsShowPunchesCodeLabelsAndReasons)
{
    DayRecord r = day({"08:00:40", "", "", "", "", "19:30"});
    r.CodTotalizador = {3, 2, 6, 1};
    r.CodAbono[2] = 3;
    r.CodAbono[3] = 0;   // no such reason
    const DayResult out = eval(r);
    EXPECT_EQ(out.ValorPonto[0], "08:00");
    EXPECT_EQ(out.ValorPonto[1], "Falta");
    EXPECT_EQ(out.ValorPonto[2], "Curso");
    EXPECT_EQ(out.ValorPonto[3], "ABONO");
    EXPECT_EQ(out.ValorPonto[4], "");
    EXPECT_EQ(out.ValorPonto[5], "19:30");
    EXPECT_TRUE(out.Verde);
    r.CodTotalizador = {1, 3, 4, 5};
    r.CodAbono = {};
    const DayResult labels = eval(day({}));
    EXPECT_EQ(labels.ValorPonto[0], "");
    const DayResult coded = eval(r);
    EXPECT_EQ(coded.ValorPonto[1], "Extra");
    EXPECT_EQ(coded.ValorPonto[2], "Folga");
    EXPECT_EQ(coded.ValorPonto[3], "DUNT");
    r.CodTotalizador = {1, 0, 0, 0};
    r.HoraPonto[0].reset();
    EXPECT_EQ(eval(r).ValorPonto[0], "Atraso");
}

// Admission and dismissal days are inside the contract; the days before the
// admission and after the dismissal are blanked, schedule copies kept.
TEST(DayEvaluationTest, ContractLimitsIncludeTheDayItself)
{
    const QDate admissao(2026, 3, 2), rescisao(2026, 3, 6);
    struct Limit {
        QDate day;
        bool blanked;
    };
    for (const Limit &l : {Limit{admissao.addDays(-1), true}, Limit{admissao, false}, Limit{rescisao, false},
                           Limit{rescisao.addDays(1), true}}) {
        SCOPED_TRACE(l.day.toString().toStdString());
        DayRecord r = day({"08:00", "12:00", "13:00", "17:00"}, l.day);
        r.CodTotalizador = {4, 4, 4, 4};
        const DayResult out = eval(r, standardSchedule(), {}, admissao, rescisao);
        EXPECT_EQ(out.ValorPonto[0], l.blanked ? "-------" : "08:00");
        EXPECT_EQ(out.ValorPonto[4], l.blanked ? "-------" : "");
        EXPECT_EQ(text(out.HoraExtraFolga), l.blanked ? "-" : "8:00");
        EXPECT_EQ(out.DSR, !l.blanked);
        EXPECT_EQ(out.Verde, !l.blanked);
        EXPECT_EQ(out.TabelaUsada, QString::fromUtf8("1 - Comercial"));
        EXPECT_EQ(text(out.SaiTarde), "17:00");
        EXPECT_EQ(text(out.TolApoEnt), "0:10");
        EXPECT_EQ(out.ValorDtPonto, DateLabel(l.day));
    }
    // Blanked absent day: no absence, no request.
    const DayResult before = eval(day({}, admissao.addDays(-1)), standardSchedule(), {}, admissao, {});
    EXPECT_FALSE(before.DiaFaltoso);
    EXPECT_FALSE(before.PedeDDSR);
    EXPECT_EQ(eval(day({}, admissao), standardSchedule(), {}, admissao, {}).DiaFaltoso, true);
}

// A day after the program's today is not over: nothing of it is missing yet,
// so it is neither absent nor a reason to lose the weekly rest; what was typed
// counts. Today itself is evaluated as any past day.
TEST(DayEvaluationTest, DaysAfterTodayAreNotOverYet)
{
    struct Case {
        const char *name;
        QDate today;
        std::initializer_list<const char *> punches;
        int ddsrMode;
        bool absent, asksDDSR;
        const char *worked, *missing;
    };
    const QDate yesterday = kMonday.addDays(-1), tomorrow = kMonday.addDays(1);
    const Case cases[] = {
        {"no punch, today is the day", kMonday, {}, 0, true, true, "-", "8:00"},
        {"no punch, the day was yesterday", tomorrow, {}, 0, true, true, "-", "8:00"},
        {"no punch, the day is tomorrow", yesterday, {}, 0, false, false, "-", "-"},
        {"no punch, no today known", QDate(), {}, 0, true, true, "-", "8:00"},
        {"first period typed, tomorrow", yesterday, {"08:00", "12:00"}, 0, false, false, "4:00", "-"},
        {"first period typed, today", kMonday, {"08:00", "12:00"}, 0, false, false, "4:00", "4:00"},
        {"missing hours mode, tomorrow", yesterday, {"08:00", "12:00"}, 1, false, false, "4:00", "-"},
        {"missing hours mode, today", kMonday, {"08:00", "12:00"}, 1, false, true, "4:00", "4:00"},
        {"a whole day typed ahead", yesterday, {"08:00", "12:00", "13:00", "17:00"}, 0, false, false, "8:00", "-"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EvaluationSettings cfg;
        cfg.missingHoursOnAbsentDay = true;   // so that an absent day shows its missing hours
        cfg.ddsrMode = c.ddsrMode;
        cfg.today = c.today;
        const DayResult r = eval(day(c.punches), standardSchedule(), cfg);
        EXPECT_EQ(r.DiaFaltoso, c.absent);
        EXPECT_EQ(r.PedeDDSR, c.asksDDSR);
        EXPECT_EQ(text(r.HoraTrabalhada), c.worked);
        EXPECT_EQ(text(r.HoraFaltosa), c.missing);
        EXPECT_EQ(r.TabelaUsada, QString::fromUtf8("1 - Comercial")) << "the schedule is shown";
        EXPECT_EQ(r.EntManha, T("08:00"));
    }
}
