// Shooting in the real game scene: a touch that begins on the UI never aims, and with the long
// line the flying ball is held on the predicted path through its wall bounces.

#include "engine/physics/Rigidbody.h"
#include "engine/ui/RectTransform.h"
#include "game/ball/ControllBall.h"
#include "game/ball/DrawLineMgr.h"
#include "game/level_objects/EffectPoolManager.h"
#include "game/level_objects/GameObjPool.h"
#include "tests/support/GameScene.h"

#include <gtest/gtest.h>

namespace {

class ShootingTest : public testing_support::GameSceneTest {
protected:
    void SetUp() override {
        Boot();
        TapField();
        ASSERT_EQ(Levels().LevelState(), ELevelState::Playing);
    }
    ControllBall& Control() { return *Ball().GetObject().GetComponent<ControllBall>(); }
};

TEST_F(ShootingTest, ATouchThatBeginsOnAButtonNeverAims) {
    const auto* corner = Scene().Find("Main/Canvas/SettingUI/Tog_Setting")->GetComponent<engine::RectTransform>();
    engine->GetInput().QueuePointer(engine::PointerAction::Down, corner->ScreenRect().Center());
    RunFrames(1);
    // The finger moves onto the field and far enough for a full shot.
    for (float y = 1500; y > 300; y -= 200) {
        engine->GetInput().QueuePointer(engine::PointerAction::Move, {540, y});
        RunFrames(1);
        EXPECT_FALSE(Control().TouchBall());
    }
    engine->GetInput().QueuePointer(engine::PointerAction::Up, {540, 300});
    RunFrames(1);
    EXPECT_FALSE(Control().IsControl());
}

TEST_F(ShootingTest, TheLongLineHoldsTheBallOnItsPathThroughTheBounces) {
    DrawLineMgr::SetLineState(true);
    // 45 degrees to the right: the predicted path bounces off the right wall.
    auto drag = ScriptHooks::Instance().Shoot(45, 3);
    ASSERT_TRUE(drag) << drag.Error();
    std::vector<BallPathPoint> predicted;
    for (std::size_t i = 0; i < drag.Value().size(); ++i) {
        const engine::PointerEvent p = drag.Value()[i]();
        engine->GetInput().QueuePointer(p.action, p.position);
        if (i + 1 == drag.Value().size()) predicted = Control().BallPath();  // the aim just before release
        RunFrames(1);
    }
    ASSERT_TRUE(Control().IsControl());
    ASSERT_GE(predicted.size(), 2u);
    const BallPathPoint bounce = predicted[0];
    EXPECT_NEAR(bounce.point.x, 5.5f, 0.05f) << "the ball's centre at the wall's inner face (x = 6)";
    EXPECT_NEAR(bounce.dir.x, -std::sqrt(0.5f), 1e-3);
    EXPECT_NEAR(bounce.dir.z, std::sqrt(0.5f), 1e-3);

    // Step until the point is consumed: the ball sits exactly on it, heading the mirrored way.
    engine::Rigidbody* body = Ball().Rigidbody();
    ASSERT_TRUE(RunUntil([&] { return Control().BallPath().size() + 1 == predicted.size(); }, 2));
    const engine::Vector3 v = body->Velocity();
    EXPECT_LT(v.x, 0);
    EXPECT_NEAR(v.x / glm::length(v), bounce.dir.x, 0.02f);
    EXPECT_NEAR(v.z / glm::length(v), bounce.dir.z, 0.02f);
}

}  // namespace

// The ball striking a wall leaves one spark on the floor where it struck; the floor and
// the targets leave none.
TEST_F(ShootingTest, AWallStrikeShowsOneSparkOnTheFloorBelowIt) {
    Boot();
    TapField();
    GameObjPool* sparks = EffectPoolManager::Instance()->HitWallEffectPool();
    ASSERT_NE(sparks, nullptr);
    ASSERT_EQ(sparks->SpawnedCount(), 0);
    ASSERT_TRUE(Shoot(0, 2.0f)) << shootError;  // to the right wall
    ASSERT_TRUE(RunUntil([&] { return sparks->SpawnedCount() > 0; }, 3)) << "no spark at the wall";
    EXPECT_EQ(sparks->SpawnedCount(), 1);
    const engine::SceneObject* spark = nullptr;
    for (const auto& root : Scene().Roots())
        if (root->Name() == "HitWallEffect" && root->ActiveInHierarchy()) spark = root.get();
    ASSERT_NE(spark, nullptr) << "the spark is live at the scene root";
    EXPECT_FLOAT_EQ(spark->GetTransform().Position().y, -0.51f);
    EXPECT_GT(spark->GetTransform().Position().x, 5.0f) << "below the right wall's face";
}
