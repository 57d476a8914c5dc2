// The level flow through the real start-up and scene: the first tap, balls served until the
// request for one more fails the level, revive, the diamond level that cannot be lost,
// success and the row of sub levels 35 units apart, hit counting, and levels that cannot be
// played.

#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "game/ball/ControllBall.h"
#include "game/ball/FightCamera.h"
#include "game/core/Const.h"
#include "game/core/Game.h"
#include "game/core/ILevelIDHandler.h"
#include "game/core/LevelDataMono.h"
#include "game/effects/FogCam.h"
#include "game/level_objects/LevelTarget.h"
#include "game/economy/PlayerData.h"
#include "game/ui/GameOverUI.h"
#include "game/ui/GameWinUI.h"
#include "game/ui/UIManager.h"
#include "tests/support/GameScene.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using testing_support::GameSceneTest;

// Sub level 1-3 as these tests need it, whatever the shipped one holds: five plain targets far
// from the ball's side-wall shots and nothing that would move them.
constexpr const char* kPlainLevel13 = R"({"name": "Level_1_3", "components": [{"type": "LevelDataMono", "ID": [1, 3]}],
  "children": [
    {"name": "Floor", "tag": "LevelFloor", "layer": "StaticProp", "position": [0, -0.5, 0], "scale": [13, 1, 26],
     "components": [{"type": "BoxCollider", "Size": [1, 1, 1]}]},
    {"name": "Wall_L", "tag": "NormalWall", "layer": "LevelObj", "position": [-6.5, 0.5, 0], "scale": [1, 1, 26],
     "components": [{"type": "BoxCollider", "Size": [1, 1, 1], "Bounciness": 0.6}]},
    {"name": "Wall_R", "tag": "NormalWall", "layer": "LevelObj", "position": [6.5, 0.5, 0], "scale": [1, 1, 26],
     "components": [{"type": "BoxCollider", "Size": [1, 1, 1], "Bounciness": 0.6}]},
    {"name": "OriginalPosition", "position": [0, 0.5, -9]},
    {"name": "T0", "tag": "LevelTarget", "layer": "LevelTarget", "position": [-1.6, 0.5, 5],
     "components": [{"type": "Rigidbody"}, {"type": "BoxCollider", "Size": [1, 1, 1]}, {"type": "MeshRenderer", "Mesh": "Box"}, {"type": "LevelTarget"}]},
    {"name": "T1", "tag": "LevelTarget", "layer": "LevelTarget", "position": [0, 0.5, 5],
     "components": [{"type": "Rigidbody"}, {"type": "BoxCollider", "Size": [1, 1, 1]}, {"type": "MeshRenderer", "Mesh": "Box"}, {"type": "LevelTarget"}]},
    {"name": "T2", "tag": "LevelTarget", "layer": "LevelTarget", "position": [1.6, 0.5, 5],
     "components": [{"type": "Rigidbody"}, {"type": "BoxCollider", "Size": [1, 1, 1]}, {"type": "MeshRenderer", "Mesh": "Box"}, {"type": "LevelTarget"}]},
    {"name": "T3", "tag": "LevelTarget", "layer": "LevelTarget", "position": [0, 0.5, 8],
     "components": [{"type": "Rigidbody"}, {"type": "BoxCollider", "Size": [1, 1, 1]}, {"type": "MeshRenderer", "Mesh": "Box"}, {"type": "LevelTarget"}]},
    {"name": "T4", "tag": "LevelTarget", "layer": "LevelTarget", "position": [0, 1.5, 8],
     "components": [{"type": "Rigidbody"}, {"type": "BoxCollider", "Size": [1, 1, 1]}, {"type": "MeshRenderer", "Mesh": "Box"}, {"type": "LevelTarget"}]}]})";

