// The level-id handlers: progress and its persistence, the normal-mode wrap with the
// reconciliation after a table update, source paths, ball counts, diamond levels, the
// challenge range, and damaged tables and saves.

#include "game/core/Const.h"
#include "game/core/LevelIDHandler_Challenge.h"
#include "game/core/LevelIDHandler_Normal.h"
#include "tests/game/core/LevelTestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using level_test::BigLevels;
using level_test::Params;

// Fixture that adds the two level-id handlers to the inherited engine, tables and store. A test
// writes tables with PutTables, calls Start, seeds the store if it needs old progress, and only
// then asks for a handler, because the handler is initialized on the spot from what it finds.
class LevelIDHandlerTest : public level_test::LevelTest {
protected:
    // Each call builds and initializes a new handler and destroys the one before it, so a
    // reference from an earlier call dangles. Tests that need one instance across several steps
    // keep the returned reference. The handler is bound to the current engine, so ask again after
    // Start.
    LevelIDHandler_Normal& Normal() {
        _normal = std::make_unique<LevelIDHandler_Normal>(*engine);
        _normal->Initialize();
        return *_normal;
    }
    // Same replacement rule as Normal, but with its own member, so a test can hold one normal and
    // one challenge reference at the same time.
    LevelIDHandler_Challenge& Challenge() {
        _challenge = std::make_unique<LevelIDHandler_Challenge>(*engine);
        _challenge->Initialize();
        return *_challenge;
    }
    // Tells a key that was never written (nullopt) from one holding 0. The reconciliation cases
    // depend on that difference for the offset, which may stay absent.
    std::optional<int> Stored(std::string_view key) {
        if (!Store().HasKey(key)) return std::nullopt;
        return Store().GetInt(key);
    }

private:
    // The fixture owns the handlers, which is what keeps the returned references valid until the
    // next call of the same accessor.
    std::unique_ptr<LevelIDHandler_Normal> _normal;
    std::unique_ptr<LevelIDHandler_Challenge> _challenge;
};

TEST_F(LevelIDHandlerTest, AFreshPlayerStartsAtMinLevelAndAdvancesBySubLevels) {
    PutTables(BigLevels(20), Params{.PlayerReviveLife = 4});
    Start();
    auto& h = Normal();
    EXPECT_EQ(h.CurLevelID(), LevelID(0, 1));
    EXPECT_EQ(h.ReviveLife(), 4);
    // Starting from 0-1, four advances reach 0-5. A big level has five sub-levels, so the next
    // step rolls over to 1-1.
    for (int sub = 2; sub <= 5; ++sub) {
        h.AddLvID();
        EXPECT_EQ(h.CurLevelID(), LevelID(0, sub));
    }
    EXPECT_EQ(h.GetNextLvID(), LevelID(1, 1));
    EXPECT_EQ(h.CurLevelID(), LevelID(0, 5));  // asking changes nothing
    h.AddLvID();
    EXPECT_EQ(h.CurLevelID(), LevelID(1, 1));
    EXPECT_EQ(h.CurLvSourceID(), LevelID(1, 1));
    // Progress is stored as the big level alone: at 1-1 the key holds 1.
    EXPECT_EQ(Stored(Const::Keys::Level_Mode3), 1);
    EXPECT_EQ(engine->GetLog().Count(engine::LogLevel::Error), 0u);
}

TEST_F(LevelIDHandlerTest, ProgressSurvivesARestartAtSubLevel1) {
    // The two modes get different minimum levels, 2 and 1, so a mix-up of the parameters or the
    // keys would show.
    PutTables(BigLevels(20), Params{.MinLevel = 2, .ChaMinLevel = 1, .ChaLevelCount = 10});
    Start();
    EXPECT_EQ(Normal().CurLevelID(), LevelID(2, 1));
    // This call works on a newly built handler, so the 5-3 set here reaches the later checks only
    // through the store.
    Normal().SetCurLevelID({5, 3});
    auto& cha = Challenge();
    cha.AddLvID();
    cha.AddLvID();
    Start();  // a new engine over the same data folder
    // The sub-level is not saved, so 5-3 resumes at 5-1. The challenge started at 1, advanced
    // twice, and resumes at 3.
    EXPECT_EQ(Normal().CurLevelID(), LevelID(5, 1));
    EXPECT_EQ(Challenge().CurLevelID(), LevelID(3, 1));
}

