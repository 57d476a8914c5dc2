// The level loader: level objects from the current handler's resource, the resources
// remembered per source big level and their release, and levels that cannot be made.

#include "game/core/LevelIDHandler_Challenge.h"
#include "game/core/LevelIDHandler_Normal.h"
#include "game/core/LevelPreLoadHandler.h"
#include "tests/game/core/LevelTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using level_test::BigLevels;

class LevelPreLoadHandlerTest : public level_test::LevelTest {
protected:
    // Two big levels with every sub level, and challenges 1 and 2.
    void SetUp() override {
        PutTables(BigLevels(2), level_test::Params{.ChaMinLevel = 1, .ChaLevelCount = 2});
        for (int f = 0; f < 2; ++f)
            for (int s = 1; s <= 5; ++s) PutLevel(fmt::format("Prefabs/Level/Level_{}_{}", f, s));
        for (int c = 1; c <= 2; ++c) PutLevel(fmt::format("Prefabs/Level/ChaLv_{}", c));
        Start();
        engine->GetScene().CreateObject("Main");
        loader = LevelPreLoadHandler::Instance();
        ASSERT_NE(loader, nullptr);
        normal = std::make_unique<LevelIDHandler_Normal>(*engine);
        normal->Initialize();
        challenge = std::make_unique<LevelIDHandler_Challenge>(*engine);
        challenge->Initialize();
        loader->SetLevelIDHandler(normal.get());
    }

    // A level resource named after its path, 7 units up, with its "OriginalPosition".
    void PutLevel(const std::string& path) {
        const std::string name = path.substr(path.rfind('/') + 1);
        PutAsset(path + ".json", fmt::format(R"({{"name": "{}", "position": [0, 7, 0],
            "children": [{{"name": "OriginalPosition"}}]}})", name));
    }

    std::vector<LevelID> Remembered() const {
        std::vector<LevelID> ids;
        for (const auto& [id, prefab] : loader->PreLoadLvs()) ids.push_back(id);
        std::sort(ids.begin(), ids.end(), [](LevelID a, LevelID b) { return a.GetTotalCount() < b.GetTotalCount(); });
        return ids;
    }

    LevelPreLoadHandler* loader = nullptr;
    std::unique_ptr<LevelIDHandler_Normal> normal;
    std::unique_ptr<LevelIDHandler_Challenge> challenge;
};

TEST_F(LevelPreLoadHandlerTest, LoadsEachSubLevelAndReleasesTheBigLevelWhenItEnds) {
    normal->SetCurLevelID({3, 1});  // wraps to source big level 1
    std::vector<engine::SceneObject*> objects;
    for (int s = 1; s <= 5; ++s) {
        engine::SceneObject* level = loader->GetLvObjImmediately();
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->Name(), fmt::format("Level_1_{}", s));
        EXPECT_EQ(level->Parent(), nullptr);
        EXPECT_EQ(level->GetTransform().Position(), engine::Vector3(0, 7, 0));  // the template's place
        objects.push_back(level);
        normal->AddLvID();
    }
    EXPECT_EQ(Remembered(), (std::vector<LevelID>{{1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}}));

    std::weak_ptr<const engine::Prefab> released = loader->PreLoadLvs().at({1, 3});
    loader->ClearCurLvObj(1);
    EXPECT_TRUE(loader->PreLoadLvs().empty());
    EXPECT_TRUE(released.expired());  // nothing holds the parsed resource any more
    for (auto* level : objects) EXPECT_EQ(engine->GetScene().Find(level->Name()), level);  // instances stay
    EXPECT_EQ(engine->GetLog().Count(engine::LogLevel::Error), 0u);
}

TEST_F(LevelPreLoadHandlerTest, ARestartKeepsOneEntryAndTheRememberedResource) {
    normal->SetCurLevelID({0, 2});
    auto first = loader->GetLvByIDImmediately();
    ASSERT_NE(loader->GetLvObjImmediately(), nullptr);
    ASSERT_NE(loader->GetLvObjImmediately(), nullptr);
    EXPECT_EQ(Remembered(), (std::vector<LevelID>{{0, 2}}));
    EXPECT_EQ(loader->PreLoadLvs().at({0, 2}), first);
    EXPECT_EQ(engine->GetScene().Roots().size(), 3u);  // Main and two instances
}