class LevelFlowTest : public GameSceneTest {
protected:
    // Done in the constructor so that the overlay is in place before a test calls Boot, for the
    // derived fixture too.
    LevelFlowTest() { Overlay("Prefabs/Level/Level_1_3.json", kPlainLevel13); }
    // Needs the LevelManager of a started game, so it comes after Boot. Counting begins here;
    // events from before the call are not in the lists.
    void Subscribe() {
        LevelManager& lm = Levels();
        lm.OnNewBall.Subscribe([this] { ++newBalls; });
        lm.OnLevelFailed.Subscribe([this](LevelID id) { failed.push_back(id); });
        lm.OnLevelCompleted.Subscribe([this](LevelID id) { completed.push_back(id); });
        lm.OnTargetBeenHit.Subscribe([this](int n) { hits.push_back(n); });
        lm.OnLevelStateChange.Subscribe([this, &lm](ELevelState s) {
            states.push_back(s);
            // Once false, it stays false, so a single handler call that came before the state was
            // stored is still seen at the end of the test.
            stateSeenStored = stateSeenStored && lm.LevelState() == s;
        });
    }
    // Plays the level to the given level id from a fresh start (the store is in memory).
    void StartAt(LevelID id) {
        // The old root goes first and the id is set before the load, as LoadLevel takes it from
        // the handler. The tap then starts play, so the level is already running when this
        // returns.
        Levels().DestroyLevelRoot(true);
        Levels().CurLvIDHandler->SetCurLevelID(id);
        Levels().LoadLevel(true);
        TapField();
    }
    // A shot to the right wall: it hits nothing that counts and comes to rest.
    void MissAndWaitForTheBall() {
        // Angle 0 shoots to the right along x, while 90 goes straight ahead towards the targets.
        ASSERT_TRUE(Shoot(0, 2.0f)) << shootError;
        const int before = newBalls;
        const ELevelState start = Levels().LevelState();
        // Waits for either outcome, because the last ball is followed by a change of state and not
        // by another ball. Waiting for a new ball alone would run into the 10 second limit there.
        ASSERT_TRUE(RunUntil([&] { return newBalls > before || Levels().LevelState() != start; }, 10)) << Lines();
    }
    bool Open(const char* screen) { return UIManager::Instance()->IsOpening(screen); }

    int newBalls = 0;
    std::vector<LevelID> failed, completed;
    std::vector<int> hits;
    std::vector<ELevelState> states;
    bool stateSeenStored = true;
};

TEST_F(LevelFlowTest, StartUpPlacesTheFirstLevelAndTheFirstTapOnTheFieldStartsIt) {
    Boot();
    LevelManager& lm = Levels();
    EXPECT_EQ(lm.LevelState(), ELevelState::None);
    EXPECT_EQ(lm.CurLevel(), (LevelID{0, 1}));
    ASSERT_NE(lm.LevelRoot(), nullptr);
    EXPECT_EQ(lm.LevelRoot()->GetTransform().Position(), engine::Vector3(0));
    EXPECT_EQ(Ball().GetObject().GetTransform().Position(),
              lm.LevelRoot()->Find("OriginalPosition")->GetTransform().Position());
    EXPECT_TRUE(Open("MenuUI"));
    RunSeconds(1);
    EXPECT_EQ(lm.LevelState(), ELevelState::None) << "nothing starts by itself";

    // The settings corner is UI: the menu stays.
    Subscribe();
    // The tap goes to the centre of the control's real screen rectangle, so it follows the layout
    // if the corner is moved.
    const auto* corner = Scene().Find("Main/Canvas/SettingUI/Tog_Setting")->GetComponent<engine::RectTransform>();
    Tap(corner->ScreenRect().Center());
    EXPECT_EQ(lm.LevelState(), ELevelState::None);
    EXPECT_TRUE(Open("MenuUI"));

    // Only the press is queued, without a release, and a single frame is run: play has to start on
    // the press itself.
    engine->GetInput().QueuePointer(engine::PointerAction::Down, {540, 900});
    RunFrames(1);
    EXPECT_EQ(lm.LevelState(), ELevelState::Playing) << "play starts in the frame of the tap";
    EXPECT_EQ(newBalls, 1);
    EXPECT_EQ(Ball().Life(), 1) << "level 1-1 has 2 balls; one is in hand";
    EXPECT_FALSE(Open("MenuUI"));
    EXPECT_TRUE(Open("GameUI"));
    // The list has been filled since before the tap on the settings corner, so it also shows that
    // this tap caused no change of state.
    EXPECT_EQ(states, std::vector<ELevelState>{ELevelState::Playing});
}

