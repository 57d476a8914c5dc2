// The seeded generator: ranges and reproducibility.

#include "engine/random/Random.h"

#include <gtest/gtest.h>

#include <set>

// Two generators with one seed have to stay in step while float and int draws alternate.
TEST(RandomTest, SameSeedSameSequenceAndRangesHoldTheirBounds) {
    engine::Random a(42), b(42), c(43);
    bool differs = false;
    std::set<int> ints;
    for (int i = 0; i < 2000; ++i) {
        const float fa = a.Range(-1.0f, 1.0f);
        EXPECT_EQ(fa, b.Range(-1.0f, 1.0f));
        // One mismatch is enough; once it is found, the || no longer draws a float from c.
        differs = differs || fa != c.Range(-1.0f, 1.0f);
        EXPECT_GE(fa, -1.0f);
        EXPECT_LE(fa, 1.0f);
        const int n = a.Range(3, 7);
        EXPECT_EQ(n, b.Range(3, 7));
        c.Range(3, 7);
        ints.insert(n);
    }
    EXPECT_TRUE(differs) << "another seed gives another sequence";
    EXPECT_EQ(ints, (std::set<int>{3, 4, 5, 6})) << "the int upper bound is excluded, every value below it appears";
}

TEST(RandomTest, DegenerateRanges) {
    engine::Random r(1);
    EXPECT_EQ(r.Range(5, 5), 5);
    // A reversed int range gives its first argument, just as an empty one does.
    EXPECT_EQ(r.Range(5, 2), 5);
    EXPECT_EQ(r.Range(2.5f, 2.5f), 2.5f);
    // Both float ends are reachable: 2^24 - 1 is the largest draw.
    float hi = 0;
    // With even draws, about 20 of the 200000 lie above 0.9999, so a miss is very unlikely.
    for (int i = 0; i < 200000; ++i) hi = std::max(hi, r.Value());
    EXPECT_GT(hi, 0.9999f);
}
