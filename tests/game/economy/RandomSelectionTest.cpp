// The weighted pick and the index sequence: edge cases, then the head-start statistics with
// fixed seeds.

#include "game/economy/RandomHelper.h"
#include "game/economy/RandomSet.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

struct Item : IRandomObject {
    Item(int id_, int w) : id(id_), weight(w) {}
    int id;
    int weight;
    int Weight() const override { return weight; }
    void SetWeight(int w) override { weight = w; }
};

TEST(RandomHelperTest, CountsOutsideTheListGiveTheListItself) {
    Item a{1, 0}, b{2, 5}, c{3, 9};
    const std::vector<Item*> list{&a, &b, &c};
    // A count of zero or less, or one that reaches the list's size, returns the list untouched.
    // The weights rise along the list, so an ordering by score would probably put c before a and
    // break the comparison.
    for (int count : {0, -1, 3, 4, 100}) {
        SCOPED_TRACE(count);
        EXPECT_EQ(RandomHelper::GetRandomList(list, count), list) << "same entries, same order";
    }
    const std::vector<Item*>* missing = nullptr;
    // The pointer overload returns an optional. A missing list gives no value, whereas an empty
    // list gives an empty result.
    EXPECT_FALSE(RandomHelper::GetRandomList(missing, 1).has_value());
    EXPECT_TRUE(RandomHelper::GetRandomList(std::vector<Item*>{}, 1).empty());
}

TEST(RandomHelperTest, PicksAreDistinctAndReproducibleFromTheSeed) {
    std::vector<std::unique_ptr<Item>> owned;
    std::vector<Item*> list;
    for (int i = 0; i < 10; ++i) {
        // Weights repeat as 0, 1, 2, so entries of equal weight compete too. The list only borrows
        // the pointers; the vector of unique_ptr keeps the items alive.
        owned.push_back(std::make_unique<Item>(i, i % 3));
        list.push_back(owned.back().get());
    }
    for (int seed : {1, 7, -123456}) {
        const auto pick = RandomHelper::GetRandomList(list, 4, seed);
        ASSERT_EQ(pick.size(), 4u);
        // A set drops duplicates, so size 4 proves that no entry was picked twice.
        EXPECT_EQ(std::set<Item*>(pick.begin(), pick.end()).size(), 4u);
        EXPECT_EQ(RandomHelper::GetRandomList(list, 4, seed), pick);
    }
}

// An entry's score is its weight plus 1 plus a random number below the total, where the total is
// the sum of all weights plus 1 for each entry. The highest score comes first. Were the weight a
// probability, the light entry would lead in 1 of 11 picks, about 1818 of 20000, far above the
// limit of 555 below.
TEST(RandomHelperTest, TheWeightIsAHeadStartNotAProbability) {
    // Weights 0 and 9: total 11, scores 1 + U(0..10) and 10 + U(0..10). Of 121 equal pairs
    // the light entry wins 1 and ties 2, so it comes first in about 1/121 .. 3/121 of picks.
    Item light{1, 0}, heavy{2, 9};
    const std::vector<Item*> list{&light, &heavy};
    int lightFirst = 0;
    const int n = 20000;
    for (int seed = 0; seed < n; ++seed)
        if (RandomHelper::GetRandomList(list, 1, seed).front() == &light) ++lightFirst;
    // The multiplication comes first, because 1 / 121 in integers is 0. 20000 / 121 gives 165, and
    // 60 less makes 105 the lower limit.
    EXPECT_GE(lightFirst, n * 1 / 121 - 60);
    EXPECT_LE(lightFirst, n * 3 / 121 + 60);
    // Equal weights 3: scores 4 + U(0..7) each; x wins 28 of 64 pairs outright and ties 8,
    // whose order is not defined, so it comes first in 28/64 .. 36/64 of picks.
    Item x{1, 3}, y{2, 3};
    const std::vector<Item*> even{&x, &y};
    int xFirst = 0;
    for (int seed = 0; seed < n; ++seed)
        if (RandomHelper::GetRandomList(even, 1, seed).front() == &x) ++xFirst;
    // 20000 * 28 / 64 is 8750 and 20000 * 36 / 64 is 11250, so with the margin x must lead between
    // 8450 and 11550 times.
    EXPECT_GE(xFirst, n * 28 / 64 - 300);
    EXPECT_LE(xFirst, n * 36 / 64 + 300);
}

TEST(RandomHelperTest, HugeAndNegativeWeightsNeitherOverflowNorCrash) {
    Item big{1, std::numeric_limits<int>::max()}, big2{2, std::numeric_limits<int>::max()}, neg{3, -1000}, zero{4, 0};
    const std::vector<Item*> list{&big, &big2, &neg, &zero};
    // The total (over 4e9) does not fit in 32 bits; the heavy entries still win most picks.
    int heavyPairs = 0;
    for (int seed = 0; seed < 200; ++seed) {
        const auto pick = RandomHelper::GetRandomList(list, 2, seed);
        ASSERT_EQ(pick.size(), 2u);
        ASSERT_NE(pick[0], pick[1]);
        // Compared as sets, since either heavy entry may come first.
        if (std::set<Item*>(pick.begin(), pick.end()) == std::set<Item*>{&big, &big2}) ++heavyPairs;
    }
    // Four entries form six pairs. Picks that ignored the weights would give this pair about 33
    // times in 200, so more than 40 is asked for.
    EXPECT_GT(heavyPairs, 40);
    Item n1{1, -5}, n2{2, -9};
    // The total is -4 + -8 = -12, which leaves no range to draw from. One entry must still come
    // back.
    EXPECT_EQ(RandomHelper::GetRandomList(std::vector<Item*>{&n1, &n2}, 1, 3).size(), 1u) << "total below 1";
}