// The count of balls in short: the tap serves ball 1, the first miss ball 2, and the second miss
// asks for a third that does not exist, which is the failure. Reviving serves ball 3, the next
// miss ball 4, and the one after that fails the level again.
TEST_F(LevelFlowTest, BallsRunOutAndTheLevelFailsOnTheRequestForOneMoreThenReviveServesMore) {
    Boot();
    Subscribe();
    TapField();
    ASSERT_EQ(Levels().LevelState(), ELevelState::Playing);
    engine::SceneObject* root = Levels().LevelRoot();

    MissAndWaitForTheBall();
    EXPECT_EQ(newBalls, 2);
    EXPECT_EQ(Levels().LevelState(), ELevelState::Playing);
    MissAndWaitForTheBall();
    EXPECT_EQ(newBalls, 2) << "no third ball";
    EXPECT_EQ(Levels().LevelState(), ELevelState::Fail);
    EXPECT_EQ(failed, std::vector<LevelID>{(LevelID{0, 1})});
    EXPECT_TRUE(Open("GameOverUI"));
    EXPECT_FALSE(Shoot(0, 2)) << "no shot after the end";

    // Revive: ReviveLife (2) more balls on the same level object and targets.
    Game::Instance()->Revive();
    EXPECT_EQ(Levels().LevelState(), ELevelState::Playing);
    // The same object as before, so reviving continues the level and does not load it anew. The
    // target count of 1 shows that the target was not registered a second time.
    EXPECT_EQ(Levels().LevelRoot(), root);
    EXPECT_EQ(Levels().CurTargetCount(), 1);
    EXPECT_FALSE(Open("GameOverUI"));
    MissAndWaitForTheBall();
    MissAndWaitForTheBall();
    EXPECT_EQ(newBalls, 4);
    // Each time the balls run out is reported, so a revived level can fail again and be announced
    // again.
    EXPECT_EQ(failed.size(), 2u);
    EXPECT_TRUE(stateSeenStored) << "every handler saw the new state already stored";
}

TEST_F(LevelFlowTest, HittingTheTargetWinsAndTheNextSubLevelStandsFurtherOnAndStartsASecondLater) {
    Boot();
    Subscribe();
    TapField();
    // Straight ahead along +z, where the only target of the level stands.
    ASSERT_TRUE(Shoot(90, 4)) << shootError;
    ASSERT_TRUE(RunUntil([&] { return Levels().LevelState() == ELevelState::Succeed; }, 3)) << Lines();
    EXPECT_EQ(hits, std::vector<int>{1});
    EXPECT_EQ(completed, std::vector<LevelID>{(LevelID{0, 1})});
    engine::SceneObject* old = Levels().LevelRoot();
    // 2.5 s later the next sub level is placed 35 units along +z, the old one stays 3 s.
    RunSeconds(2.4);
    EXPECT_EQ(Levels().CurLevel(), (LevelID{0, 1}));
    // With the 2.4 s before it, this puts the move on between 2.4 and 2.7 s after the win.
    ASSERT_TRUE(RunUntil([&] { return Levels().CurLevel() == LevelID{0, 2}; }, 0.3));
    EXPECT_EQ(Levels().LevelRoot()->GetTransform().Position(), engine::Vector3(0, 0, 35));
    EXPECT_EQ(Levels().LevelState(), ELevelState::Succeed);
    // The reference turns false when the object is destroyed, whereas the plain pointer would be
    // left dangling and could not be tested.
    engine::ObjectRef<engine::SceneObject> oldRef(old);
    EXPECT_TRUE(oldRef) << "the previous sub level stays in view";
    // 0.95 s and then 0.1 s more enclose the start of play at 1 s from both sides.
    RunSeconds(0.95);
    EXPECT_EQ(Levels().LevelState(), ELevelState::Succeed);
    RunSeconds(0.1);
    EXPECT_EQ(Levels().LevelState(), ELevelState::Playing) << "play begins 1 s after the load";
    // The camera has glided along with it.
    const FightCamera* cam = FightCamera::Instance();
    // The camera keeps its own offset to the level, so its z is that of the new root, 35, plus the
    // offset of its near position.
    EXPECT_NEAR(cam->GetObject().GetTransform().Position().z, 35 + cam->NearPosition.z, 1e-3);
    // Together with the waits above this is 3.05 s since the move on, just past the 3 s for which
    // the old level stays.
    RunSeconds(2);
    EXPECT_FALSE(oldRef) << "removed 3 s after the move on";
}

