// The teleport gate pair on a hand-built scene (delivery, the partner's wait, a gate without a
// partner), and the goal gate in fixture levels of the real game.

#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Prefab.h"
#include "game/core/GameTypes.h"
#include "game/core/LevelDataMono.h"
#include "game/level_objects/LevelGate.h"
#include "game/level_objects/LevelTarget.h"
#include "game/level_objects/TransGate.h"
#include "tests/game/level_objects/PropLevel.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/GameScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

using engine::Vector3;
using prop_level::Json;

// The trigger is a cube with sides of 2, so a gate at y = 1 reaches from 0 to 2 in height and 1
// unit to each side of its centre. The caller's fields are merged into the TransGate component and
// win over what is already there.
Json Gate(const std::string& name, const Vector3& at, const Json& fields) {
    Json gate = {{"type", "TransGate"}};
    gate.update(fields);
    return {{"name", name},
            {"position", prop_level::Vec(at)},
            {"components",
             {{{"type", "BoxCollider"}, {"IsTrigger", true}, {"Size", {2, 2, 2}}},
              {{"type", "MeshRenderer"}, {"Mesh", "Box"}},
              gate}}};
}

class GateTest : public testing_support::EngineTest {
protected:
    // The game's component types have to be known before Build, or "TransGate" could not be
    // created from the JSON.
    GateTest() { RegisterGameTypes(*engine); }

    // The scene goes through text and the prefab parser, as a prefab file would. A failed ASSERT
    // leaves only this function, so the calling test still runs on.
    void Build(const Json& children) {
        auto prefab = engine::Prefab::Parse(Json{{"name", "Gates"}, {"children", children}}.dump(), "gates.json");
        ASSERT_TRUE(prefab) << prefab.Error();
        auto built = prefab->Instantiate(Scene());
        ASSERT_TRUE(built) << built.Error();
    }
    // A frame runs before the condition is first tested, so a state that held already at the call
    // is not reported before the scene has moved once.
    bool RunUntil(double maxSeconds, const std::function<bool()>& done) {
        for (double t = 0; t < maxSeconds; t += testing_support::kFrame) {
            RunFrames(1);
            if (done()) return true;
        }
        return false;
    }
    TransGate* GetGate(const char* name) { return Scene().Find(name)->GetComponent<TransGate>(); }
    // The ball flying at 12 m/s along +z towards the gate at the origin, 0.3 above its centre.
    engine::Rigidbody* Launch() {
        // The gates look for the tag "Player". With gravity off, the height of 1.3 and the speed
        // of 12 stay constant, which allows the tight limits of 1e-3 in the tests.
        engine::SceneObject* ball = Scene().CreateObject("Player");
        ball->SetTag("Player");
        ball->GetTransform().SetPosition({0, 1.3f, -4});
        auto* body = ball->AddComponent<engine::Rigidbody>();
        body->SetUseGravity(false);
        ball->AddComponent<engine::SphereCollider>();
        body->SetVelocity({0, 0, 12});
        return body;
    }
    // Counts warnings only, by a part of their text, so the tests can tell one report from
    // several.
    long Warnings(std::string_view text) const {
        const auto& lines = engine->GetLog().Lines();
        return std::count_if(lines.begin(), lines.end(), [&](const auto& l) {
            return l.level == engine::LogLevel::Warning && l.text.find(text) != std::string::npos;
        });
    }
};

// B's direction has the length 2, yet the ball must leave at 12 and not at 24: only the heading is
// taken from it. Both gates are centred at y = 1, so entering 0.3 above the centre means leaving
// at 1.3.
TEST_F(GateTest, TheBallLeavesThePartnerAlongItsDirectionAtItsSpeedAndHeight) {
    Build(Json::array({Gate("A", {0, 1, 0}, {{"RelativeGate", "B"}}),
                       Gate("B", {6, 1, 10}, {{"RelativeGate", "A"}, {"Direction", {2, 0, 0}}})}));
    TransGate* a = GetGate("A");
    TransGate* b = GetGate("B");
    engine::Rigidbody* ball = Launch();
    // The ball enters A near z = -1, so a delivery shows as a jump from there to beyond 5. The
    // check for z = 10 that follows tells it from a ball that flew straight on.
    ASSERT_TRUE(RunUntil(1, [&] { return ball->Position().z > 5; })) << "never delivered";

    EXPECT_NEAR(ball->Position().z, 10, 1e-3);
    EXPECT_NEAR(ball->Position().y, 1.3f, 1e-3);
    EXPECT_GE(ball->Position().x, 6);
    EXPECT_NEAR(ball->Velocity().x, 12, 1e-3);
    EXPECT_NEAR(glm::length(ball->Velocity()), 12, 1e-3);
    // This state keeps B from treating the arriving ball as a new one and sending it straight back
    // to A.
    EXPECT_EQ(b->WorkState(), TransGate::EWorkState::Transting) << "the ball is still inside B";
    EXPECT_EQ(a->WorkState(), TransGate::EWorkState::Free);

    // B does not send it back; once it has left, B takes balls again.
    RunSeconds(0.5);
    // In half a second the ball travels about 6 units along x, well past B's edge at x = 7. An
    // unchanged z shows that it was not returned to A.
    EXPECT_NEAR(ball->Position().z, 10, 1e-3);
    EXPECT_GT(ball->Position().x, 9);
    EXPECT_EQ(b->WorkState(), TransGate::EWorkState::Free);
    EXPECT_EQ(Warnings(TransGate::NoPartnerWarning), 0);
}

