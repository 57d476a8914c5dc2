// LevelID: the sub-level steps, the running count, the in-place operations and hashing.

#include "game/core/LevelID.h"

#include <gtest/gtest.h>

#include <functional>
#include <unordered_set>

namespace {

TEST(LevelIDTest, OperationsChangeInPlaceAndReturnTheNewValue) {
    enum class Op { AddSec, AddFir, BackToSec1 };
    struct Case {
        LevelID from;
        Op op;
        LevelID to;
    };
    // Sub-levels run from 1 to 5, so AddSec carries 7-5 into 8-1. AddFir keeps the sub-level, 3-2
    // to 4-2, and BackToSec1 keeps the big level.
    const Case cases[] = {
        {{7, 4}, Op::AddSec, {7, 5}}, {{7, 5}, Op::AddSec, {8, 1}}, {{0, 1}, Op::AddSec, {0, 2}},
        {{3, 2}, Op::AddFir, {4, 2}}, {{3, 4}, Op::BackToSec1, {3, 1}},
    };
    for (const auto& c : cases) {
        LevelID id = c.from;
        LevelID next = c.from.GetNextID();
        EXPECT_EQ(next, c.from.GetNextID());  // GetNextID leaves the value alone
        LevelID returned;
        switch (c.op) {
            // GetNextID() has to agree with AddSec, so its result is compared with the expected
            // value in this case alone.
            case Op::AddSec: returned = id.AddSec(); EXPECT_EQ(next, c.to) << c.from.ToString(); break;
            case Op::AddFir: returned = id.AddFir(); break;
            case Op::BackToSec1: returned = id.BackToSec1(); break;
        }
        EXPECT_EQ(id, c.to) << c.from.ToString();
        EXPECT_EQ(returned, c.to) << c.from.ToString();
    }
}

TEST(LevelIDTest, CountsTextAndEquality) {
    // The running count is the big level times 5 plus the sub-level: 1 * 5 + 2 = 7.
    EXPECT_EQ(LevelID(1, 2).GetTotalCount(), 7);
    EXPECT_EQ(LevelID(0, 1).GetTotalCount(), 1);
    EXPECT_EQ(LevelID(3, 2).ToString(), "3-2");
    LevelID id;
    EXPECT_EQ(id.SetID(5, 3), LevelID(5, 3));
    EXPECT_EQ(id, LevelID(5, 3));
    EXPECT_NE(LevelID(5, 3), LevelID(3, 5));
    EXPECT_NE(LevelID(5, 3), LevelID(5, 4));
    // The step past the largest big level and its running count still fit in 32 bits.
    LevelID last(LevelID::MaxFirID, 5);
    // AddSec carries first, so the count is taken at sub-level 1 of MaxFirID + 1.
    EXPECT_EQ(last.AddSec().GetTotalCount(), (LevelID::MaxFirID + 1) * 5 + 1);
}

TEST(LevelIDTest, HashTellsTheFieldsApart) {
    // Collects hash values instead of ids, so a collision shrinks the set. Big levels -2 to 39 are
    // 42 values, times 5 sub-levels makes 210.
    std::unordered_set<std::size_t> hashes;
    for (int f = -2; f < 40; ++f)
        for (int s = 1; s <= 5; ++s) hashes.insert(std::hash<LevelID>()({f, s}));
    EXPECT_EQ(hashes.size(), 42u * 5u);
    EXPECT_NE(std::hash<LevelID>()({1, 2}), std::hash<LevelID>()({2, 1}));
}

}  // namespace