TEST_F(LevelFlowTest, TheDiamondLevelServesOneBallCannotBeLostAndShowsTheResult) {
    Boot();
    Subscribe();
    StartAt({0, 5});
    ASSERT_EQ(Levels().LevelState(), ELevelState::Playing);
    // No ball in reserve: the single one is already in hand.
    EXPECT_EQ(Ball().Life(), 0);
    // The miss ends the wait through the change of state, since no further ball is served. In
    // another level the same shot would lead to a failure.
    MissAndWaitForTheBall();
    EXPECT_EQ(Levels().LevelState(), ELevelState::Succeed);
    EXPECT_TRUE(failed.empty());
    EXPECT_EQ(newBalls, 1);
    // 2.45 s and then 2.55 s enclose the moment the result screen opens, 2.5 s after the level
    // ends.
    RunSeconds(2.45);
    EXPECT_FALSE(Open("GameWinUI"));
    RunSeconds(0.1);
    EXPECT_TRUE(Open("GameWinUI"));
    EXPECT_EQ(Game::Instance()->StageDiamond, 0);

    // From the result screen: the fifth sub level closes its big level, the next one starts at
    // the origin on the next frame.
    Game::Instance()->NextLevel();
    EXPECT_EQ(Levels().CurLevel(), (LevelID{1, 1}));
    EXPECT_EQ(Levels().LevelRoot()->GetTransform().Position(), engine::Vector3(0));
    // The new level is in place at once, but the state still belongs to the old one until the next
    // frame starts play.
    EXPECT_EQ(Levels().LevelState(), ELevelState::Succeed);
    RunFrames(1);
    EXPECT_EQ(Levels().LevelState(), ELevelState::Playing);
}

TEST_F(LevelFlowTest, DistinctHitsCountUpARepeatIsWarnedAndAllHitWins) {
    Boot();
    Subscribe();
    StartAt({1, 3});  // five targets
    LevelManager& lm = Levels();
    const int n = lm.CurTargetCount();
    // The steps below use targets 0, 1 and 2 by index.
    ASSERT_GE(n, 3);
    std::vector<LevelTarget*> t;
    for (auto& r : lm.LevelTargets) t.push_back(r.Get());
    lm.TargetBeenHit(t[0]);
    lm.TargetBeenHit(t[1]);
    // A repeat of the first hit. It is warned about and adds nothing to hits, which is why the
    // list checked below runs on without a gap.
    lm.TargetBeenHit(t[0]);
    EXPECT_TRUE(engine->GetLog().Contains("TargetBeenHit no such target", engine::LogLevel::Warning));
    EXPECT_EQ(lm.LevelState(), ELevelState::Playing);
    // Registering a target that is already known is refused, so the number needed to win does not
    // grow.
    lm.RegisterTarget(t[2]);
    EXPECT_TRUE(engine->GetLog().Contains("Register Same Target!", engine::LogLevel::Warning));
    EXPECT_EQ(lm.CurTargetCount(), n);
    std::vector<int> expected;
    // Starts at 2, as targets 0 and 1 have been hit above. With five targets the handler then sees
    // 1, 2, 3, 4, 5, and the state is checked before each hit to show that only the last one wins.
    for (int i = 2; i < n; ++i) {
        EXPECT_EQ(lm.LevelState(), ELevelState::Playing) << "before the last hit";
        lm.TargetBeenHit(t[static_cast<std::size_t>(i)]);
    }
    for (int i = 1; i <= n; ++i) expected.push_back(i);
    EXPECT_EQ(hits, expected);
    EXPECT_EQ(lm.LevelState(), ELevelState::Succeed);
    lm.TargetBeenHit(t[2]);
    EXPECT_EQ(hits.size(), static_cast<std::size_t>(n)) << "ignored outside play";
}

