// The fill pass of the attendance period against days that already exist and
// against a change of schedule inside the period: existing days are stepped
// over untouched, the missing ones are made with the weekly rests of the
// schedule in force on each day.
#include "data/TDmPonto.h"
#include "support/DataFixture.h"
#include "support/TotalsRow.h"
#include "time/clocktime.h"

#include <gtest/gtest.h>
#include <map>

namespace {

DataFixture::WeekRow workday(int dia) { return {dia, "08:00", "12:00", "13:00", "17:00", "", "", false, false}; }
DataFixture::WeekRow rest(int dia) { return {dia, "", "", "", "", "", "", true, false}; }

class EvaluationReviewPeriodTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Table 1 rests on Saturday and Sunday; table 2 on Wednesday only.
        data.addTabela(1, QString::fromUtf8("Comercial"),
                       {rest(1), workday(2), workday(3), workday(4), workday(5), workday(6), rest(7)});
        data.addTabela(2, QString::fromUtf8("Escala"),
                       {workday(1), workday(2), workday(3), rest(4), workday(5), workday(6), workday(7)});
        data.addFuncionario(5, QString::fromUtf8("João da Silva"));
        data.addAgendamento(5, 1, QDate(2024, 3, 1));
    }

    void open()
    {
        data.refreshAll();
        ponto = std::make_unique<TDmPonto>(data.dm());
        ponto->tbPonto.open();
        ponto->view = &labels;
        ASSERT_TRUE(data.dm().tbFuncionario.locate("Cracha", {5}));
    }

    void period(const char *from, const char *to)
    {
        ponto->period = periodOf(from, to);
        ponto->AtualizaPeriodo();
    }

    // A day stored before the period is first shown, with its own punches and codes.
    void storeDay(const QDate &d, const char *entrada, const char *saida, int code)
    {
        Cursor c(data.dm().dbCadastro, "tbTeste", "Ponto");
        c.open();
        c.append();
        c["Cracha"].setAsFloat(5);
        c["DtPonto"].setAsDate(d);
        TDmPonto::HoraPonto(c, 1).setAsFloat(ParseClock(entrada));
        TDmPonto::HoraPonto(c, 2).setAsFloat(ParseClock(saida));
        for (int n = 1; n <= 4; ++n)
            TDmPonto::CodTotalizador(c, n).setAsInteger(code);
        c.post();
    }

    // Every stored day of the employee: date -> (code of slot 1, first punch or "").
    std::map<QDate, std::pair<int, QString>> storedDays()
    {
        std::map<QDate, std::pair<int, QString>> days;
        Cursor all(data.dm().dbCadastro, "tbTodos", "Ponto");
        all.open();
        for (all.first(); !all.eof(); all.next()) {
            EXPECT_EQ(all["Cracha"].asFloat(), 5);
            const QDate d = all["DtPonto"].asDate();
            EXPECT_EQ(days.count(d), 0u) << "day stored twice: " << d.toString().toStdString();
            const Field &p1 = TDmPonto::HoraPonto(all, 1);
            days[d] = {TDmPonto::CodTotalizador(all, 1).asInteger(), p1.isNull() ? QString() : ClockText(p1.asFloat())};
        }
        return days;
    }

    DataFixture data;
    TotalsRow labels;
    std::unique_ptr<TDmPonto> ponto;
};

} // namespace

// Days stored at the start, in the middle and before the end of the period:
// the pass steps over each one and makes the days around them.
TEST_F(EvaluationReviewPeriodTest, ExistingDaysInsideThePeriodAreSteppedOver)
{
    storeDay(QDate(2024, 3, 4), "08:00", "12:00", 0);    // Monday, first day of the period
    storeDay(QDate(2024, 3, 7), "09:00", "12:00", 0);    // Thursday
    storeDay(QDate(2024, 3, 9), "10:00", "14:00", 6);    // Saturday kept as a holiday, not made a rest
    storeDay(QDate(2024, 3, 12), "07:00", "11:00", 0);   // Tuesday, two days before the end
    open();
    period("04/03/2024", "14/03/2024");

    EXPECT_EQ(ponto->tbPonto.recordCount(), 11);
    EXPECT_EQ(labels.shownDays, 11);
    const auto days = storedDays();
    ASSERT_EQ(days.size(), 11u);
    const std::map<QDate, std::pair<int, QString>> expected = {
        {QDate(2024, 3, 4), {0, "08:00"}},  {QDate(2024, 3, 5), {0, ""}},   {QDate(2024, 3, 6), {0, ""}},
        {QDate(2024, 3, 7), {0, "09:00"}},  {QDate(2024, 3, 8), {0, ""}},   {QDate(2024, 3, 9), {6, "10:00"}},
        {QDate(2024, 3, 10), {4, ""}},      {QDate(2024, 3, 11), {0, ""}},  {QDate(2024, 3, 12), {0, "07:00"}},
        {QDate(2024, 3, 13), {0, ""}},      {QDate(2024, 3, 14), {0, ""}},
    };
    for (const auto &[d, e] : expected) {
        SCOPED_TRACE(d.toString().toStdString());
        ASSERT_EQ(days.count(d), 1u);
        EXPECT_EQ(days.at(d).first, e.first);
        EXPECT_EQ(days.at(d).second, e.second);
    }
    // Absent: 5, 6, 8, 11, 13, 14 March. The Sunday (the 10th) consumes the
    // week's absences; the ones after it stay pending with no clean rest.
    EXPECT_EQ(labels.shown.diasFaltosos, 6);
    EXPECT_EQ(labels.shown.ddsr, 1);
    // Worked: 4:00 + 3:00 + 4:00; the holiday's 4:00 is day-off extra.
    EXPECT_EQ(labels.shown.cells().value(2), "11:00");
    EXPECT_EQ(labels.shown.cells().value(6), "4:00");
}

// A new assignment inside the period: each made day takes the weekly rest of
// the table in force on its own date.
TEST_F(EvaluationReviewPeriodTest, MadeDaysFollowTheScheduleInForceOnEachDay)
{
    data.addAgendamento(5, 2, QDate(2024, 3, 13));   // a Wednesday
    open();
    period("25/02/2024", "24/03/2024");

    const auto days = storedDays();
    ASSERT_EQ(days.size(), 29u);
    int rests = 0;
    for (const auto &[d, e] : days) {
        SCOPED_TRACE(d.toString().toStdString());
        bool isRest = false;
        if (d >= QDate(2024, 3, 13))
            isRest = d.dayOfWeek() == 3;
        else if (d >= QDate(2024, 3, 1))
            isRest = d.dayOfWeek() == 6 || d.dayOfWeek() == 7;
        EXPECT_EQ(e.first, isRest ? 4 : 0);
        rests += isRest ? 1 : 0;
    }
    // Table 1: 2, 3, 9, 10 March; table 2: 13 and 20 March.
    EXPECT_EQ(rests, 6);
}
