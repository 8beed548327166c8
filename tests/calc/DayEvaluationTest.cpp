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

// Reasons: 1 counts as worked, 2 as missing, 3 not at all; 4 discounts the weekly rest.
const std::map<int, AbsenceReason> kReasons = {
    {1, {"Medico", false, QString::fromUtf8("Horas trabalhadas")}},
    {2, {"Pessoal", false, QString::fromUtf8("Horas faltosas")}},
    {3, {"Curso", false, QString::fromUtf8("Não computa")}},
    {4, {"Susp", true, QString::fromUtf8("Horas faltosas")}},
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