TEST_F(LevelFlowTest, ARestingBallWaitsWhileATargetIsStillReacting) {
    Boot();
    Subscribe();
    TapField();
    LevelTarget* target = Levels().LevelTargets.at(0).Get();
    // Set by hand to hold the target in its reacting state for as long as the test needs.
    target->IsHitting = true;
    ASSERT_TRUE(Shoot(0, 2.0f));
    // Long enough for the ball to come to rest, so the flag alone is what holds back the next
    // ball.
    RunSeconds(8);
    EXPECT_TRUE(Ball().StopMove());
    EXPECT_EQ(newBalls, 1) << "held back while the target reacts";
    target->IsHitting = false;
    // One frame is enough: the waiting ball asks again every frame and does not need another shot
    // or stop.
    RunFrames(1);
    EXPECT_EQ(newBalls, 2);
}

TEST_F(LevelFlowTest, RestartGoesBackToTheFirstSubLevelAndSkipMovesOn) {
    Boot();
    StartAt({1, 3});
    Levels().RestartLevel();
    EXPECT_EQ(Levels().CurLevel(), (LevelID{1, 1}));
    RunFrames(1);
    EXPECT_EQ(Levels().LevelState(), ELevelState::Playing);
    Levels().SkipLevel();
    // Skipping puts the state back to None until the next frame, unlike going on from the result
    // screen, where Succeed remains until then.
    EXPECT_EQ(Levels().LevelState(), ELevelState::None);
    EXPECT_EQ(Levels().CurLevel(), (LevelID{1, 2}));
    // Shown at once, the level stands where its row puts sub level 2: one step along.
    EXPECT_EQ(Levels().LevelRoot()->GetTransform().Position(), engine::Vector3(0, 0, Const::LevelObjDistance));
    RunFrames(1);
    EXPECT_EQ(Levels().LevelState(), ELevelState::Playing);
}

// The way back from the challenge does not return to 0-4, where the player left, but to the sub
// level after it.
TEST_F(LevelFlowTest, ChallengeAndBackAdvancesTheNormalLevelByOneSubLevel) {
    Boot();
    StartAt({0, 4});
    Game::Instance()->NorToCha();
    EXPECT_EQ(Levels().LevelMode, ELevelMode::Challenge);
    EXPECT_EQ(Levels().LevelRoot()->Name(), "ChaLv_1");
    RunFrames(1);
    EXPECT_EQ(Levels().LevelState(), ELevelState::Playing);
    Game::Instance()->ChaToNor();
    EXPECT_EQ(Levels().LevelMode, ELevelMode::Normal);
    EXPECT_EQ(Levels().CurLevel(), (LevelID{0, 5}));
}