// A plain TEST without the fixture, so no engine exists to supply the seed.
TEST(RandomHelperTest, WithoutAnEngineTheSeedComesFromTheSystemSource) {
    std::set<int> seeds;
    for (int i = 0; i < 8; ++i) seeds.insert(RandomHelper::GetRandomSeed());
    // Only more than four different values of eight are asked for, so a chance repeat does not
    // fail the test.
    EXPECT_GT(seeds.size(), 4u);
}

class RandomSetTest : public testing_support::EngineTest {};

// A game's picks follow its seed: the same seed, the same seeds drawn (a replay buys the same skin).
TEST_F(RandomSetTest, InAGameTheSeedFollowsTheEnginesGenerator) {
    std::vector<int> first, second;
    for (auto* out : {&first, &second}) {
        // Resetting the generator before each round makes both draw the same four seeds.
        engine->GetRandom().SetSeed(42);
        for (int i = 0; i < 4; ++i) out->push_back(RandomHelper::GetRandomSeed());
    }
    EXPECT_EQ(first, second);
    // Without this, a function that returned one constant would pass the comparison above.
    EXPECT_GT(std::set<int>(first.begin(), first.end()).size(), 2u);
}

TEST_F(RandomSetTest, SequencesStepAwayFromTheValueBefore) {
    Item a{0, 1}, b{0, 5};
    RandomSet<Item*> set;
    // The indexes 7 and 9 are neither positions nor item ids, so the results can only be the
    // numbers given to Add.
    set.Add(7, &a);
    set.Add(9, &b);
    for (int seed = 0; seed < 20; ++seed) {
        engine::Random rng(static_cast<std::uint64_t>(seed));
        // The last argument seeds the weighted first pick, which is why the same seed given to
        // GetRandomList predicts the front value.
        const auto seq = set.RandomIndexs(5, rng, seed);
        ASSERT_EQ(seq.size(), 5u);
        EXPECT_EQ(seq.front(), RandomHelper::GetRandomList(std::vector<Item*>{&a, &b}, 1, seed).front() == &a ? 7 : 9)
            << "begins with the weighted pick";
        // With two entries, never repeating the value before means strict alternation, such as 7,
        // 9, 7, 9, 7.
        for (std::size_t i = 1; i < seq.size(); ++i) EXPECT_NE(seq[i], seq[i - 1]) << "alternates";
    }
    EXPECT_EQ(set.RandomIndexs(1).size(), 1u);
    // Zero and negative lengths are treated as 1 when the set has entries.
    EXPECT_EQ(set.RandomIndexs(0).size(), 1u);
    EXPECT_EQ(set.RandomIndexs(-3).size(), 1u);
}

TEST_F(RandomSetTest, OneEntryGivesItsIndexOnceAndAnEmptySetNothing) {
    Item a{0, 1};
    RandomSet<Item*> set;
    EXPECT_TRUE(set.RandomIndexs(3).empty());
    set.Add(4, &a);
    // A single entry has nothing to step away to, so the sequence ends after one value although
    // three were asked for.
    EXPECT_EQ(set.RandomIndexs(3), std::vector<int>{4});
    set.Clear();
    EXPECT_EQ(set.Count(), 0u);
}

TEST_F(RandomSetTest, LaterValuesCoverEveryEntryAndNeverRepeatTheLast) {
    std::vector<std::unique_ptr<Item>> owned;
    RandomSet<Item*> set;
    for (int i = 0; i < 6; ++i) {
        owned.push_back(std::make_unique<Item>(i, 1));
        set.Add(100 + i, owned.back().get());
    }
    engine::Random rng(5);
    const auto seq = set.RandomIndexs(3000, rng, 5);
    ASSERT_EQ(seq.size(), 3000u);
    std::map<int, int> counts;
    for (std::size_t i = 0; i < seq.size(); ++i) {
        ++counts[seq[i]];
        if (i > 0) {
            EXPECT_NE(seq[i], seq[i - 1]);
        }
    }
    // operator[] adds a counter the first time an index is seen, so the map's size is the number
    // of different indexes drawn.
    EXPECT_EQ(counts.size(), 6u);
    for (const auto& [index, n] : counts) {
        EXPECT_GE(index, 100);
        EXPECT_LE(index, 105);
        // 3000 values over six entries average 500 each. 300 leaves wide room for chance but
        // catches an entry that is nearly left out.
        EXPECT_GT(n, 300) << "every entry drawn often (uniform apart from the step away)";
    }
}

}  // namespace