TEST_F(LevelPreLoadHandlerTest, AChallengeIsRememberedUnderItsNumberAndGoesWithThatBigLevel) {
    normal->SetCurLevelID({1, 4});
    ASSERT_NE(loader->GetLvObjImmediately(), nullptr);
    loader->SetLevelIDHandler(challenge.get());
    challenge->SetCurLevelID({2, 1});
    engine::SceneObject* cha = loader->GetLvObjImmediately();
    ASSERT_NE(cha, nullptr);
    EXPECT_EQ(cha->Name(), "ChaLv_2");
    EXPECT_EQ(Remembered(), (std::vector<LevelID>{{1, 4}, {2, 1}}));

    loader->ClearCurLvObj(1);  // big level 1 is won
    EXPECT_EQ(Remembered(), (std::vector<LevelID>{{2, 1}}));
    std::weak_ptr<const engine::Prefab> kept = loader->PreLoadLvs().at({2, 1});
    EXPECT_FALSE(kept.expired());
    loader->ClearCurLvObj(2);
    EXPECT_TRUE(loader->PreLoadLvs().empty());
    EXPECT_TRUE(kept.expired());
}

// Levels that cannot be made: null, one error line naming the level and what is missing,
// nothing remembered and nothing left in the scene.
TEST_F(LevelPreLoadHandlerTest, ALevelThatCannotBeMadeIsNamedAndAnsweredWithNull) {
    std::filesystem::remove(assets.Path() / "Prefabs/Level/Level_0_3.json");
    PutAsset("Prefabs/Level/Level_0_4.json", R"({"name": "Level_0_4", "children": [)");
    PutAsset("Prefabs/Level/Level_1_2.json", R"({"name": "Level_1_2", "components": [{"type": "NoSuchComponent"}]})");
    struct Case {
        LevelID id;
        const char* error;
        std::size_t errorLines;
        bool remembered;  // the resource loaded but its instance could not be built
    };
    const Case cases[] = {
        {{0, 3}, "normal level 0-3 (source 0-3): the level resource Prefabs/Level/Level_0_3 is missing", 1, false},
        // The resources' own line gives the file, line and column; this one the level.
        {{0, 4}, "normal level 0-4 (source 0-4): the level resource Prefabs/Level/Level_0_4 could not be read", 2, false},
        {{1, 2}, "normal level 1-2 (source 1-2): the level resource could not be built", 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id.ToString());
        engine->GetLog().ClearLines();
        const auto objects = engine->GetScene().ObjectCount();
        normal->SetCurLevelID(c.id);
        EXPECT_EQ(loader->GetLvObjImmediately(), nullptr);
        EXPECT_TRUE(LoggedError(c.error));
        EXPECT_EQ(engine->GetLog().Count(engine::LogLevel::Error), c.errorLines);
        EXPECT_EQ(loader->PreLoadLvs().contains(c.id), c.remembered);
        EXPECT_EQ(engine->GetScene().ObjectCount(), objects);
    }
    // After a failure the next level loads as ever.
    normal->SetCurLevelID({0, 5});
    EXPECT_NE(loader->GetLvObjImmediately(), nullptr);
}

TEST_F(LevelPreLoadHandlerTest, NoHandlerOrNoRecordGivesOneErrorLine) {
    loader->SetLevelIDHandler(nullptr);
    EXPECT_EQ(loader->GetLvObjImmediately(), nullptr);
    EXPECT_TRUE(LoggedError("no level-id handler is set"));

    // A big-level table with a gap: source 1 has no record, so there is no path to load.
    PutTables("0,0,\"3\"\n2,2,\"3\"\n");
    Start();
    engine->GetScene().CreateObject("Main");
    auto* fresh = LevelPreLoadHandler::Instance();
    LevelIDHandler_Normal h(*engine);
    h.Initialize();
    h.SetCurLevelID({1, 1});
    fresh->SetLevelIDHandler(&h);
    engine->GetLog().ClearLines();
    EXPECT_EQ(fresh->GetLvObjImmediately(), nullptr);
    EXPECT_EQ(engine->GetLog().Count(engine::LogLevel::Error), 1u);
    EXPECT_TRUE(LoggedError("normal level 1-1 (source 1-1): Config/BigLvIDData has no record with key 1"));
    EXPECT_TRUE(fresh->PreLoadLvs().empty());
}

}  // namespace