TEST_F(LevelFlowTest, TheGameOverScreenRevivesForDiamondsOrRestartsTheBigLevel) {
    Boot();
    Subscribe();
    StartAt({1, 3});
    // Shoots misses until the level is no longer playing, so it does not depend on how many balls
    // the level or a revive gives. It is used both for the first failure and after the revive.
    auto fail = [&] {
        while (Levels().LevelState() == ELevelState::Playing) MissAndWaitForTheBall();
        ASSERT_EQ(Levels().LevelState(), ELevelState::Fail);
        ASSERT_TRUE(Open("GameOverUI"));
    };
    fail();
    auto* over = UIManager::Instance()->Find<GameOverUI>("GameOverUI");
    ASSERT_NE(over, nullptr);
    EXPECT_FALSE(over->Btn_DiamondRevival->GetObject().ActiveSelf()) << "not enough diamonds";
    EXPECT_EQ(over->Txt_ReviveBallCount->GetText(), "+2");

    // With the price in the wallet the diamond revive is offered and takes it.
    over->Close();
    // The screen is closed and opened again so that the button is decided on with the new amount
    // of diamonds.
    UIManager::Instance()->Close("GameOverUI");
    // The price plus 5 leaves exactly 5 after the purchase, which shows that the cost is taken
    // once and in full.
    PlayerData::Instance().AddDiamond(over->diamondCost + 5);
    UIManager::Instance()->Open("GameOverUI");
    ASSERT_TRUE(over->Btn_DiamondRevival->GetObject().ActiveSelf());
    over->Btn_DiamondRevival->Click();
    EXPECT_EQ(PlayerData::Instance().Diamond(), 5);
    EXPECT_EQ(Levels().LevelState(), ELevelState::Playing);
    EXPECT_EQ(Ball().Life(), 1) << "ReviveLife 2, one in hand";
    EXPECT_FALSE(Open("GameOverUI"));

    // Giving up retries the big level from its first sub level.
    fail();
    // The level is back at 1-1 right after the click, although the failure was in 1-3, and play
    // starts one frame later.
    over->Btn_Continue->Click();
    EXPECT_FALSE(Open("GameOverUI"));
    EXPECT_EQ(Levels().CurLevel(), (LevelID{1, 1}));
    RunFrames(1);
    EXPECT_EQ(Levels().LevelState(), ELevelState::Playing);
}

TEST_F(LevelFlowTest, TheWinScreenShowsTheLevelsDiamondsAndGoesOn) {
    Boot();
    StartAt({0, 5});
    // Given directly, so the amount on the screen does not depend on what the ball picks up.
    Levels().AddLevelDiamond(3);
    MissAndWaitForTheBall();
    RunSeconds(2.6);
    auto* win = UIManager::Instance()->Find<GameWinUI>("GameWinUI");
    ASSERT_TRUE(win && Open("GameWinUI"));
    EXPECT_EQ(win->Txt_DiamondCount->GetText(), "+3");
    // The expected text is made from the multiple the screen itself holds, so the test stays valid
    // whatever that number is.
    EXPECT_EQ(win->Txt_MultipleTip->GetText(), GameWinUI::GetMultipleStr(win->MultipleCount()));
    EXPECT_FALSE(win->Btn_Double->GetObject().ActiveSelf()) << "no video without advertising";
    win->Btn_Continue->Click();
    EXPECT_FALSE(Open("GameWinUI"));
    EXPECT_EQ(Levels().CurLevel(), (LevelID{1, 1}));
}

// A level that cannot be played names itself and what is missing; play moves on to the next
// level, which the menu tap then starts.
struct BrokenLevel {
    // name becomes the suffix of the test name, json replaces the file of level 0-1, and says is a
    // piece of text that the error log must contain.
    const char* name;
    const char* json;
    const char* says;
};

class BrokenLevelTest : public LevelFlowTest, public ::testing::WithParamInterface<BrokenLevel> {};

TEST_P(BrokenLevelTest, IsSkippedWithAnErrorNamingTheLevel) {
    // In place before Boot, because start-up itself loads level 0-1 and so meets the broken file
    // without any further step.
    Overlay("Prefabs/Level/Level_0_1.json", GetParam().json);
    Boot();
    const std::string errors = Lines(engine::LogLevel::Error);
    // Two separate searches: the error has to name the level by its id and also say what is wrong
    // with it.
    EXPECT_NE(errors.find("normal level 0-1"), std::string::npos) << errors;
    EXPECT_NE(errors.find(GetParam().says), std::string::npos) << errors;
    EXPECT_EQ(Levels().CurLevel(), (LevelID{0, 2}));
    ASSERT_NE(Levels().LevelRoot(), nullptr);
    EXPECT_EQ(Levels().LevelRoot()->Name(), "Level_0_2");
    TapField();
    EXPECT_EQ(Levels().LevelState(), ELevelState::Playing);
}