TEST_F(LevelIDHandlerTest, SourcePathsBallsAndDiamondLevelsFollowTheSourceRecord) {
    // Records 0..2 name other resources and give their own balls; 20 big levels in all.
    std::string rows = "0,10,\"2,2,3\"\n1,11,\"3,3,3,4,4\"\n2,12,\"1,2,3,4,5\"\n";
    // Records 3 to 19 name their own number as the resource and give a single ball count, 6, which
    // then serves whichever sub-level is asked for.
    for (int i = 3; i < 20; ++i) rows += fmt::format("{},{},\"6\"\n", i, i);
    PutTables(rows);
    Start();
    auto& h = Normal();
    struct Case {
        LevelID id;
        LevelID source;
        const char* path;
        int balls;
        bool diamond;
    };
    // The source big level is the level modulo the 20 records, so 22 uses record 2. The path takes
    // the resource number from that record, here 12, and the ball count is the list entry at the
    // sub-level: 22-5 takes the fifth entry of "1,2,3,4,5". For 0-5 the three-entry list is too
    // short and its last entry, 3, is used.
    const Case cases[] = {
        {{0, 1}, {0, 1}, "Prefabs/Level/Level_10_1", 2, false},
        {{0, 3}, {0, 3}, "Prefabs/Level/Level_10_3", 3, false},  // past a three-entry list: its last entry
        {{0, 4}, {0, 4}, "Prefabs/Level/Level_10_4", 3, false},
        {{0, 5}, {0, 5}, "Prefabs/Level/Level_10_5", 3, true},
        {{1, 5}, {1, 5}, "Prefabs/Level/Level_11_5", 4, false},
        {{2, 2}, {2, 2}, "Prefabs/Level/Level_12_2", 2, false},
        {{4, 4}, {4, 4}, "Prefabs/Level/Level_4_4", 6, false},
        {{4, 5}, {4, 5}, "Prefabs/Level/Level_4_5", 6, true},
        {{5, 5}, {5, 5}, "Prefabs/Level/Level_5_5", 6, false},
        {{20, 1}, {0, 1}, "Prefabs/Level/Level_10_1", 2, false},  // wraps to record 0, with its balls
        {{22, 5}, {2, 5}, "Prefabs/Level/Level_12_5", 5, true},   // diamond by the level, not the source
        {{21, 5}, {1, 5}, "Prefabs/Level/Level_11_5", 4, false},
    };
    for (const auto& c : cases) {
        h.SetCurLevelID(c.id);
        // Called after SetCurLevelID so that DefaultLife answers for this case's level and not for
        // the one before.
        h.SetDefaultLife();
        EXPECT_EQ(h.CurLvSourceID(), c.source) << c.id.ToString();
        EXPECT_EQ(h.GetLvSourcePath(), c.path) << c.id.ToString();
        EXPECT_EQ(h.DefaultLife(), c.balls) << c.id.ToString();
        EXPECT_EQ(h.IsDiamondLevel(), c.diamond) << c.id.ToString();
    }
    // Wrapping past the last record and running past a short ball list are normal play and must
    // not be logged as errors.
    EXPECT_EQ(engine->GetLog().Count(engine::LogLevel::Error), 0u);
}

