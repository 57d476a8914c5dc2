// The level content component: its authoring operations (the id from the resource name and the
// diamond paths from the children), what it collects when created, and the pickups it places
// when its level starts playing (in the real scene with a fixture level) and hands back once.

#include "game/core/ILevelIDHandler.h"
#include "game/core/LevelDataMono.h"
#include "game/core/LevelManager.h"
#include "game/economy/IRewardWindowData.h"
#include "game/economy/KeyManager.h"
#include "game/economy/LuckyGiftManager.h"
#include "game/level_objects/Bomb.h"
#include "game/level_objects/EffectPoolManager.h"
#include "game/level_objects/LevelBox.h"
#include "game/level_objects/LevelDiamond.h"
#include "game/level_objects/LevelGate.h"
#include "game/level_objects/LevelKey.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/GameScene.h"

#include <gtest/gtest.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <set>

namespace {

// One object name with the outcome expected of it. challenge selects which of the two authoring
// operations is run, and id is compared only when ok is true.
struct NameCase {
    const char* name;
    bool challenge;
    bool ok;
    LevelID id;
};

class LevelDataMonoAuthoringTest : public testing_support::EngineTest, public ::testing::WithParamInterface<NameCase> {};
class LevelDataMonoCreationTest : public testing_support::EngineTest {};

TEST_P(LevelDataMonoAuthoringTest, TakesTheIdFromTheNameAndThePathsFromTheChildren) {
    const NameCase& c = GetParam();
    engine::SceneObject* root = Scene().CreateObject(c.name);
    for (const char* child : {"D_Path_A", "OriginalPosition", "D_Path_B", "Floor"}) Scene().CreateObject(child, root);
    // Goes below OriginalPosition, the child at index 1. Its name has the right prefix, so only
    // its depth can keep it out of the result.
    Scene().CreateObject("D_Path_Nested", root->Child(1));  // not a direct child
    auto* content = root->AddComponent<LevelDataMono>();
    // The component is added after the children exist, and the operation is then called by hand,
    // as an authoring step. Its return value tells whether the name could be read.
    const bool ok = c.challenge ? content->DefaultSetValueChallenge() : content->DefaultSetValue();
    ASSERT_EQ(ok, c.ok);
    if (!c.ok) {
        // A name that cannot be read must leave the path list alone too, although matching
        // children are there to be found.
        EXPECT_EQ(content->data.ID, LevelID{}) << "nothing changes";
        EXPECT_TRUE(content->data.DiamondPath.empty());
        return;
    }
    EXPECT_EQ(content->data.ID, c.id);
    // The paths keep the order of the children, with the objects between them left out.
    ASSERT_EQ(content->data.DiamondPath.size(), 2u);
    EXPECT_EQ(content->data.DiamondPath[0]->Name(), "D_Path_A");
    EXPECT_EQ(content->data.DiamondPath[1]->Name(), "D_Path_B");
}

// Text after the second number is ignored, as in Level_12_5_copy. A challenge name has one number,
// and its sub level becomes 1, so ChaLv_7 gives {7, 1}. A missing number (Level_3, ChaLv_) or one
// that is not numeric (Level_x_2) is refused.
INSTANTIATE_TEST_SUITE_P(Cases, LevelDataMonoAuthoringTest,
                         ::testing::Values(NameCase{"Level_3_2", false, true, {3, 2}},
                                           NameCase{"Level_12_5_copy", false, true, {12, 5}},
                                           NameCase{"ChaLv_7", true, true, {7, 1}},
                                           NameCase{"Level_3", false, false, {}},
                                           NameCase{"Level_x_2", false, false, {}},
                                           NameCase{"ChaLv_", true, false, {}}));

TEST_F(LevelDataMonoCreationTest, CollectsTheBombsAndIsAGateLevelWithAGateAnywhereBelow) {
    struct Case {
        bool gate;
        ELevelType type;
    };
    for (const Case& c : {Case{false, ELevelType::Normal}, Case{true, ELevelType::ShootGate}}) {
        engine::SceneObject* root = Scene().CreateObject("Level_0_1");
        engine::SceneObject* props = Scene().CreateObject("Props", root);
        // One bomb lies a level deeper than the other, so a search of direct children alone would
        // find 1 and not 2.
        Scene().CreateObject("Bomb_A", props)->AddComponent<Bomb>();
        Scene().CreateObject("Bomb_B", root)->AddComponent<Bomb>();
        if (c.gate) Scene().CreateObject("Goal", props)->AddComponent<LevelGate>();
        // Added last on purpose: the component collects when it is created, and bombs or a gate
        // added later would not be in what it found.
        auto* content = root->AddComponent<LevelDataMono>();
        EXPECT_EQ(content->LevelType, c.type);
        EXPECT_EQ(content->LevelBombs.size(), 2u);
        // Diamonds belong to the start of play, so creation alone leaves the optional without a
        // value.
        EXPECT_FALSE(content->SmallLevelDiamonds.has_value());
    }
}

}  // namespace

