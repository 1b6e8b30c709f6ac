/*
 * Checks that equal seeds repeat their draws, that results stay within their ranges, and that
 * empty ranges fall back to their lower end.
 */
#include "platform/random.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace platform;

TEST(RandomTest, SeededGeneratorsRepeatTheirSequence) {
    Rng a(42), b(42), c(43);
    std::vector<int> first, second, other;
    for (int i = 0; i < 20; ++i) {
        first.push_back(a.Next(1000));
        second.push_back(b.Next(1000));
        other.push_back(c.Next(1000));
    }
    EXPECT_EQ(first, second);
    EXPECT_NE(first, other);

    // Seeding the global generator twice must restart it, whatever was drawn from it before.
    Random::InitState(7);
    int x = Random::Range(0, 1000000);
    Random::InitState(7);
    EXPECT_EQ(Random::Range(0, 1000000), x);
}

TEST(RandomTest, DrawsStayInTheirRangesAndReachEveryValue) {
    // The fixed seed makes this generator's draws the same on each run, so the check that all five
    // values turn up cannot fail by chance.
    Rng rng(1);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int n = rng.Next(-2, 3);
        ASSERT_GE(n, -2);
        ASSERT_LT(n, 3);
        seen.insert(n);
        double d = rng.NextDouble();
        ASSERT_GE(d, 0.0);
        ASSERT_LT(d, 1.0);
        ASSERT_GE(rng.Next(), 0);
        int r = Random::Range(10, 13);
        ASSERT_TRUE(r >= 10 && r < 13);
        float f = Random::Range(0.1f, 0.3f);
        ASSERT_TRUE(f >= 0.1f && f <= 0.3f) << f;
        float v = Random::value();
        ASSERT_TRUE(v >= 0.f && v <= 1.f);
    }
    EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2}));
    // Empty ranges give their lower end.
    EXPECT_EQ(rng.Next(0), 0);
    EXPECT_EQ(rng.Next(5, 5), 5);
    EXPECT_EQ(Random::Range(4, 2), 4);
    // The widest span an int pair can give, 4294967295, passes through the 64-bit arithmetic.
    EXPECT_EQ(rng.Next(INT32_MIN, INT32_MAX) < INT32_MAX, true);
}
