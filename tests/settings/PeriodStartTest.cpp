// The default attendance period from the start day, and the rewrite of a typed start day.
#include "settings/PeriodStart.h"

#include <gtest/gtest.h>

TEST(PeriodStartTest, DefaultPeriodAroundTheReference)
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
        const DefaultPeriod p = CalculaPeriodoPadrao(QString::fromLatin1(c.day), c.reference);
        EXPECT_EQ(p.start, QString::fromLatin1(c.start)) << c.day << " " << c.reference.toString().toStdString();
        EXPECT_EQ(p.end, QString::fromLatin1(c.end)) << c.day << " " << c.reference.toString().toStdString();
    }
}

TEST(PeriodStartTest, EndClippedToYesterday)
{
    // Now 15/05/2024: reference 14/05, the month of May, but not beyond the 14th.
    DefaultPeriod p = defaultPeriodUntilYesterday("01", QDateTime(QDate(2024, 5, 15), QTime(9, 0)));
    EXPECT_EQ(p.start, "01/05/2024");
    EXPECT_EQ(p.end, "14/05/2024");
    // On the 1st the reference is the last day of the month before, which ends the period.
    p = defaultPeriodUntilYesterday("01", QDateTime(QDate(2024, 6, 1), QTime(0, 30)));
    EXPECT_EQ(p.start, "01/05/2024");
    EXPECT_EQ(p.end, "31/05/2024");
}

TEST(PeriodStartTest, TypedStartDayRewrite)
{
    const struct {
        const char *typed;
        const char *stored;  // nullptr: refused
    } cases[] = {
        {"7", "07"}, {" 5 ", "05"}, {"05", "05"}, {"28", "28"}, {"31", "31"}, {"007", "07"},
        {"abc", nullptr}, {"45", nullptr}, {"0", nullptr}, {"-3", nullptr}, {"", nullptr}, {"1.5", nullptr},
    };
    for (const auto &c : cases) {
        QString problem;
        const auto result = rewriteStartDay(QString::fromLatin1(c.typed), &problem);
        if (c.stored) {
            ASSERT_TRUE(result.has_value()) << c.typed;
            EXPECT_EQ(*result, QString::fromLatin1(c.stored));
            EXPECT_TRUE(problem.isEmpty());
        } else {
            EXPECT_FALSE(result.has_value()) << c.typed;
            EXPECT_FALSE(problem.isEmpty()) << c.typed;
        }
    }
    QString problem;
    rewriteStartDay("abc", &problem);
    EXPECT_TRUE(problem.contains("'abc'"));
    rewriteStartDay("45", &problem);
    EXPECT_TRUE(problem.contains("45"));
    EXPECT_TRUE(problem.contains("31"));
}
