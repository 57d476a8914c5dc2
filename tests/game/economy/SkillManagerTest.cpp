// The skill in the real game scene: energy from hits with its cap, the free first bar of a fresh
// installation and what a bad stored value reads as, the guards of arming, the volley's timing
// (clones 0.1 s apart, the player ball hanging on "InSkill" until it leaves last), clones
// dressed in the worn skin and pooled again at the next ball, and a ball served mid-volley.

#include "engine/physics/Rigidbody.h"
#include "game/ball/ControllBall.h"
#include "game/economy/ClonePlayer.h"
#include "game/economy/SkillManager.h"
#include "game/level_objects/Whirlpool.h"
#include "game/ui/GameOverUI.h"
#include "game/ui/UIManager.h"
#include "tests/game/level_objects/PropLevel.h"
#include "tests/support/GameScene.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

namespace {

using engine::Vector3;

struct HitCase {
    int cur, speed, max, after;
};

// The result is held between the old value and the bar. 9 + 3 stops at 10, and a speed of -2
// leaves 4 as it was. The INT_MAX cases have sums that do not fit in an int, so a plain addition
// before the comparison would overflow.
TEST(SkillEnergyTest, AHitChargesByTheSpeedAndNeverPastTheBar) {
    for (const HitCase c : {HitCase{0, 3, 10, 3}, {6, 3, 10, 9}, {9, 3, 10, 10}, {10, 3, 10, 10}, {0, 0, 10, 0},
                            {4, -2, 10, 4}, {0, INT_MAX, 10, 10}, {INT_MAX - 1, 5, INT_MAX, INT_MAX}})
        EXPECT_EQ(SkillManager::EnergyAfterHit(c.cur, c.speed, c.max), c.after) << c.cur << " + " << c.speed << " of " << c.max;
}

class SkillManagerTest : public testing_support::GameSceneTest {
protected:
    SkillManager& Skill() { return *SkillManager::Instance(); }
    int Layer(std::string_view name) { return engine->GetLayers().NameToLayer(name); }
    engine::Rigidbody& BallBody() { return *Ball().Rigidbody(); }
    // Boots with the shipped first level (or `objects` in its place) and starts play.
    void Play(const std::vector<prop_level::Json>* objects = nullptr) {
        // The replacement level must be laid over the shipped file before Boot, so that it is the
        // one that gets loaded.
        if (objects) Overlay("Prefabs/Level/Level_0_1.json", prop_level::Level(*objects));
        Boot();
        TapField();
        // The tap only asks for the start; the state changes some frames later. Waiting for
        // Playing matters because the skill cannot be armed before it.
        ASSERT_TRUE(RunUntil([&] { return Levels().LevelState() == ELevelState::Playing; }, 3)) << Lines();
        RunSeconds(0.6);
    }
    // The release frame of a shot: every event but the last, which the caller runs.
    bool ShootUpToRelease(float angle, float strength) {
        // Turns the angle and strength into pointer events. Each event is made just before it is
        // queued and gets a frame of its own, so callers find the state right after the release:
        // the volley is already running. False means that no drag could be made for the shot.
        auto drag = ScriptHooks::Instance().Shoot(angle, strength);
        if (!drag) return false;
        for (const auto& make : drag.Value()) {
            const engine::PointerEvent p = make();
            engine->GetInput().QueuePointer(p.action, p.position);
            engine->RunFrame(testing_support::kFrame);
        }
        return true;
    }
};

TEST_F(SkillManagerTest, HitsChargeTheBarAndAFullBarTakesNoMore) {
    Play();
    // A bar of 10, 3 for each hit and 5 balls in a volley. The odd step makes the fourth hit run
    // into the cap: 9 + 3 becomes 10.
    Skill().ApplyParams(10, 3, 5);
    // Empties the free first bar, and does so before the subscription, so the recorded values
    // begin with the first hit.
    Skill().ClearProgress();
    std::vector<int> seen;
    Skill().OnEnergyChange.Subscribe([&] { seen.push_back(Skill().CurEnergy()); });
    for (int hit = 1; hit <= 5; ++hit) Levels().OnTargetBeenHit.Invoke(hit);
    EXPECT_EQ(seen, (std::vector<int>{3, 6, 9, 10})) << "the fifth hit raises nothing";
    EXPECT_TRUE(Skill().IsEnergyFull());
    Skill().GiveFullEnergy();
    // Unlike a hit, GiveFullEnergy raises the event without a change, so the list grows from four
    // to five.
    EXPECT_EQ(seen.size(), 5u) << "giving a full bar raises even when full";
}

struct StoredCase {
    const char* name;
    std::function<void(engine::KeyValueStore&)> write;
    bool owed;
    int warnings;
};

// Only a missing value or the number 0 leaves the free bar owed. Anything else counts as used, so
// a damaged store cannot give it a second time; values other than 0 and 1 are also reported once.
TEST_F(SkillManagerTest, TheFreeFirstBarIsOwedOnlyWhileTheStoreSaysSo) {
    const StoredCase cases[] = {
        {"fresh", [](engine::KeyValueStore&) {}, true, 0},
        {"0", [](engine::KeyValueStore& s) { s.SetInt(SkillManager::key_FirstSetupGiveSkill, 0); }, true, 0},
        {"1", [](engine::KeyValueStore& s) { s.SetInt(SkillManager::key_FirstSetupGiveSkill, 1); }, false, 0},
        {"7", [](engine::KeyValueStore& s) { s.SetInt(SkillManager::key_FirstSetupGiveSkill, 7); }, false, 1},
        {"-1", [](engine::KeyValueStore& s) { s.SetInt(SkillManager::key_FirstSetupGiveSkill, -1); }, false, 1},
        {"text", [](engine::KeyValueStore& s) { s.SetString(SkillManager::key_FirstSetupGiveSkill, "0"); }, false, 1},
    };
    for (const StoredCase& c : cases) {
        SCOPED_TRACE(c.name);
        Boot(false);
        // Written before the first frame, because the skill manager reads the flag when it starts.
        c.write(engine->GetStore());
        RunFrames(1);
        EXPECT_EQ(Skill().HasFirstFreeSkill(), c.owed);
        // An owed bar shows as full energy right from the start; otherwise the bar starts empty.
        EXPECT_EQ(Skill().CurEnergy(), c.owed ? Skill().MaxEnergy() : 0);
        int warnings = 0;
        for (const auto& l : engine->GetLog().Lines())
            if (l.text.find("key_FirstSetupGiveSkill") != std::string::npos) ++warnings;
        EXPECT_EQ(warnings, c.warnings) << Lines();
        if (c.warnings) {
            // The bad value is reported but not overwritten, unlike the aiming line's remainder,
            // which is corrected in the store.
            EXPECT_TRUE(engine->GetStore().HasKey(SkillManager::key_FirstSetupGiveSkill)) << "left as it is";
        }
    }
}

TEST_F(SkillManagerTest, ArmingTheFreeBarStoresItUsedOnce) {
    Play();
    ASSERT_TRUE(Skill().HasFirstFreeSkill());
    int armed = 0;
    Skill().OnActiveSkill.Subscribe([&] { ++armed; });
    Skill().ActiveSkill();
    EXPECT_TRUE(Skill().IsArmed());
    EXPECT_EQ(armed, 1);
    EXPECT_EQ(Skill().CurEnergy(), 0) << "the bar charges again while armed";
    // The flag is stored when the skill is armed, not when the ball is shot, so quitting between
    // the two does not bring the free bar back.
    EXPECT_EQ(engine->GetStore().GetInt(SkillManager::key_FirstSetupGiveSkill, 0), 1);
    EXPECT_TRUE(Ball().Gobj_SkillTailParent->ActiveSelf()) << "the ball shows the skill trail";
    EXPECT_FALSE(Ball().Gobj_NormalTailParent->ActiveSelf());
}

// Each guard sets up one reason to refuse and keeps the bar full where it can, so that an empty
// bar does not hide the reason under test. The booted game owes the free first bar, which is why
// most cases begin full.
TEST_F(SkillManagerTest, ArmingIsRefusedUnlessPlayingUnshotIdleUnarmedAndFull) {
    enum Guard { NotPlayingYet, OneShortOfFull, AfterTheShot, AlreadyArmed, DuringAVolley };
    for (const Guard g : {NotPlayingYet, OneShortOfFull, AfterTheShot, AlreadyArmed, DuringAVolley}) {
        SCOPED_TRACE(static_cast<int>(g));
        if (g == NotPlayingYet) Boot();
        else Play();
        switch (g) {
            case NotPlayingYet: break;
            case OneShortOfFull:
                Skill().ClearProgress();
                // One hit fewer than the bar holds, which leaves it one short when a hit charges
                // 1.
                for (int i = 1; i < Skill().MaxEnergy(); ++i) Levels().OnTargetBeenHit.Invoke(i);
                break;
            case AfterTheShot: ASSERT_TRUE(Shoot(90, 2)) << shootError; break;
            case AlreadyArmed:
                Skill().ActiveSkill();
                // Arming has just emptied the bar. Without the refill, the call would be refused
                // for lack of energy and not for being armed.
                Skill().GiveFullEnergy();
                break;
            case DuringAVolley:
                Skill().ActiveSkill();
                ASSERT_TRUE(ShootUpToRelease(90, 2));
                ASSERT_TRUE(Skill().IsDoingSkill());
                // Filled again for the same reason: the volley's own arming has used up the bar.
                Skill().GiveFullEnergy();
                break;
        }
        // Noted after the setup, because a refused call must leave the state exactly as it finds
        // it. The subscription below comes late too, so the arming done in the setup is not
        // counted.
        const int energy = Skill().CurEnergy();
        const bool wasArmed = Skill().IsArmed();
        int armed = 0;
        Skill().OnActiveSkill.Subscribe([&] { ++armed; });
        Skill().ActiveSkill();
        EXPECT_EQ(armed, 0);
        EXPECT_EQ(Skill().IsArmed(), wasArmed);
        EXPECT_EQ(Skill().CurEnergy(), energy);
    }
}

TEST_F(SkillManagerTest, AVolleyLeavesOneCloneEveryTenthOfASecondAndThePlayerBallLast) {
    Play();
    // Five balls are four clones and the player ball, hence the four launch times expected below.
    ASSERT_EQ(Skill().VolleyBalls(), 5);
    Skill().ActiveSkill();
    ASSERT_TRUE(ShootUpToRelease(90, 3));
    // Taken after the release frame, in which the first clone already left, so this is also the
    // first launch time.
    const double released = engine->GetClock().TimePrecise();
    ASSERT_TRUE(Skill().IsDoingSkill());
    std::vector<double> launches{released};
    std::size_t seen = Skill().SkillObjs().size();
    EXPECT_EQ(seen, 1u) << "the first clone leaves at once";
    double playerLeft = -1;
    // The limit of one second ends the loop if the volley never does; playerLeft then stays at -1
    // and the check on it fails.
    while (engine->GetClock().TimePrecise() - released < 1.0 && playerLeft < 0) {
        // While the volley runs, the player ball must be kinematic, so physics does not move it,
        // and on its own layer until its turn comes.
        if (Skill().IsDoingSkill()) {
            EXPECT_TRUE(BallBody().IsKinematic());
            EXPECT_EQ(Ball().GetObject().Layer(), Layer("InSkill"));
            EXPECT_EQ(Ball().GetObject().GetTransform().Position(), Ball().OriginalPosition()) << "it hangs";
        }
        RunFrames(1);
        // At most one launch is recorded for each frame, which fits the spacing: a clone every 0.1
        // s is several frames apart.
        if (Skill().SkillObjs().size() > seen) launches.push_back(engine->GetClock().TimePrecise()), ++seen;
        if (!Skill().IsDoingSkill()) playerLeft = engine->GetClock().TimePrecise();
    }
    ASSERT_EQ(launches.size(), 4u);
    for (std::size_t i = 1; i < launches.size(); ++i) EXPECT_NEAR(launches[i] - launches[i - 1], 0.1, 1e-6);
    // Clones leave at 0, 0.1, 0.2 and 0.3 s, and the player ball takes the fifth place at 0.4 s.
    EXPECT_NEAR(playerLeft - released, 0.4, 1e-6);
    EXPECT_EQ(Ball().GetObject().Layer(), Layer("Player"));
    EXPECT_FALSE(BallBody().IsKinematic());
    RunFrames(2);
    EXPECT_GT(BallBody().Velocity().z, 5) << "launched with the shot";
    // Clones wear the ball's skin, fan out on the horizontal plane and each keep a trail.
    std::set<float> xs;
    for (const auto& ref : Skill().SkillObjs()) {
        const engine::SceneObject* clone = ref.Get();
        ASSERT_NE(clone, nullptr);
        const ClonePlayer* cp = clone->GetComponent<ClonePlayer>();
        // Exactly one child: a pooled clone that kept an earlier skin beside the new one would
        // have two.
        ASSERT_EQ(cp->SkinRoot->ChildCount(), 1u);
        EXPECT_EQ(cp->SkinRoot->Child(0)->Name(), "ball_01");
        // Clones stand at the top of the scene, so no parent's movement carries them along.
        EXPECT_EQ(clone->Parent(), nullptr);
        EXPECT_GT(cp->Rigidbody()->Velocity().z, 0);
        xs.insert(cp->Rigidbody()->Velocity().x);
    }
    // A set of the sideways speeds: two clones with the same spread would fall together and leave
    // fewer than four.
    EXPECT_EQ(xs.size(), 4u) << "each its own spread";
}

TEST_F(SkillManagerTest, TheNextBallPutsTheClonesBackAndTheNextVolleyReusesThem) {
    Play();
    Skill().ActiveSkill();
    ASSERT_TRUE(Shoot(90, 3));
    // Past 0.4 s, so all four clones and the player ball have left.
    RunSeconds(0.5);
    // The object addresses are kept so that the second volley can be compared by identity. The
    // pool keeps its objects, so the addresses stay valid after the clones are put back.
    std::set<const engine::SceneObject*> first;
    for (const auto& ref : Skill().SkillObjs()) first.insert(ref.Get());
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(Skill().ClonesInFlight(), 4);
    ASSERT_TRUE(Levels().ResetToNextBall());
    EXPECT_TRUE(Skill().SkillObjs().empty());
    EXPECT_EQ(Skill().ClonePool()->SpawnedCount(), 0);
    for (const engine::SceneObject* c : first) EXPECT_FALSE(c->ActiveInHierarchy());
    // The first volley used up the bar, so it has to be filled before arming again.
    Skill().GiveFullEnergy();
    RunFrames(2);
    Skill().ActiveSkill();
    ASSERT_TRUE(Shoot(90, 3));
    RunSeconds(0.5);
    std::set<const engine::SceneObject*> second;
    for (const auto& ref : Skill().SkillObjs()) second.insert(ref.Get());
    // The same four objects must return: the pool hands out its idle clones before it makes new
    // ones.
    EXPECT_EQ(second, first);
    for (const engine::SceneObject* c : second)
        EXPECT_LT(glm::distance(c->GetTransform().Position(), Ball().OriginalPosition()), 15.0f)
            << "launched from the ball, not from where it was parked";
}

TEST_F(SkillManagerTest, ABallServedMidVolleyEndsItWithoutLaunchingTheOldShot) {
    Play();
    Skill().ActiveSkill();
    ASSERT_TRUE(ShootUpToRelease(90, 3));
    // Falls between the second clone at 0.1 s and the third at 0.2 s, so two clones and the player
    // ball are still waiting to leave.
    RunSeconds(0.15);
    ASSERT_TRUE(Skill().IsDoingSkill());
    ASSERT_TRUE(Levels().ResetToNextBall());
    EXPECT_FALSE(Skill().IsDoingSkill());
    EXPECT_FALSE(BallBody().IsKinematic());
    EXPECT_EQ(Ball().GetObject().Layer(), Layer("Player"));
    // Long enough to pass the remaining launch times of 0.2, 0.3 and 0.4 s, so any launch left
    // over from the old volley would show.
    RunSeconds(0.6);
    EXPECT_TRUE(Skill().SkillObjs().empty()) << "no clone of the old volley after the new ball";
    EXPECT_LT(glm::distance(Ball().GetObject().GetTransform().Position(), Ball().OriginalPosition()), 1e-4f)
        << "not launched";
    // Ending the volley must also drop the stored shot. A ball that still counted as shot would
    // not take the next drag, which the last line tries.
    EXPECT_FALSE(Ball().Controller()->IsControl()) << "the new ball waits for its own shot";
    ASSERT_TRUE(Shoot(90, 2)) << shootError;
}

TEST_F(SkillManagerTest, AVolleyOfOneBallLaunchesThePlayerBallAtOnce) {
    Play();
    // A volley of one has no clones, so the player ball is the first to leave and there is nothing
    // to hang for.
    Skill().ApplyParams(10, 1, 1);
    Skill().ActiveSkill();
    ASSERT_TRUE(ShootUpToRelease(90, 3));
    EXPECT_FALSE(Skill().IsDoingSkill());
    EXPECT_TRUE(Skill().SkillObjs().empty());
    EXPECT_FALSE(BallBody().IsKinematic());
    RunFrames(1);
    EXPECT_GT(BallBody().Velocity().z, 5);
}

TEST_F(SkillManagerTest, TableValuesThatMakeNoSenseAreReportedAndReplaced) {
    Boot();
    struct Case {
        int full, speed, balls;
        int usedFull, usedSpeed, usedBalls, errors;
    };
    // The bar is at least 1, the charge at least 0 and the volley between 1 and kMaxVolleyBalls.
    // Each replaced value is one error: {0, -3, 0} has three, while {-5, 2, 1000} has two, as the
    // charge of 2 is kept.
    for (const Case c : {Case{10, 1, 5, 10, 1, 5, 0}, {0, -3, 0, 1, 0, 1, 3}, {-5, 2, 1000, 1, 2, SkillManager::kMaxVolleyBalls, 2}}) {
        // The log still holds the lines of earlier cases, so only those added after this point are
        // counted.
        const std::size_t before = engine->GetLog().Lines().size();
        Skill().ApplyParams(c.full, c.speed, c.balls);
        EXPECT_EQ(Skill().MaxEnergy(), c.usedFull);
        EXPECT_EQ(Skill().CollectSpeed(), c.usedSpeed);
        EXPECT_EQ(Skill().VolleyBalls(), c.usedBalls);
        int errors = 0;
        for (std::size_t i = before; i < engine->GetLog().Lines().size(); ++i)
            if (engine->GetLog().Lines()[i].text.find("Config/GameParams: ") == 0) ++errors;
        EXPECT_EQ(errors, c.errors) << Lines();
    }
}

TEST_F(SkillManagerTest, AForeignObjectIsDestroyedAndAnEarlyKilledCloneIsPooledOnce) {
    Play();
    engine::SceneObject* stranger = Scene().CreateObject("Stranger");
    // An object that the pool did not make cannot be put back, so it is destroyed and the log says
    // so.
    Skill().KillSkillObj(stranger);
    EXPECT_TRUE(stranger->IsDestroyRequested());
    EXPECT_EQ(LastLine(), "Killing obj not from skill!");
    Skill().ActiveSkill();
    ASSERT_TRUE(Shoot(90, 3));
    RunSeconds(0.5);
    ASSERT_EQ(Skill().SkillObjs().size(), 4u);
    // The clone leaves the list at once, so the reset below must not put it back a second time.
    Skill().SkillObjs().front()->GetComponent<ClonePlayer>()->KillSelf();
    EXPECT_EQ(Skill().SkillObjs().size(), 3u);
    ASSERT_TRUE(Levels().ResetToNextBall());
    GameObjPool& pool = *Skill().ClonePool();
    // The pool holds five although only four clones fly. Six would mean that the clone killed
    // early was returned twice.
    EXPECT_EQ(pool.IdleCount(), 5) << "five made, each back once";
    EXPECT_EQ(pool.SpawnedCount(), 0);
}

TEST_F(SkillManagerTest, ACloneSwallowedByAWhirlpoolCostsNoBallAndLetsGoWhenPooled) {
    // A whirlpool straight ahead: clones reach it before the player ball leaves.
    const std::vector<prop_level::Json> objects{
        prop_level::Trigger("Whirlpool", {0, 0.5f, -6}, 2.5f, {{"type", "Whirlpool"}}),
        prop_level::Target("Far", {5, 0.5f, 10})};
    Play(&objects);
    const int life = Ball().Life();
    Whirlpool* pool = Levels().LevelRoot()->GetComponentInChildren<Whirlpool>();
    Skill().ActiveSkill();
    ASSERT_TRUE(ShootUpToRelease(90, 1));
    // The limit of 0.35 s is shorter than the 0.4 s after which the player ball leaves, so
    // whatever is swallowed can only be a clone.
    ASSERT_TRUE(RunUntil([&] { return !pool->SpiralRotates().empty(); }, 0.35)) << "no clone swallowed";
    EXPECT_TRUE(Skill().IsDoingSkill());
    EXPECT_FALSE(Ball().IsStopped()) << "a clone in the whirlpool ends no turn";
    EXPECT_EQ(Ball().Life(), life);
    engine::SceneObject* swallowed = pool->SpiralRotates().front()->Surround();
    ASSERT_NE(swallowed, nullptr);
    ASSERT_NE(swallowed->GetComponent<ClonePlayer>(), nullptr);
    ASSERT_TRUE(Levels().ResetToNextBall());
    // The position is read after the reset. If the whirlpool still held the clone, it would go on
    // moving it during the next three frames.
    const Vector3 parked = swallowed->GetTransform().Position();
    RunFrames(3);
    EXPECT_EQ(swallowed->GetTransform().Position(), parked) << "the pool's clone is no longer drawn in";
    // The ball is charged when the next one is served. Neither the clones nor the one swallowed
    // add to the cost.
    EXPECT_EQ(Ball().Life(), life - 1) << "one ball for the whole volley";
}

TEST_F(SkillManagerTest, ACloneOutOfTheFieldNeitherEndsTheTurnNorCostsABall) {
    Play();
    const int life = Ball().Life();
    Skill().ActiveSkill();
    ASSERT_TRUE(Shoot(90, 3));
    RunSeconds(0.5);
    ASSERT_EQ(Skill().SkillObjs().size(), 4u);
    engine::SceneObject* wide = Skill().SkillObjs()[0].Get();
    engine::SceneObject* low = Skill().SkillObjs()[1].Get();
    // One clone is put far to the side and the other below the floor. Only the second is taken out
    // of play during the turn, so the list shrinks from four to three.
    wide->GetComponent<ClonePlayer>()->Rigidbody()->SetPosition({30, 0.5f, 0});
    low->GetComponent<ClonePlayer>()->Rigidbody()->SetPosition({0, -10.5f, 0});
    RunFrames(3);
    EXPECT_FALSE(Ball().IsStopped()) << "the player ball is still rolling";
    EXPECT_EQ(Ball().Life(), life);
    EXPECT_FALSE(low->ActiveInHierarchy()) << "below the scene: back in the pool";
    EXPECT_EQ(Skill().SkillObjs().size(), 3u);
    EXPECT_TRUE(wide->ActiveInHierarchy()) << "beside the field it stays until the next ball";
}

TEST_F(SkillManagerTest, AnArmedSkillKeepsItsTrailWhenTheBallIsServedAgain) {
    Play();
    Skill().ActiveSkill();
    // Serving a ball resets the trails, so the skill trail has to be chosen again from the armed
    // state. No shot has been fired, and the arming must not be lost.
    ASSERT_TRUE(Levels().ResetToNextBall());
    EXPECT_TRUE(Skill().IsArmed()) << "armed until the next shot";
    EXPECT_TRUE(Ball().Gobj_SkillTailParent->ActiveSelf());
    EXPECT_FALSE(Ball().Gobj_NormalTailParent->ActiveSelf());
}

TEST_F(SkillManagerTest, ARevivalFillsTheBar) {
    Play();
    // Empties the free first bar, so that a full one at the end can only come from the revival.
    Skill().ClearProgress();
    Ball().SetLife(0);
    // With no life left, the same call ends in Fail and does not serve a ball, yet it still
    // returns true.
    ASSERT_TRUE(Levels().ResetToNextBall());
    ASSERT_EQ(Levels().LevelState(), ELevelState::Fail);
    GameOverUI* over = UIManager::Instance()->Find<GameOverUI>("GameOverUI");
    ASSERT_NE(over, nullptr);
    // Continuing from the game-over screen must both fill the bar and put the level back into
    // play.
    over->ToContinue();
    EXPECT_TRUE(Skill().IsEnergyFull());
    EXPECT_EQ(Levels().LevelState(), ELevelState::Playing);
}

}  // namespace