namespace {

using testing_support::GameSceneTest;

// A small level: floor, ball start, one target, a "D_Path_<i>" per entry of `paths` with that
// many markers 1 unit apart, and a "KeyPos" when asked.
std::string FixtureLevel(LevelID id, std::vector<int> paths, bool keyPos) {
    using nlohmann::json;
    // Builds the JSON of a box with a collider and a visible mesh. Callers may append further
    // components to the returned object, as the target does below.
    auto box = [](const char* name, const char* tag, const char* layer, json pos, json scale) {
        return json{{"name", name}, {"tag", tag}, {"layer", layer}, {"position", pos}, {"scale", scale},
                    {"components", json::array({json{{"type", "BoxCollider"}}, json{{"type", "MeshRenderer"}, {"Mesh", "Box"}}})}};
    };
    json children = json::array();
    // The floor is 1 high and centred at y -0.5, so its top is at y 0 and things 0.5 above it rest
    // on it if they are 1 high, like the target.
    children.push_back(box("Floor", "LevelFloor", "StaticProp", {0, -0.5, 0}, {13, 1, 26}));
    children.push_back(json{{"name", "OriginalPosition"}, {"position", {0, 0.5, -9}}});
    json target = box("Target_0", "LevelTarget", "LevelTarget", {0, 0.5, 3}, {1, 1, 1});
    target["components"].push_back(json{{"type", "Rigidbody"}});
    target["components"].push_back(json{{"type", "LevelTarget"}});
    children.push_back(target);
    // The paths are stored twice: as child objects and, by name, in the component's DiamondPath.
    // The two lists have to agree, so the names are collected while the children are made.
    json pathNames = json::array();
    for (std::size_t p = 0; p < paths.size(); ++p) {
        json markers = json::array();
        // Marker m of path p stands at x = -4 + 2p and z = -6 + m, so marker 2 of path 1 is at
        // (-2, 1, -4). Different paths share no position, which lets a test tell from the
        // positions which path was used. An entry of 0 gives a path object without markers.
        for (int m = 0; m < paths[p]; ++m)
            markers.push_back(json{{"name", fmt::format("D_{}", m)}, {"position", {-4.0 + 2.0 * static_cast<double>(p), 1, -6.0 + m}}});
        const std::string name = fmt::format("D_Path_{}", p);
        children.push_back(json{{"name", name}, {"children", markers}});
        pathNames.push_back(name);
    }
    if (keyPos) children.push_back(json{{"name", "KeyPos"}, {"position", {4, 0.5, -2}}});
    json content{{"type", "LevelDataMono"}, {"ID", {id.FirID, id.SecID}}, {"DiamondPath", pathNames}};
    // Like the paths, the key place needs both the child object and this reference to it; without
    // keyPos the level has neither.
    if (keyPos) content["KeyPos"] = "KeyPos";
    return json{{"name", fmt::format("Level_{}_{}", id.FirID, id.SecID)}, {"components", json::array({content})},
                {"children", children}}
        .dump(1);
}

// A reward window that always has something to offer.
struct OfferingWindow : IRewardWindowData {
    void Init() override {}
    bool HasReward() override { return true; }
    bool ShowRewardWindow() override { return true; }
};

class LevelPlacementTest : public GameSceneTest {
protected:
    void Fixture(LevelID id, std::vector<int> paths, bool keyPos = true) {
        // Takes the place of the level prefab with this id. The tests call it before Boot, so that
        // the level is read from the overlay from the start.
        Overlay(fmt::format("Prefabs/Level/Level_{}_{}.json", id.FirID, id.SecID), FixtureLevel(id, std::move(paths), keyPos));
    }
    // Loads `id` in place of the first level and starts it.
    void Play(LevelID id) {
        // After start-up the first level is already loaded and only needs the tap. For another id
        // the old root goes first, then the id is set, and only then is the level loaded, because
        // LoadLevel takes the id from the handler.
        if (Levels().CurLevel() != id) {
            Levels().DestroyLevelRoot(true);
            Levels().CurLvIDHandler->SetCurLevelID(id);
            Levels().LoadLevel(true);
        }
        TapField();
    }
    // Looks up the level loaded at the moment of the call, so a reference kept from it is of no
    // use once that level has been destroyed.
    LevelDataMono& Content() { return *Levels().LevelRootControl(); }
    KeyManager& Keys() { return KeyManager::Instance(); }
    EffectPoolManager& Pools() { return *EffectPoolManager::Instance(); }
    void OfferBoxes() {
        // The candidates are set first, as the list is built from them. Only the address of window
        // is handed over, so it is a member of the fixture and not a local of this method.
        Keys().SetBoxRewardCandidates({&window});
        Keys().InitBoxRewardList();
    }
    // No window a level box could open (every challenge done, no surprise skin left).
    void WithholdBoxes() {
        Keys().SetBoxRewardCandidates({});
        Keys().InitBoxRewardList();
    }
    OfferingWindow window;
};

TEST_F(LevelPlacementTest, DiamondsFollowOneRandomPathAndGrowInHalfASecond) {
    // The three paths have different lengths, so the number of diamonds alone names the path that
    // was drawn: 5 diamonds mean D_Path_1, since 5 - 4 = 1.
    Fixture({0, 1}, {4, 5, 6});
    std::set<std::size_t> counts;
    for (std::uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        SCOPED_TRACE(seed);
        // Each seed gets a fresh engine, so no diamonds or random state are carried over from the
        // round before.
        engine.reset();
        Boot();
        // Seeded after start-up and before play, because the path is drawn when the level starts.
        // This way start-up cannot use up any of the seeded numbers.
        engine->GetRandom().SetSeed(seed);
        Play({0, 1});
        ASSERT_EQ(Levels().LevelState(), ELevelState::Playing) << Lines();
        ASSERT_TRUE(Content().SmallLevelDiamonds.has_value());
        const auto& diamonds = *Content().SmallLevelDiamonds;
        // Needed before the subtraction below: the size is unsigned, and 3 - 4 would wrap to a
        // huge path number.
        ASSERT_GE(diamonds.size(), 4u);
        counts.insert(diamonds.size());
        // They stand on the markers of the one path with that many markers.
        const engine::SceneObject* path = Levels().LevelRoot()->Find(fmt::format("D_Path_{}", diamonds.size() - 4));
        ASSERT_NE(path, nullptr);
        for (std::size_t i = 0; i < diamonds.size(); ++i) {
            ASSERT_TRUE(diamonds[i]);
            EXPECT_EQ(diamonds[i]->GetTransform().Position(), path->Child(i)->GetTransform().Position());
            EXPECT_FALSE(diamonds[i]->IsRecycle);
            EXPECT_LT(diamonds[i]->GetTransform().LocalScale().x, 0.5f) << "grows from nothing";
        }
        // The two waits add up to 0.55 s and so pass the end of the half-second growth. The check
        // in between shows that the size rises gradually and does not jump at the end.
        RunSeconds(0.25);
        EXPECT_GT(diamonds[0]->GetTransform().LocalScale().x, 0.3f);
        RunSeconds(0.3);
        for (const auto& d : diamonds) EXPECT_EQ(d->GetTransform().LocalScale(), engine::Vector3(1));
    }
    EXPECT_EQ(counts, (std::set<std::size_t>{4, 5, 6})) << "every path gets its turn";
}

// Covers two different cases: no paths at all, which is a normal level and places nothing, and a
// path without markers, which places nothing either but is reported with the level and the path by
// name.
TEST_F(LevelPlacementTest, ALevelWithoutPathsPlacesNoDiamondsAndAnEmptyPathIsReported) {
    Fixture({0, 1}, {});
    Boot();
    Play({0, 1});
    EXPECT_FALSE(Content().SmallLevelDiamonds.has_value());
    // Nothing was taken from the pool, so there is also nothing that would have to be handed back.
    EXPECT_EQ(Pools().DiamondObjPool()->SpawnedCount(), 0);

    engine.reset();
    Fixture({0, 2}, {0});
    Boot();
    Play({0, 2});
    EXPECT_FALSE(Content().SmallLevelDiamonds.has_value());
    EXPECT_TRUE(engine->GetLog().Contains("Level_0_2", engine::LogLevel::Warning));
    EXPECT_TRUE(engine->GetLog().Contains("D_Path_0", engine::LogLevel::Warning));
    EXPECT_EQ(Levels().LevelState(), ELevelState::Playing) << "play goes on";
}

TEST_F(LevelPlacementTest, ABoxDueTakesTheKeyPlaceAndTheKeyCounterIsNotAsked) {
    Fixture({0, 1}, {});
    Boot();
    OfferBoxes();
    Keys().BoxCounter.CurLvCount = Keys().BoxCounter.KeyPerLvCount;  // due
    // Any value other than the fixed start would do; asking the key counter would change this 2,
    // so finding it unchanged shows that the box was decided on first.
    Keys().KeyCounter.CurLvCount = 2;
    Play({0, 1});
    ASSERT_NE(Content().CurLevelBox(), nullptr) << Lines();
    EXPECT_EQ(Content().CurLevelBox()->GetTransform().Position(), Levels().LevelRoot()->Find("KeyPos")->GetTransform().Position());
    EXPECT_FALSE(Content().CurLevelBox()->IsRecycle);
    EXPECT_EQ(Content().CurLevelKey(), nullptr);
    EXPECT_EQ(Keys().BoxCounter.CurLvCount, 0) << "the box counter starts again";
    EXPECT_EQ(Keys().KeyCounter.CurLvCount, 2) << "not asked";
}

// One row of the key rules: the level and the state before play, then what must be placed and
// where both counters must stand afterwards.
struct DueCase {
    const char* name;
    LevelID level;
    int luckyProgress;
    bool boxOffered;
    bool keyPos;
    bool keyPlaced;
    int keyCountAfter;  // KeyCounter.CurLvCount, starting from 0
    int boxCountAfter;  // BoxCounter.CurLvCount, starting from 0
};

class LevelKeyPlacementTest : public LevelPlacementTest, public ::testing::WithParamInterface<DueCase> {};

// The offer and the lucky progress are set between Boot and Play, because the decision about a key
// or box is made when play starts.
TEST_P(LevelKeyPlacementTest, PlacesAKeyWhenOneIsDue) {
    const DueCase& c = GetParam();
    Fixture(c.level, {}, c.keyPos);
    Boot();
    if (c.boxOffered) OfferBoxes();
    else WithholdBoxes();
    LuckyGiftManager::Instance().SetProgressCount(c.luckyProgress);
    Play(c.level);
    ASSERT_EQ(Levels().CurLevel(), c.level);
    EXPECT_EQ(Content().CurLevelKey() != nullptr, c.keyPlaced) << Lines();
    // No row places a box, even where one is offered: the counter starts at 0 and moves to 1 at
    // most, which is not yet due.
    EXPECT_EQ(Content().CurLevelBox(), nullptr);
    if (c.keyPlaced) {
        EXPECT_EQ(Content().CurLevelKey()->GetTransform().Position(), Levels().LevelRoot()->Find("KeyPos")->GetTransform().Position());
    }
    EXPECT_EQ(Keys().KeyCounter.CurLvCount, c.keyCountAfter);
    EXPECT_EQ(Keys().BoxCounter.CurLvCount, c.boxCountAfter);
}

// The rows differ in one condition at a time where possible. Counted_0_1 and BoxCounted_0_1 differ
// only in the offer, and the box counter goes to 1 only with it. With a lucky progress of 9 both
// 0-2, which would otherwise get its key, and 0-1, which would otherwise count, stay as they were.
INSTANTIATE_TEST_SUITE_P(
    Cases, LevelKeyPlacementTest,
    ::testing::Values(
        // The fixed key levels get a key whatever the counter says, without counting.
        DueCase{"Fixed_0_2", {0, 2}, 0, false, true, true, 0, 0}, DueCase{"Fixed_0_3", {0, 3}, 0, false, true, true, 0, 0},
        DueCase{"Fixed_0_4", {0, 4}, 0, false, true, true, 0, 0},
        // Other levels count; no box is offered, so the box counter stays.
        DueCase{"Counted_0_1", {0, 1}, 0, false, true, false, 1, 0},
        DueCase{"BoxCounted_0_1", {0, 1}, 0, true, true, false, 1, 1},
        // A fixed level without a key place still asks.
        DueCase{"NoKeyPos_0_2", {0, 2}, 0, false, false, false, 0, 0},
        // The lucky gift almost due: nothing placed, nothing counted.
        DueCase{"LuckyNine_0_2", {0, 2}, 9, true, true, false, 0, 0},
        DueCase{"LuckyNine_0_1", {0, 1}, 9, true, true, false, 0, 0}),
    [](const ::testing::TestParamInfo<DueCase>& p) { return std::string(p.param.name); });

// Guards against handing a pickup back twice, which would put one object into its pool two times
// and let it be given out twice.
TEST_F(LevelPlacementTest, PickupsGoBackToTheirPoolsOnceWhenTheLevelGoes) {
    Fixture({0, 2}, {4});
    Boot();
    Play({0, 2});
    ASSERT_TRUE(Content().SmallLevelDiamonds.has_value());
    ASSERT_NE(Content().CurLevelKey(), nullptr);
    GameObjPool& diamonds = *Pools().DiamondObjPool();
    // Counted while the diamonds and the key are out, so the increases below are exactly what has
    // come back.
    const int idleDiamonds = diamonds.IdleCount();
    const int idleKeys = Pools().KeyObjPool()->IdleCount();
    // The ball collects one diamond; the rest are handed back with the level.
    (*Content().SmallLevelDiamonds)[1]->TriggerDiamond();
    // The recycling is called by hand before the level goes, so that destroying the level becomes
    // the second request.
    LevelDataMono& content = Content();
    content.RecycleDiamonds();
    content.RecycleKey();
    EXPECT_FALSE(content.SmallLevelDiamonds.has_value());
    EXPECT_EQ(content.CurLevelKey(), nullptr);
    Levels().DestroyLevelRoot(true);  // asks once more
    // All 4 diamonds are idle again, the collected one included. A repeated return would show as 5
    // or more.
    EXPECT_EQ(diamonds.IdleCount(), idleDiamonds + 4);
    EXPECT_EQ(diamonds.SpawnedCount(), 0);
    EXPECT_EQ(Pools().KeyObjPool()->IdleCount(), idleKeys + 1);
    EXPECT_EQ(Pools().KeyObjPool()->SpawnedCount(), 0);
}

TEST_F(LevelPlacementTest, ABrokenDiamondTemplateIsReportedAndPlayGoesOn) {
    Fixture({0, 2}, {4});
    // The template names a component type that does not exist, so the diamond pool has nothing to
    // hand out.
    Overlay("Prefabs/Effect/DiamondObj.json", "{\"name\": \"DiamondObj\", \"components\": [{\"type\": \"NoSuchType\"}]}");
    Boot();
    Play({0, 2});
    EXPECT_EQ(Levels().LevelState(), ELevelState::Playing);
    EXPECT_TRUE(engine->GetLog().Contains("LevelDataMono Level_0_2: the diamond pool gave nothing", engine::LogLevel::Error))
        << Lines();
    EXPECT_NE(Content().CurLevelKey(), nullptr) << "the key is placed all the same";
    // The target of the level is registered as well, so the level can still be won.
    EXPECT_EQ(Levels().CurTargetCount(), 1);
}

}  // namespace