// Stored progress against a table of `levels` big levels, with the stored local maximum and
// offset (absent: never stored), and where the current level's source lands afterwards.
TEST_F(LevelIDHandlerTest, StoredProgressIsReconciledWithTheTable) {
    // An empty optional means the key is not stored, both when the case is set up and in the
    // expected state afterwards.
    struct Case {
        const char* name;
        int levels;
        std::optional<int> fir, lMax, offset;
        LevelID source;
        std::optional<int> lMaxAfter, offsetAfter;
        const char* error;  // an error line expected, or null for none
    };
    // Log text for a table that has shrunk: after the update there are fewer levels than before.
    const char* fewer = "更新后，关卡比之前少了";
    const Case cases[] = {
        // A first start records the count the progress is computed against.
        {"fresh", 20, {}, {}, {}, {0, 1}, 20, {}, nullptr},
        {"wraps without an update", 20, 24, {}, {}, {4, 1}, 20, {}, nullptr},
        {"same table", 20, 24, 20, 0, {4, 1}, 20, 0, nullptr},
        {"added levels, already wrapped", 30, 24, 20, 0, {20, 1}, 30, -4, nullptr},
        {"added levels, exactly at the old end", 30, 20, 20, 0, {20, 1}, 30, 0, nullptr},
        {"added levels, not yet wrapped", 30, 7, 20, 0, {7, 1}, 30, 0, nullptr},
        {"added again after an offset", 40, 34, 30, -4, {30, 1}, 40, -4, nullptr},
        {"fewer levels keep the offset", 20, 24, 30, -4, {0, 1}, 20, -4, fewer},
        {"fewer levels, no offset", 15, 17, 20, 0, {2, 1}, 15, 0, fewer},
        {"damaged offset still names a record", 20, 3, 20, -10, {13, 1}, 20, -10, nullptr},
        {"damaged local maximum", 20, 24, -3, 0, {4, 1}, -3, 0, "\"key_localMaxLv\" holds -3"},
        {"damaged progress", 20, -5, 20, 0, {0, 1}, 20, 0, "\"Level_Mode3\" holds -5"},
    };
    // Worked numbers: with 24 played, 20 levels before and 30 now, the offset becomes 20 - 24 =
    // -4, so 24 lands on 20, the first added level. At 7 nothing had wrapped and the offset stays
    // 0. With progress 34, a stored maximum of 30 and offset -4, the result is 30. A sum below
    // zero wraps upwards: 3 - 10 = -7 gives 13 of 20.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PutTables(BigLevels(c.levels));
        Start();
        // The store outlives a Start, so the previous case's keys must go. The seeding has to come
        // before Normal(), which initializes the handler from the store.
        Store().DeleteAll();
        if (c.fir) Store().SetInt(Const::Keys::Level_Mode3, *c.fir);
        if (c.lMax) Store().SetInt(Const::Keys::LocalMaxLv, *c.lMax);
        if (c.offset) Store().SetInt(Const::Keys::LvOffset, *c.offset);
        auto& h = Normal();
        // The source lookup comes first because the checks below expect the state after
        // reconciliation.
        EXPECT_EQ(h.CurLvSourceID(), c.source);
        EXPECT_EQ(h.ConfigMax(), c.levels);
        EXPECT_EQ(h.LocalMax(), c.levels);  // after the reconciliation they agree
        // The stored value can differ from LocalMax(): a damaged -3 stays in the store while the
        // handler works with the table's 20.
        EXPECT_EQ(Stored(Const::Keys::LocalMaxLv), c.lMaxAfter);
        EXPECT_EQ(Stored(Const::Keys::LvOffset), c.offsetAfter);
        if (c.error) {
            EXPECT_TRUE(LoggedError(c.error));
        } else {
            EXPECT_EQ(engine->GetLog().Count(engine::LogLevel::Error), 0u);
        }
        // The reconciliation happens once: a second lookup changes nothing and logs nothing.
        const auto errors = engine->GetLog().Count(engine::LogLevel::Error);
        // Compared with the count taken just before, since some cases have already logged an error
        // legitimately.
        EXPECT_EQ(h.GetLvSourceID(h.CurLevelID()), c.source);
        EXPECT_EQ(engine->GetLog().Count(engine::LogLevel::Error), errors);
    }
}

