// The random level rotation's holdings: the level groups from "LevelConfig", the stored picked
// and latest lists and the last source id, read once on creation without writing anything;
// damaged assets and stored lists are named and read as empty.

#include "game/core/Const.h"
#include "game/core/GameTypes.h"
#include "game/core/LvRandomHandler.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Checks how the level rotation component builds its state when it is created. A case writes
// LevelConfig.json into a temporary asset folder and puts lists into the engine's store, and then
// Create() or a prefab brings up the component. That order matters because the component reads
// both sources at creation. The tests then look at the public lists, the error log and the store,
// which must keep the text it had before.
class LvRandomHandlerTest : public testing_support::EngineTest {
protected:
    // The base fixture has already built the engine when this body runs, so the root can be
    // redirected before a resource is asked for.
    LvRandomHandlerTest() { engine->GetResources().SetRoot(assets.Path()); }

    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // component reads it. Opening truncates, so a second call replaces the earlier config.
    void PutConfig(const std::string& json) { std::ofstream(assets.Path() / "LevelConfig.json") << json; }

    // Creates the component the way the game finds it: under "Main" on first access.
    LvRandomHandler& Create() {
        if (!Scene().Find("Main")) Scene().CreateObject("Main");
        LvRandomHandler* h = LvRandomHandler::Instance();
        EXPECT_NE(h, nullptr);
        return *h;
    }

    testing_support::TempDir assets;
};

TEST_F(LvRandomHandlerTest, ReadsTheGroupsAndTheStoredListsAndWritesNothing) {
    // A numbered group lands at its own index and the bonus group at index 0. Groups 2 and 4 are
    // left out and must come back empty without an error.
    PutConfig(R"({"LevelGroup1": [{"ID": [0, 1]}, {"ID": [0, 2]}], "LevelGroup3": [{"ID": [4, 5]}],
                  "LevelGroup_Bonus": [{"ID": [2, 3]}]})");
    auto& store = engine->GetStore();
    store.SetString(LvRandomHandler::PickedListKey(0), "9,");
    store.SetString("key_PickedLvList_Dif_2", "3,7,12,");
    store.SetString("key_PickedLvList_Dif_4", "0");
    std::string latest;
    // Stores 130 numbers, 0 to 129. With a limit of 100 the oldest 30 are dropped, so the list
    // starts at 30.
    for (int i = 0; i < 130; ++i) latest += std::to_string(i) + ",";
    store.SetString(Const::Keys::LvListLatest, latest);
    store.SetInt("key_lastLvSourceID", 42);
    // Taken before creation, so even writing back the shortened latest list would show up as a
    // difference.
    const auto before = store.ToJson();

    auto& h = Create();
    EXPECT_EQ(h.allLvs[0], (std::vector<LevelID>{{2, 3}}));
    EXPECT_EQ(h.allLvs[1], (std::vector<LevelID>{{0, 1}, {0, 2}}));
    EXPECT_TRUE(h.allLvs[2].empty());
    EXPECT_EQ(h.allLvs[3], (std::vector<LevelID>{{4, 5}}));
    EXPECT_TRUE(h.allLvs[4].empty());
    EXPECT_EQ(h.pickedLvs[0], (std::vector<int>{9}));
    EXPECT_TRUE(h.pickedLvs[1].empty());
    EXPECT_EQ(h.pickedLvs[2], (std::vector<int>{3, 7, 12}));
    EXPECT_EQ(h.pickedLvs[4], (std::vector<int>{0}));
    for (const auto& remain : h.remainLvs) EXPECT_TRUE(remain.empty());
    ASSERT_EQ(h.latestLvs.size(), LvRandomHandler::MaxLatestLvs);  // the most recent 100
    EXPECT_EQ(h.latestLvs.front(), 30);
    EXPECT_EQ(h.latestLvs.back(), 129);
    EXPECT_EQ(h.LastLvSourceID(), 42);
    // A stored source id of 42 does not count as a level loaded in this run.
    EXPECT_TRUE(h.IsFirstLoadLv());
    EXPECT_EQ(store.ToJson(), before);
    EXPECT_EQ(engine->GetLog().Count(engine::LogLevel::Error), 0u);
}

