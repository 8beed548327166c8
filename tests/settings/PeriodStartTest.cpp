// The rewrite of a typed period start day.
#include "settings/PeriodStart.h"

#include <gtest/gtest.h>

// Each case pairs typed text with the two-digit day it must be stored as. Surrounding spaces are
// trimmed, and "007" shrinks to "07". Letters, 45, zero, negatives, empty text and decimals are
// refused with a problem message.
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
    // The refusal message quotes the typed text: "'abc'" appears whole. For an out-of-range day
    // the message also gives both 45 and the upper bound 31.
    QString problem;
    rewriteStartDay("abc", &problem);
    EXPECT_TRUE(problem.contains("'abc'"));
    rewriteStartDay("45", &problem);
    EXPECT_TRUE(problem.contains("45"));
    EXPECT_TRUE(problem.contains("31"));
}