TEST_F(LevelIDHandlerTest, TheWorkedUpdateExampleAcrossRestarts) {
    PutTables(BigLevels(20));
    Start();
    {
        // The inner scope ends the life of this reference before Normal() is called again and
        // destroys the handler behind it.
        auto& first = Normal();
        first.SetCurLevelID({24, 3});
        // 24 modulo 20 is 4, and the sub-level passes through unchanged.
        EXPECT_EQ(first.CurLvSourceID(), LevelID(4, 3));
    }

    // The update: 30 big levels. The player resumes at 24-1, now the first new big level.
    PutTables(BigLevels(30));
    // A new start is needed for the handler to see the 30-level table; the saved progress, 24, is
    // kept.
    Start();
    auto& h = Normal();
    EXPECT_EQ(h.CurLevelID(), LevelID(24, 1));
    EXPECT_EQ(h.CurLvSourceID(), LevelID(20, 1));
    // With the offset -4, 24 maps to 20 and 33 to 29, the last record. 34 gives 30, which wraps to
    // 0, so the added levels are all played before the first one returns.
    EXPECT_EQ(h.GetLvSourceID({24, 3}), LevelID(20, 3));
    EXPECT_EQ(h.GetLvSourceID({33, 1}), LevelID(29, 1));
    EXPECT_EQ(h.GetLvSourceID({34, 1}), LevelID(0, 1));
    EXPECT_EQ(Stored(Const::Keys::LvOffset), -4);
    EXPECT_EQ(Stored(Const::Keys::LocalMaxLv), 30);

    // The next start keeps the mapping.
    Start();
    // The stored maximum now equals the table's 30, so this start finds no update and the offset
    // of -4 still applies.
    EXPECT_EQ(Normal().CurLvSourceID(), LevelID(20, 1));
    EXPECT_EQ(engine->GetLog().Count(engine::LogLevel::Error), 0u);
}

TEST_F(LevelIDHandlerTest, ChallengesRunThroughTheirRangeWithoutWrapping) {
    PutTables(BigLevels(20),
              Params{.ChaPlayerReviveLife = 1, .ChaPlayerDefaultLife = 4, .ChaMinLevel = 3, .ChaLevelCount = 2});
    Start();
    auto& normal = Normal();
    // Gives normal mode a progress of its own, which the end of the test compares after the
    // challenges have advanced.
    normal.SetCurLevelID({6, 2});
    auto& h = Challenge();
    EXPECT_EQ(h.CurLevelID(), LevelID(3, 1));
    EXPECT_EQ(h.MinLvID(), 3);
    // The upper bound is exclusive: 3 + 2 = 5, so challenges 3 and 4 exist and 5 does not.
    EXPECT_EQ(h.MaxLvID(), 5);
    EXPECT_EQ(h.DefaultLife(), 4);
    EXPECT_EQ(h.ReviveLife(), 1);
    struct Step {
        LevelID cur;
        const char* path;
        const char* icon;
        bool hasLevel;
    };
    const Step steps[] = {
        {{3, 1}, "Prefabs/Level/ChaLv_3", "Image/Icon/ChaLv_3", true},
        {{4, 1}, "Prefabs/Level/ChaLv_4", "Image/Icon/ChaLv_4", true},
        {{5, 1}, "Prefabs/Level/ChaLv_5", "Image/Icon/ChaLv_5", false},  // at _maxLvID
        {{6, 1}, "Prefabs/Level/ChaLv_6", "Image/Icon/ChaLv_6", false},  // and no wrap past it
    };
    // The steps must stay consecutive, because each pass ends with AddLvID and the next one
    // expects the handler to be at the following number.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.cur.ToString());
        EXPECT_EQ(h.CurLevelID(), s.cur);
        EXPECT_EQ(h.CurLvSourceID(), s.cur);
        EXPECT_EQ(h.GetLvSourcePath(), s.path);
        EXPECT_EQ(h.GetCurLvIcon(), s.icon);
        // Running out of challenges is reported only here. The path, the icon and AddLvID go on
        // answering with numbers beyond the range.
        EXPECT_EQ(h.HasChaLevel(), s.hasLevel);
        EXPECT_FALSE(h.IsDiamondLevel());
        h.SetDefaultLife();
        EXPECT_EQ(h.DefaultLife(), 4);
        // A challenge has a single sub-level, so the next id raises the big level at once, from
        // 3-1 to 4-1.
        EXPECT_EQ(h.GetNextLvID(), LevelID(s.cur.FirID + 1, 1));
        h.AddLvID();
        EXPECT_EQ(Stored(Const::Keys::Level_Challenge), s.cur.FirID + 1);
    }
    // The other mode's progress is left alone.
    EXPECT_EQ(Stored(Const::Keys::Level_Mode3), 6);
    EXPECT_EQ(normal.CurLevelID(), LevelID(6, 2));
}