TEST_F(LvRandomHandlerTest, ParsesStoredLists) {
    struct Case {
        const char* text;
        std::vector<int> values;
    };
    // Blanks around a number and empty pieces between commas are skipped, so ",," gives an empty
    // list and not an error.
    const Case good[] = {{"", {}}, {"3,7,12,", {3, 7, 12}}, {" 4 , 5", {4, 5}}, {"0", {0}}, {",,", {}}, {"-1,2", {-1, 2}}};
    for (const auto& c : good) {
        auto r = LvRandomHandler::ParseList(c.text);
        ASSERT_TRUE(r) << c.text << ": " << r.Error();
        EXPECT_EQ(r.Value(), c.values) << c.text;
    }
    // These fail as a whole: "1,x" does not yield the 1. The long number does not fit an int, and
    // a plus sign or a blank inside a piece is refused.
    for (const char* bad : {"1,x", "1.5", "99999999999", "+3", "1 2"}) EXPECT_FALSE(LvRandomHandler::ParseList(bad)) << bad;
}

TEST_F(LvRandomHandlerTest, DamagedInputIsNamedAndReadAsEmpty) {
    struct Case {
        const char* config;  // null: no LevelConfig at all
        const char* error;
    };
    // The messages carry the path to the bad value: /LevelGroup2/0/ID is the ID field of entry 0
    // in that group.
    const Case cases[] = {
        {nullptr, "the resource LevelConfig is missing"},
        {R"({"LevelGroup1": [)", "LevelConfig.json"},
        {R"({"LevelGroup5": []})", "/LevelGroup5: unknown field"},
        {R"({"LevelGroup2": [{"ID": [1]}]})", "/LevelGroup2/0/ID: expected two integers"},
        {R"({"LevelGroup2": [{"ID": [1, 6]}]})", "/LevelGroup2/0/ID: [1, 6] is not a level"},
        {R"({"LevelGroup4": [{"Id": [1, 1]}]})", "/LevelGroup4/0/Id: unknown field"},
        {R"({"LevelGroup_Bonus": {}})", "/LevelGroup_Bonus: expected an array"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.config ? c.config : "(none)");
        // Assigning the new engine directly would construct it while the old one still exists.
        engine.reset();  // one engine at a time
        engine = std::make_unique<engine::Engine>();
        engine->GetLog().SetSink({});
        // The fixture's constructor set the root on the first engine only, so a replacement needs
        // it again.
        engine->GetResources().SetRoot(assets.Path());
        std::filesystem::remove(assets.Path() / "LevelConfig.json");
        if (c.config) PutConfig(c.config);
        // The bad list is stored alongside the bad config, which shows that one failure does not
        // keep the other from being read and reported.
        engine->GetStore().SetString("key_PickedLvList_Dif_3", "4,oops");
        auto& h = Create();
        EXPECT_TRUE(engine->GetLog().Contains(c.error, engine::LogLevel::Error));
        for (const auto& group : h.allLvs) EXPECT_TRUE(group.empty());
        EXPECT_TRUE(h.pickedLvs[3].empty());
        EXPECT_TRUE(engine->GetLog().Contains("the stored \"key_PickedLvList_Dif_3\" is not a list of integers",
                                              engine::LogLevel::Error));
        EXPECT_EQ(engine->GetStore().GetString("key_PickedLvList_Dif_3"), "4,oops");  // left as it was
    }
}

TEST_F(LvRandomHandlerTest, EditorFieldsComeFromThePrefab) {
    // The prefab names its component by type, so the game types have to be registered before
    // Instantiate.
    RegisterGameTypes(*engine);
    // An empty object is a valid config with no groups, so the error count at the end stays at
    // zero.
    PutConfig("{}");
    std::ofstream(assets.Path() / "Rotation.json")
        << R"({"name": "Rotation", "components": [{"type": "LvRandomHandler", "NoRandom": true, "AddLvForNoRandom": 3}]})";
    ASSERT_NE(engine->Instantiate("Rotation"), nullptr);
    auto* h = LvRandomHandler::Instance();
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(h->NoRandom);
    EXPECT_EQ(h->AddLvForNoRandom, 3);
    EXPECT_EQ(engine->GetLog().Count(engine::LogLevel::Error), 0u);
}

}  // namespace
