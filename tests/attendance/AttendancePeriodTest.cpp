// The attendance period: the default period from the start day, and the
// rules that keep the period dialog's two calendars in step.
#include "attendance/AttendancePeriod.h"
#include "time/clocktime.h"

#include <gtest/gtest.h>

TEST(AttendancePeriodTest, DefaultPeriodAroundTheReference)
{
    const struct {
        const char *day;
        QDate reference;
        const char *start;
        const char *end;
    } cases[] = {
        {"01", QDate(2024, 5, 14), "01/05/2024", "31/05/2024"},  // the whole month
        {"01", QDate(2024, 2, 1), "01/02/2024", "29/02/2024"},
        {"", QDate(2024, 2, 10), "01/02/2024", "29/02/2024"},    // empty counts as 1
        {"16", QDate(2024, 5, 20), "16/05/2024", "15/06/2024"},
        {"16", QDate(2024, 5, 16), "16/05/2024", "15/06/2024"},
        {"16", QDate(2024, 5, 15), "16/04/2024", "15/05/2024"},
        {"16", QDate(2024, 1, 3), "16/12/2023", "15/01/2024"},   // across the year
        {"16", QDate(2023, 12, 20), "16/12/2023", "15/01/2024"},
        {"31", QDate(2024, 3, 31), "31/03/2024", "30/04/2024"},
        {"31", QDate(2024, 3, 15), "01/03/2024", "30/03/2024"},  // no 31/02: the 1st of the end month
        {"30", QDate(2024, 3, 5), "01/03/2024", "29/03/2024"},
        {"31", QDate(2024, 5, 31), "31/05/2024", "30/06/2024"},  // June lacks the 31st: its last day
        {"5", QDate(2024, 5, 20), "05/05/2024", "04/06/2024"},
        {"45", QDate(2024, 5, 20), "01/05/2024", "31/05/2024"},  // beyond every month
    };
    for (const auto &c : cases) {
        const AttendancePeriod p = CalculaPeriodoPadrao(QString::fromLatin1(c.day), c.reference);
        EXPECT_EQ(DateText(p.start), QString::fromLatin1(c.start)) << c.day << " " << c.reference.toString().toStdString();
        EXPECT_EQ(DateText(p.end), QString::fromLatin1(c.end)) << c.day << " " << c.reference.toString().toStdString();
    }
}

TEST(AttendancePeriodTest, EndClippedToYesterday)
{
    // Now 15/05/2024: reference 14/05, the month of May, but not beyond the 14th.
    AttendancePeriod p = defaultPeriodUntilYesterday("01", QDateTime(QDate(2024, 5, 15), QTime(9, 0)));
    EXPECT_EQ(p.start, QDate(2024, 5, 1));
    EXPECT_EQ(p.end, QDate(2024, 5, 14));
    // On the 1st the reference is the last day of the month before, which ends the period.
    p = defaultPeriodUntilYesterday("01", QDateTime(QDate(2024, 6, 1), QTime(0, 30)));
    EXPECT_EQ(p.start, QDate(2024, 5, 1));
    EXPECT_EQ(p.end, QDate(2024, 5, 31));
}

TEST(AttendancePeriodTest, StartCalendarClick)
{
    const struct {
        QDate start, end, newEnd;
    } cases[] = {
        {QDate(2024, 3, 1), QDate(2024, 3, 31), QDate(2024, 3, 31)},    // end after the start stays
        {QDate(2024, 3, 15), QDate(2024, 3, 15), QDate(2024, 3, 15)},   // end on the start stays
        {QDate(2024, 3, 20), QDate(2024, 3, 15), QDate(2024, 3, 20)},   // a start after the end moves the end
        {QDate(2023, 1, 1), QDate(2024, 3, 15), QDate(2024, 3, 15)},    // no 365-day limit here
    };
    for (const auto &c : cases)
        EXPECT_EQ(PeriodAfterStartClick(c.start, c.end), (AttendancePeriod{c.start, c.newEnd}))
            << c.start.toString().toStdString() << " " << c.end.toString().toStdString();
}

TEST(AttendancePeriodTest, EndCalendarClick)
{
    const struct {
        QDate start, end, newStart, newEnd;
    } cases[] = {
        {QDate(2024, 2, 16), QDate(2024, 3, 15), QDate(2024, 2, 16), QDate(2024, 3, 15)},  // inside the limit
        {QDate(2023, 3, 1), QDate(2024, 2, 29), QDate(2023, 3, 1), QDate(2024, 2, 29)},    // exactly 365 days
        {QDate(2023, 3, 1), QDate(2024, 3, 1), QDate(2023, 3, 1), QDate(2024, 2, 29)},     // 366 days is cut
        {QDate(2024, 1, 1), QDate(2025, 2, 4), QDate(2024, 1, 1), QDate(2024, 12, 31)},    // 400 days is cut
        {QDate(2024, 3, 20), QDate(2024, 3, 10), QDate(2024, 3, 10), QDate(2024, 3, 10)},  // end before start moves the start
        {QDate(2024, 3, 10), QDate(2024, 3, 10), QDate(2024, 3, 10), QDate(2024, 3, 10)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PeriodAfterEndClick(c.start, c.end), (AttendancePeriod{c.newStart, c.newEnd}))
            << c.start.toString().toStdString() << " " << c.end.toString().toStdString();
}

TEST(AttendancePeriodTest, HasDaysOnlyWithBothDatesInOrder)
{
    EXPECT_TRUE((AttendancePeriod{QDate(2024, 5, 1), QDate(2024, 5, 1)}.hasDays()));
    EXPECT_TRUE((AttendancePeriod{QDate(2024, 5, 1), QDate(2024, 5, 31)}.hasDays()));
    EXPECT_FALSE((AttendancePeriod{QDate(2024, 5, 2), QDate(2024, 5, 1)}.hasDays()));
    EXPECT_FALSE((AttendancePeriod{QDate(), QDate(2024, 5, 1)}.hasDays()));
    EXPECT_FALSE(AttendancePeriod{}.hasDays());
}