TEST_F(LevelIDHandlerTest, StoredChallengeNumbers) {
    struct Case {
        std::optional<int> stored;
        LevelID cur;
        bool hasLevel;
        bool error;
    };
    // The range is 1 to 10, since 1 + 10 = 11 is the exclusive end. Progress beyond it, such as
    // 40, is kept without an error and merely has no level; a negative number is an error and
    // falls back to the minimum, 1.
    const Case cases[] = {
        {{}, {1, 1}, true, false}, {10, {10, 1}, true, false}, {11, {11, 1}, false, false},
        {40, {40, 1}, false, false}, {-1, {1, 1}, true, true},
    };
    PutTables(BigLevels(20), Params{.ChaMinLevel = 1, .ChaLevelCount = 10});
    for (const auto& c : cases) {
        // -99 is only a label in the trace for the case with nothing stored.
        SCOPED_TRACE(c.stored.value_or(-99));
        Start();
        Store().DeleteAll();
        if (c.stored) Store().SetInt(Const::Keys::Level_Challenge, *c.stored);
        auto& h = Challenge();
        EXPECT_EQ(h.CurLevelID(), c.cur);
        EXPECT_EQ(h.HasChaLevel(), c.hasLevel);
        // Compares both ways, so a valid or absent number must also leave no such line.
        EXPECT_EQ(LoggedError("\"Level_Challenge\" holds"), c.error);
    }
}