TEST_F(LevelFlowTest, ABrokenFollowingSubLevelIsReplacedByTheNextInItsPlaceInTheRow) {
    // Has the content component but no OriginalPosition, so the level can be read but not played.
    Overlay("Prefabs/Level/Level_0_2.json", R"({"name": "Level_0_2", "components": [{"type": "LevelDataMono", "ID": [0, 2]}]})");
    Boot();
    TapField();
    ASSERT_TRUE(Shoot(90, 4)) << shootError;
    // The wait covers the 2.5 s before the move on. Level 0-2 fails in that step, and 0-3 takes
    // over at once without a second wait.
    ASSERT_TRUE(RunUntil([&] { return Levels().CurLevel() == LevelID{0, 3}; }, 5)) << Lines();
    EXPECT_NE(Lines(engine::LogLevel::Error).find("normal level 0-2"), std::string::npos);
    // One step of 35, the place meant for 0-2, so the row has no gap where the broken level was
    // left out.
    EXPECT_EQ(Levels().LevelRoot()->GetTransform().Position(), engine::Vector3(0, 0, 35))
        << "not on top of the sub level still in view";
    RunSeconds(1.05);
    EXPECT_EQ(Levels().LevelState(), ELevelState::Playing);
}

// NoStart and NoContent each lack one of the two parts a level needs and have the other. NotJson
// breaks off after a comma, so nothing in it can be read and the message has to name the resource.
// UnknownComponent is valid JSON with a type that is not known, and that type must be quoted.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenLevelTest,
    ::testing::Values(
        BrokenLevel{"NoStart", R"({"name": "Level_0_1", "components": [{"type": "LevelDataMono", "ID": [0, 1]}]})",
                    "OriginalPosition"},
        BrokenLevel{"NoContent", R"({"name": "Level_0_1", "children": [{"name": "OriginalPosition"}]})", "LevelDataMono"},
        BrokenLevel{"NotJson", R"({"name": "Level_0_1", )", "Level_0_1"},
        BrokenLevel{"UnknownComponent",
                    R"({"name": "Level_0_1", "components": [{"type": "NoSuchThing"}]})", "NoSuchThing"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace

namespace {

// A level's theme colours the world around it when its play begins: the sky, the fog, the sun.
TEST_F(LevelFlowTest, PlayTakesTheLevelsSkyFogAndLight) {
    Boot();
    StartAt({8, 1});
    ASSERT_EQ(Levels().LevelState(), ELevelState::Playing);
    const LevelDataMono* level = Levels().LevelRoot()->GetComponent<LevelDataMono>();
    // The colours are optional in a level, so all of them must be present before they are
    // dereferenced below.
    ASSERT_TRUE(level && level->SkyColor && level->FogColor && level->LightColor);
    engine::Camera* camera = engine::Camera::Main(engine->GetScene());
    EXPECT_EQ(camera->backgroundColor, *level->SkyColor);
    EXPECT_EQ(camera->GetObject().GetComponent<FogCam>()->newColor, *level->FogColor);
    EXPECT_EQ(engine::Light::Main(engine->GetScene())->color, *level->LightColor);
    // Another theme's level brings its own.
    const engine::Color desert = *level->SkyColor;
    Levels().DestroyLevelRoot(true);
    Levels().CurLvIDHandler->SetCurLevelID({12, 1});
    Levels().LoadLevel(true);
    // Starts play directly with no delay and without a tap on the field; the frames that follow
    // let the start take effect.
    Levels().StartLevel(0);
    RunFrames(2);
    ASSERT_EQ(Levels().LevelState(), ELevelState::Playing);
    EXPECT_NE(camera->backgroundColor, desert);
    // The component is looked up again from the new root. Together with the line above this shows
    // that the sky changed and that it changed to this level's own colour.
    EXPECT_EQ(camera->backgroundColor, *Levels().LevelRoot()->GetComponent<LevelDataMono>()->SkyColor);
}

}  // namespace