TEST_F(GateTest, AGateWithoutAPartnerWarnsOnceAndLetsTheBallThrough) {
    Build(Json::array({Gate("Lonely", {0, 1, 0}, Json::object())}));
    // The warning comes when the gate is built, before any ball. The same count is checked again
    // at the end, so a touch must not repeat it.
    EXPECT_EQ(Warnings(TransGate::NoPartnerWarning), 1);
    EXPECT_TRUE(GetGate("Lonely")->IsInvalid());
    engine::Rigidbody* ball = Launch();
    // From z = -4, 0.6 s at speed 12 lead to about z = 3.2, which is beyond the far side of the
    // gate at z = 1.
    RunSeconds(0.6);
    EXPECT_NEAR(ball->Position().x, 0, 1e-3);
    EXPECT_GT(ball->Position().z, 2.5f) << "through the gate";
    EXPECT_NEAR(ball->Velocity().z, 12, 1e-3);
    EXPECT_EQ(Warnings(TransGate::NoPartnerWarning), 1);
}

TEST_F(GateTest, AZeroDirectionIsAPrefabError) {
    auto prefab = engine::Prefab::Parse(Gate("A", {0, 0, 0}, {{"Direction", {0, 0, 0}}}).dump(), "gate.json");
    // The JSON itself is well formed and parses. The zero vector is refused only when the
    // component is built from it, since it gives no heading to send a ball along.
    ASSERT_TRUE(prefab);
    auto built = prefab->Instantiate(Scene());
    ASSERT_FALSE(built);
    EXPECT_NE(built.Error().find("Direction: expected a direction that is not zero"), std::string::npos) << built.Error();
}

// --- the goal gate ---------------------------------------------------------------------------

class LevelGateTest : public testing_support::GameSceneTest {};

TEST_F(LevelGateTest, TheBallInTheGateWinsOnlyAGateLevel) {
    struct Case {
        const char* name;
        bool gateInLevel;  // else the same gate is added to an ordinary level while it is played
    };
    for (const Case c : {Case{"GateLevel", true}, Case{"OrdinaryLevel", false}}) {
        SCOPED_TRACE(c.name);
        const Json gate = prop_level::Trigger("Gate", {0, 0.5f, -5}, 0.8f, {{"type", "LevelGate"}});
        // The only target stands at x = -4, away from the shot, so that the shot itself cannot
        // knock it down.
        std::vector<Json> objects{prop_level::Target("Aside", {-4, 0.5f, 6})};
        if (c.gateInLevel) objects.push_back(gate);
        // The replacement level must be in place before Boot, which loads it.
        Overlay("Prefabs/Level/Level_0_1.json", prop_level::Level(objects));
        Boot();
        EXPECT_EQ(Levels().LevelRootControl()->LevelType, c.gateInLevel ? ELevelType::ShootGate : ELevelType::Normal);
        if (!c.gateInLevel) {
            // The level type was settled when the level was loaded, so a gate added now leaves it
            // Normal. The ball meets the same gate in both cases and only the type differs.
            auto added = engine::Prefab("gate.json", gate).Instantiate(Scene(), Levels().LevelRoot());
            ASSERT_TRUE(added) << added.Error();
        }
        TapField();
        ASSERT_TRUE(RunUntil([&] { return Levels().LevelState() == ELevelState::Playing; }, 3)) << Lines();

        if (c.gateInLevel) {
            // Every target down does not win a gate level.
            Levels().LevelRoot()->Find("Aside")->GetComponent<LevelTarget>()->BeenHitByPlayer();
            RunSeconds(0.3);
            EXPECT_EQ(Levels().HitTargetCount(), 1);
            EXPECT_EQ(Levels().LevelState(), ELevelState::Playing);
        }
        ASSERT_TRUE(Shoot(90, 2)) << shootError;
        // The result is ignored on purpose: in the ordinary level the state must not change, so
        // running out of time is the expected outcome there.
        RunUntil([&] { return Levels().LevelState() != ELevelState::Playing; }, 1.5);
        EXPECT_EQ(Levels().LevelState(), c.gateInLevel ? ELevelState::Succeed : ELevelState::Playing);
        // Tears the engine down inside the loop, so the second case boots from scratch with its
        // own level.
        engine.reset();
    }
}

}  // namespace