// Records with no ball counts, with counts that give no ball, and a source id without a
// record: each level is named in one error line, and still gets a ball.
TEST_F(LevelIDHandlerTest, DamagedBigLevelRecordsAreNamedAndStillGiveABall) {
    // The wrap uses the number of records, 4, not the highest key. Level 7 therefore maps to 3,
    // which has no record.
    PutTables("0,0,\"2,2,3\"\n1,1,\"\"\n2,2,\"0,-1\"\n4,4,\"3\"\n");  // four records, no key 3
    Start();
    auto& h = Normal();
    struct Case {
        LevelID id;
        const char* path;  // "" when none can be made
        int balls;
        const char* error;
    };
    // In record 2 sub-level 1 reads the 0, and sub-level 3 runs past the list and takes its last
    // entry, -1. Neither gives a ball, so 1 is used instead.
    const Case cases[] = {
        {{0, 2}, "Prefabs/Level/Level_0_2", 2, nullptr},
        {{1, 2}, "Prefabs/Level/Level_1_2", 1, "normal level 1-2 (source 1-2): the big-level record 1 has no ball counts"},
        {{2, 1}, "Prefabs/Level/Level_2_1", 1, "normal level 2-1 (source 2-1): the big-level record 2 gives 0 balls"},
        {{2, 3}, "Prefabs/Level/Level_2_3", 1, "normal level 2-3 (source 2-3): the big-level record 2 gives -1 balls"},
        {{3, 4}, "", 1, "normal level 3-4 (source 3-4): Config/BigLvIDData has no record with key 3"},
        {{7, 5}, "", 1, "normal level 7-5 (source 3-5): Config/BigLvIDData has no record with key 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id.ToString());
        // One engine and one handler serve all the cases, so old lines are cleared to keep an
        // earlier case's error from satisfying this one.
        engine->GetLog().ClearLines();
        h.SetCurLevelID(c.id);
        // Without a record there is no resource number to build a path from, and the result is an
        // empty string.
        EXPECT_EQ(h.GetLvSourcePath(), c.path);
        h.SetDefaultLife();
        EXPECT_EQ(h.DefaultLife(), c.balls);
        if (c.error) {
            EXPECT_TRUE(LoggedError(c.error));
        } else {
            EXPECT_EQ(engine->GetLog().Count(engine::LogLevel::Error), 0u);
        }
    }
}

TEST_F(LevelIDHandlerTest, WithoutTablesTheHandlersStillAnswer) {
    PutTables(BigLevels(20));
    // The tables are written but not loaded, so the handlers have neither records nor parameters
    // to work with.
    Start(/*loadTables=*/false);
    auto& normal = Normal();
    EXPECT_EQ(normal.CurLevelID(), LevelID(0, 1));
    EXPECT_EQ(normal.GetLvSourcePath(), "");
    normal.SetDefaultLife();
    EXPECT_EQ(normal.DefaultLife(), 1);
    // Advancing within a big level needs no table, so 0-1 still becomes 0-2.
    normal.AddLvID();
    EXPECT_EQ(normal.CurLevelID(), LevelID(0, 2));
    EXPECT_TRUE(LoggedError("has no levels"));
    auto& cha = Challenge();
    // With no parameters there is no challenge range, so no challenge is offered, yet the ball
    // count is still 1.
    EXPECT_FALSE(cha.HasChaLevel());
    EXPECT_EQ(cha.DefaultLife(), 1);
}

TEST_F(LevelIDHandlerTest, ChallengesWithoutBallsGetOne) {
    PutTables(BigLevels(20), Params{.ChaPlayerDefaultLife = 0});
    Start();
    // Initialize alone must replace the 0 with 1, as the test never calls SetDefaultLife.
    EXPECT_EQ(Challenge().DefaultLife(), 1);
    EXPECT_TRUE(LoggedError("ChaPlayerDefaultLife 0"));
}

// The shipped tables: the first level a new player sees.
TEST(LevelIDHandlerShippedTest, TheShippedTablesServeTheFirstLevel) {
    // Runs without the fixture because it reads the assets in the source tree instead of tables
    // written by the test.
    engine::EngineOptions options;
    options.assetRoot = std::filesystem::path(SLINGFALL_SOURCE_DIR) / "assets";
    engine::Engine e(options);
    e.GetLog().SetSink({});
    // Asserted rather than expected: the lines below dereference what was loaded, so a failure has
    // to end the test here.
    ASSERT_TRUE(ConfigManger::Instance().LoadConfig());
    const auto& table = ConfigManger::Instance().BigLvIDData();
    ASSERT_GT(table.Count(), 0u);
    const BigLvIDData* first = table.Find(0);
    ASSERT_NE(first, nullptr);
    ASSERT_FALSE(first->BallCount.empty());

    LevelIDHandler_Normal h(e);
    h.Initialize();
    const GameParams* p = ConfigManger::Instance().GameParam();
    EXPECT_EQ(h.CurLevelID(), LevelID(p->MinLevel, 1));
    // With keys running from 0, Count() is the first number without a record and wraps to 0, whose
    // resource and first ball count are checked below.
    h.SetCurLevelID({static_cast<int>(table.Count()), 1});  // one past the last big level
    h.SetDefaultLife();
    EXPECT_EQ(h.CurLvSourceID(), LevelID(0, 1));
    EXPECT_EQ(h.GetLvSourcePath(), fmt::format("Prefabs/Level/Level_{}_1", first->BigLvID));
    EXPECT_EQ(h.DefaultLife(), first->BallCount.front());
    EXPECT_EQ(h.ReviveLife(), p->PlayerReviveLife);
    EXPECT_EQ(e.GetLog().Count(engine::LogLevel::Error), 0u);
}

}  // namespace

// A level key holding a float or a text (the game writes only ints there): one line names the
// key, what was found and what is used; a whole number is kept, anything else resets as before.
TEST_F(LevelIDHandlerTest, AStoredValueOfAnotherTypeIsNamedAndAWholeNumberIsKept) {
    using VT = engine::KeyValueStore::ValueType;
    // The three expected levels cover both modes, so a bad value under one key is also shown to
    // leave the other mode alone.
    struct Case {
        const char* key;
        VT type;
        const char* value;  // the text, or the float's digits
        LevelID normal;     // normal mode's current level (source in brackets of the line)
        // Differs from the current level only where the offset is 2: progress 3 then uses record
        // 5.
        LevelID normalSource;
        LevelID challenge;
        // Searched for as a part of the logged line. A whole number is still subject to the key's
        // own range: -2 as progress becomes 0, and "0" as the local maximum becomes the table's
        // 20. Long text is cut after 32 characters and followed by dots, which also keeps the line
        // break and control character at its end out of the log.
        const char* line;   // the one error line
    };
    // With Level_Mode3 = 3 unless the case sets it; 20 big levels; challenges from 1.
    const Case cases[] = {
        {"Level_Mode3", VT::Float, "3.5", {0, 1}, {0, 1}, {1, 1}, "\"Level_Mode3\" holds a float (3.5), not an int; using 0"},
        {"Level_Mode3", VT::String, "abc", {0, 1}, {0, 1}, {1, 1}, "\"Level_Mode3\" holds a string (\"abc\"), not an int; using 0"},
        {"Level_Mode3", VT::Float, "4", {4, 1}, {4, 1}, {1, 1}, "\"Level_Mode3\" holds a float (4), not an int; using 4"},
        {"Level_Mode3", VT::String, "7", {7, 1}, {7, 1}, {1, 1}, "\"Level_Mode3\" holds a string (\"7\"), not an int; using 7"},
        {"Level_Mode3", VT::Float, "-2", {0, 1}, {0, 1}, {1, 1}, "\"Level_Mode3\" holds a float (-2), not an int; using 0"},
        {"key_localMaxLv", VT::Float, "3.5", {3, 1}, {3, 1}, {1, 1}, "\"key_localMaxLv\" holds a float (3.5), not an int; using 20"},
        {"key_localMaxLv", VT::String, "0", {3, 1}, {3, 1}, {1, 1}, "\"key_localMaxLv\" holds a string (\"0\"), not an int; using 20"},
        {"key_lvOffset", VT::String, "zz", {3, 1}, {3, 1}, {1, 1}, "\"key_lvOffset\" holds a string (\"zz\"), not an int; using 0"},
        {"key_lvOffset", VT::Float, "2", {3, 1}, {5, 1}, {1, 1}, "\"key_lvOffset\" holds a float (2), not an int; using 2"},
        {"Level_Challenge", VT::Float, "2.5", {3, 1}, {3, 1}, {1, 1}, "\"Level_Challenge\" holds a float (2.5), not an int; using 1"},
        {"Level_Challenge", VT::String, "6", {3, 1}, {3, 1}, {6, 1}, "\"Level_Challenge\" holds a string (\"6\"), not an int; using 6"},
        {"Level_Challenge", VT::String,
         "0123456789012345678901234567890123456789\n\x01", {3, 1}, {3, 1}, {1, 1},
         "\"Level_Challenge\" holds a string (\"01234567890123456789012345678901...\"), not an int; using 1"},
    };
    PutTables(BigLevels(20), Params{.ChaMinLevel = 1, .ChaLevelCount = 10});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.value);
        Start();
        auto& store = Store();
        store.DeleteAll();
        // A healthy baseline: the maximum matches the table, so no update is detected and the only
        // error can come from the case's key. It must be written first, because the case may
        // overwrite either of these keys.
        store.SetInt(Const::Keys::LocalMaxLv, 20);
        store.SetInt(Const::Keys::Level_Mode3, 3);
        if (c.type == VT::Float) store.SetFloat(c.key, std::stof(c.value));
        else store.SetString(c.key, c.value);

        auto& normal = Normal();
        // Both handlers are built and questioned before the errors are collected, so the single
        // expected line covers the reads of all four keys.
        auto& challenge = Challenge();
        EXPECT_EQ(normal.CurLevelID(), c.normal);
        EXPECT_EQ(normal.CurLvSourceID(), c.normalSource);
        EXPECT_EQ(challenge.CurLevelID(), c.challenge);
        std::vector<std::string> errors;
        for (const auto& l : engine->GetLog().Lines())
            if (l.level >= engine::LogLevel::Error) errors.push_back(l.text);
        // Asserted because errors[0] is read next. More than one line would mean that the bad
        // value was reported twice or upset another key.
        ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
        EXPECT_NE(errors[0].find(c.line), std::string::npos) << errors[0];
        // The level the player is at is stored as an int again.
        EXPECT_EQ(store.TypeOf(Const::Keys::Level_Mode3), VT::Int);
        // Holds even when Level_Mode3 was the odd key: a float 3.5 is replaced by the int 0, and
        // the text "7" by the int 7.
        EXPECT_EQ(store.GetInt(Const::Keys::Level_Mode3), c.normal.FirID);
    }
}
