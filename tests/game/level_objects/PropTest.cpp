// The physical props on small hand-built scenes: the bounce and normal walls' departing
// velocities, the accelerator pad's push, the domino's single tip, the colour flash, the
// tween kill, and the cutting of a block into pieces.

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/TweenAnimation.h"
#include "engine/ui/Animator.h"
#include "game/core/GameTypes.h"
#include "game/core/LevelManager.h"
#include "game/level_objects/Accelerator.h"
#include "game/level_objects/BounceWall.h"
#include "game/level_objects/CollisionColor.h"
#include "game/level_objects/CollisionKillTween.h"
#include "game/level_objects/CutIntoPieces.h"
#include "game/level_objects/DominoTorque.h"
#include "game/level_objects/NormalWall.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/VectorExpect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <tuple>

namespace {

using engine::Vector3;

constexpr float kTol = 1e-3f;

using testing_support::ExpectNear;

class PropTest : public testing_support::EngineTest {
protected:
    PropTest() { RegisterGameTypes(*engine); }

    // For a table of cases run in one test: each case on an empty scene.
    void ClearScene() {
        while (!Scene().Roots().empty()) Scene().DestroyImmediate(Scene().Roots().back().get());
    }

    // A ball in open space, no gravity.
    engine::Rigidbody* MakeBall(const Vector3& at, const std::string& tag = "Player") {
        // Everything but the tag is the same for each striker, so where two of them are treated
        // differently, the tag is the reason.
        engine::SceneObject* ball = Scene().CreateObject("Ball");
        ball->SetTag(tag);
        ball->GetTransform().SetPosition(at);
        auto* body = ball->AddComponent<engine::Rigidbody>();
        body->SetUseGravity(false);
        ball->AddComponent<engine::SphereCollider>();
        return body;
    }
    // A contact start or end as the physics reports it to the prop, from `other`'s side.
    static engine::Collision Contact(engine::Rigidbody& other, const Vector3& normal = {0, 0, 1}) {
        // Only the object, the body and one contact with its normal are filled in; the rest keeps
        // its default values.
        engine::Collision c;
        c.object = &other.GetObject();
        c.rigidbody = &other;
        c.contacts.push_back(engine::ContactPoint{});
        c.contacts.back().normal = normal;
        return c;
    }
    // The end of a contact has no contact points, so a prop that handles it cannot take a normal
    // from there.
    static engine::Collision Departure(engine::Rigidbody& other) {
        engine::Collision c = Contact(other);
        c.contacts.clear();
        return c;
    }
};

// --- walls -----------------------------------------------------------------------------------

struct WallCase {
    const char* name;
    bool bounceWall;
    Vector3 departing, expected;
};

class WallTest : public PropTest, public ::testing::WithParamInterface<WallCase> {};

TEST_P(WallTest, SetsTheDepartingVelocity) {
    const WallCase& c = GetParam();
    engine::SceneObject* wall = Scene().CreateObject("Wall");
    // The two branches give unrelated pointer types; the cast to the common base lets the
    // conditional have one type.
    engine::Component* prop = c.bounceWall ? static_cast<engine::Component*>(wall->AddComponent<BounceWall>())
                                           : wall->AddComponent<NormalWall>();
    engine::Rigidbody* ball = MakeBall({0, 0.5f, 0});
    ball->SetVelocity(c.departing);
    // Called directly, with no frame run and no real collision, so the result is the wall's
    // arithmetic alone.
    prop->OnCollisionExit(Departure(*ball));
    ExpectNear(ball->Velocity(), c.expected, kTol);
}

// The vertical part goes first, then the speed is doubled and capped. (20, 10, 15) becomes (20, 0,
// 15) with length 25, doubled 50, cut to 40, which gives (32, 0, 24). Measuring before flattening
// would give a shorter result. A normal wall flattens too and keeps 0.6 of the speed: 10 becomes
// 6.
INSTANTIATE_TEST_SUITE_P(
    Walls, WallTest,
    ::testing::Values(WallCase{"BounceDoubles", true, {15, 0, 0}, {30, 0, 0}},
                      WallCase{"BounceCapsAt40", true, {25, 0, 0}, {40, 0, 0}},
                      WallCase{"BounceDropsVerticalSpeed", true, {-12, 4, 16}, {-24, 0, 32}},
                      WallCase{"BounceCapsAfterFlattening", true, {20, 10, 15}, {32, 0, 24}},
                      WallCase{"NormalSlows", false, {10, 3, 0}, {6, 0, 0}},
                      WallCase{"NormalSlowsBothGroundAxes", false, {-5, -2, 5}, {-3, 0, 3}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(PropTest, BounceWallBoostsFiveContactsPerBallAndIgnoresOtherBodies) {
    // Supplies the OnNewBall event that resets the wall's count. The wall cases above run without
    // a LevelManager, so the wall has to work without one too.
    LevelManager* levels = Scene().CreateObject("Levels")->AddComponent<LevelManager>();
    auto* wall = Scene().CreateObject("Wall")->AddComponent<BounceWall>();
    engine::Rigidbody* ball = MakeBall({0, 0.5f, 0});
    engine::Rigidbody* block = MakeBall({3, 0.5f, 0}, "LevelTarget");

    auto depart = [&](engine::Rigidbody& body) {
        // The speed is set afresh for each contact, so the results do not build on each other: 10
        // means boosted, 5 means left alone.
        body.SetVelocity({5, 0, 0});
        wall->OnCollisionExit(Departure(body));
        return body.Velocity().x;
    };
    // Comes before the ball's contacts on purpose: were the block counted, the ball's fifth
    // contact below would no longer be boosted.
    EXPECT_FLOAT_EQ(depart(*block), 5) << "only the ball is boosted";
    for (int i = 1; i <= 5; ++i) EXPECT_NEAR(depart(*ball), 10, kTol) << "contact " << i;
    // Beyond the limit the wall changes nothing at all; it does not slow the ball either.
    EXPECT_FLOAT_EQ(depart(*ball), 5) << "the sixth contact";
    EXPECT_FLOAT_EQ(depart(*ball), 5) << "the seventh contact";

    levels->OnNewBall.Invoke();
    // The same body serves as the next ball, so it is the event that clears the count and not a
    // change of object.
    EXPECT_NEAR(depart(*ball), 10, kTol) << "the next ball";
}

TEST_F(PropTest, BounceWallSpeedsUpARealRebound) {
    // An elastic wall in open space: the ball comes back at 10, the wall makes it 20.
    engine::SceneObject* wall = Scene().CreateObject("Wall");
    wall->SetTag("BounceWall");
    wall->GetTransform().SetPosition({3, 0.5f, 0});
    wall->GetTransform().SetLocalScale({1, 4, 4});
    wall->AddComponent<engine::BoxCollider>()->SetMaterial({0, 1});
    auto* bounce = wall->AddComponent<BounceWall>();
    engine::Rigidbody* ball = MakeBall({0, 0.5f, 0});
    // Both sides get the same elastic material, so the rebound keeps the speed and the step from
    // 10 to 20 is the wall's work alone.
    ball->GetComponent<engine::SphereCollider>()->SetMaterial({0, 1});
    ball->SetVelocity({10, 0, 0});
    // The wall's face is at x 2.5, so the ball meets it after about a quarter of a second and has
    // plenty of time to leave again.
    RunSeconds(1);
    // One real rebound must count as one contact, or the five boosts would run out too soon.
    EXPECT_EQ(bounce->BounceTimer(), 1);
    ExpectNear(ball->Velocity(), {-20, 0, 0}, 0.5f);
}

// --- accelerator -----------------------------------------------------------------------------

TEST_F(PropTest, AcceleratorPushesTheBallWhileInsideAndPlaysItsEffect) {
    for (const char* tag : {"Player", "LevelTarget"}) {
        SCOPED_TRACE(tag);
        // Each tag starts from an empty scene; a ball or pad left over from the case before could
        // otherwise get in the way.
        ClearScene();
        engine::SceneObject* pad = Scene().CreateObject("Pad");
        pad->GetTransform().SetPosition({0, 0.5f, 0});
        auto* box = pad->AddComponent<engine::BoxCollider>();
        // Reaches from z -2 to 2. The ball starts at -4, so it is outside at first and enters
        // under its own speed.
        box->SetSize({1, 1, 4});
        box->SetIsTrigger(true);
        // The animator sits on a child of the pad and exists before the Accelerator is added, so
        // the component has to look for it below itself.
        auto* anim = Scene().CreateObject("Arrows", pad)->AddComponent<engine::Animator>();
        engine::AnimatorState effect;
        effect.name = std::string(Accelerator::EffectState);
        effect.scale = Vector3{1.2f, 1.2f, 1};
        anim->AddState(effect);
        auto* accelerator = pad->AddComponent<Accelerator>();
        accelerator->Force = {0, 0, 50};

        engine::Rigidbody* ball = MakeBall({0, 0.5f, -4}, tag);
        ball->SetVelocity({0, 0, 5});
        // Long enough for the slower case: an unpushed body at 5 per second needs about 1.3 s from
        // z -4 until it is clear of the pad.
        RunSeconds(1.5);
        const float after = ball->Velocity().z;
        RunSeconds(0.2);
        EXPECT_FLOAT_EQ(ball->Velocity().z, after) << "no push once it has left";
        // The pad must let go of the body on exit, or it would go on pushing it.
        EXPECT_EQ(accelerator->ForceTarget(), nullptr);
        // The 5 m below are the pad's 4 plus the ball's own diameter, since the push starts at
        // first touch and ends at the last. The root of 525 is about 22.9; the tolerance allows
        // for the push coming in whole steps.
        if (std::string(tag) == "Player") {
            // About 1 m/s more per step over the pad's 5 m: sqrt(25 + 2 * 50 * 5).
            EXPECT_NEAR(after, std::sqrt(525.0f), 2.0f);
            EXPECT_EQ(anim->CurrentState(), Accelerator::EffectState);
        } else {
            EXPECT_FLOAT_EQ(after, 5) << "only the ball is pushed";
            EXPECT_TRUE(anim->CurrentState().empty()) << anim->CurrentState();
        }
    }
}

// --- domino ----------------------------------------------------------------------------------

TEST_F(PropTest, DominoTipsOnTheFirstStrikeOfTheBallOrATargetOnly) {
    struct Case {
        const char* strikerTag;
        bool tips;
    };
    for (const Case c : {Case{"Player", true}, Case{"LevelTarget", true}, Case{"Untagged", false}}) {
        SCOPED_TRACE(c.strikerTag);
        ClearScene();
        engine::SceneObject* domino = Scene().CreateObject("Domino");
        domino->GetTransform().SetPosition({0, 1, 3});
        domino->GetTransform().SetLocalScale({0.2f, 2, 1});
        auto* body = domino->AddComponent<engine::Rigidbody>();
        // Without gravity the downward speed checked below can come only from the push; without
        // angular drag the spin stays comparable until the second strike.
        body->SetUseGravity(false);
        body->SetAngularDrag(0);
        domino->AddComponent<engine::BoxCollider>();
        auto* torque = domino->AddComponent<DominoTorque>();
        // The striker stays at rest 3 away and never touches the domino. The strike exists only in
        // the calls below, so no momentum of its own gets into the result.
        engine::Rigidbody* striker = MakeBall({0, 1, 0}, c.strikerTag);
        RunFrames(1);

        torque->OnCollisionEnter(Contact(*striker, {0, 0, 1}));
        RunFrames(2);
        const Vector3 v = body->Velocity(), w = body->AngularVelocity();
        if (!c.tips) {
            // The strike of a foreign body must not use up the single tip.
            EXPECT_FALSE(torque->HasDone());
            ExpectNear(v, Vector3{0}, kTol);
            continue;
        }
        EXPECT_TRUE(torque->HasDone());
        // (0, -0.2, 1) * 40 N for one 0.02 s step on 1 kg, at the domino's own top: a tip, not a
        // throw.
        ExpectNear(v, {0, -0.16f, 0.8f}, 0.05f);
        // A push along +z above the centre turns the domino about +x: the arm (0, 1, 0) crossed
        // with (0, -0.2, 1) is (1, 0, 0).
        EXPECT_GT(w.x, 1.0f) << "it turns forward about its foot's axis";

        // A second push would double the values, to about 1.6 along z, far outside the tolerance
        // of 0.05.
        torque->OnCollisionEnter(Contact(*striker, {0, 0, 1}));
        RunFrames(2);
        ExpectNear(body->Velocity(), v, 0.05f);
        ExpectNear(body->AngularVelocity(), w, 0.05f);
    }
}

// --- colour flash and tween kill -------------------------------------------------------------

TEST_F(PropTest, CollisionColorFlashesForATenthOfASecondOnTheBallOnly) {
    engine::SceneObject* piece = Scene().CreateObject("Piece");
    // Kept inactive while it is put together, so the component starts up only at SetActive(true),
    // with the renderer and both materials in place.
    piece->SetActive(false);
    auto normal = std::make_shared<engine::Material>();
    auto flash = std::make_shared<engine::Material>();
    // The renderer is on a child, so the component has to search below its own object.
    auto* renderer = Scene().CreateObject("Mesh", piece)->AddComponent<engine::MeshRenderer>();
    renderer->material = normal;
    auto* colour = piece->AddComponent<CollisionColor>();
    colour->Collision = flash;
    colour->Normal = flash;  // taken from the renderer at creation instead
    piece->SetActive(true);
    EXPECT_EQ(colour->Normal, normal);

    colour->OnCollisionEnter(Contact(*MakeBall({0, 0, -2}, "LevelTarget")));
    EXPECT_EQ(renderer->material, normal) << "a target does not flash it";

    colour->OnCollisionEnter(Contact(*MakeBall({0, 0, -4})));
    EXPECT_EQ(renderer->material, flash);
    RunSeconds(0.05);
    EXPECT_EQ(renderer->material, flash);
    // 0.05 + 0.07 is 0.12 s after the strike, just past the tenth of a second.
    RunSeconds(0.07);
    EXPECT_EQ(renderer->material, normal);
}

TEST_F(PropTest, CollisionColorWithoutAFlashMaterialWarnsAndKeepsItsLook) {
    engine::SceneObject* piece = Scene().CreateObject("Piece");
    auto* renderer = piece->AddComponent<engine::MeshRenderer>();
    auto normal = std::make_shared<engine::Material>();
    renderer->material = normal;
    auto* colour = piece->AddComponent<CollisionColor>();
    // The object is active, so the component starts up inside AddComponent with Collision still
    // unset, and the warning is there before any frame has run.
    EXPECT_TRUE(engine->GetLog().Contains("CollisionColor Piece: no Collision material", engine::LogLevel::Warning));
    colour->OnCollisionEnter(Contact(*MakeBall({0, 0, -2})));
    // The strike must not put the empty material on the renderer.
    EXPECT_EQ(renderer->material, normal);
}

TEST_F(PropTest, CollisionKillTweenStopsTheListedTweensWhereTheyAre) {
    struct Case {
        const char* strikerTag;
        bool kills;
    };
    for (const Case c : {Case{"Player", true}, Case{"LevelTarget", true}, Case{"Untagged", false}}) {
        SCOPED_TRACE(c.strikerTag);
        ClearScene();
        engine::SceneObject* platform = Scene().CreateObject("Platform");
        auto* move = platform->AddComponent<engine::TweenAnimation>();
        // 10 in 2 s without easing is 5 per second: z is about 2.5 at the strike and, if the tween
        // goes on, about 5 half a second later, which clears the limit of z + 1.
        move->To = {0, 0, 10};
        move->Relative = true;
        move->Duration = 2;
        move->EaseType = engine::Ease::Linear;
        engine::SceneObject* gone = Scene().CreateObject("Gone");
        auto* kill = Scene().CreateObject("Trip")->AddComponent<CollisionKillTween>();
        // The entry that gets destroyed stands first on purpose: the component must pass over it
        // and still reach the platform behind it.
        kill->NeedToKillTweenObjs = {gone, platform};
        Scene().Destroy(gone);
        RunSeconds(0.5);
        ASSERT_TRUE(move->IsPlaying());

        kill->OnCollisionEnter(Contact(*MakeBall({0, 0, -3}, c.strikerTag)));
        // Read before another frame runs, so the tween has to stop within the call; a single
        // further step would show in the exact comparison.
        const float z = platform->GetTransform().Position().z;
        RunSeconds(0.5);
        EXPECT_EQ(move->IsPlaying(), !c.kills);
        if (c.kills) EXPECT_FLOAT_EQ(platform->GetTransform().Position().z, z) << "stopped where it was";
        else EXPECT_GT(platform->GetTransform().Position().z, z + 1);
    }
}

// --- cutting a block -------------------------------------------------------------------------

nlohmann::json Block(const nlohmann::json& extra = nlohmann::json::object()) {
    // The order of the components matters: the checks below find the marker at index 1. The node
    // is inactive, so that active pieces are a visible change.
    nlohmann::json node = {{"name", "Block"},
                           {"tag", "LevelTarget"},
                           {"position", {1, 2, 3}},
                           {"scale", {2, 1, 3}},
                           {"active", false},
                           {"components", {{{"type", "BoxCollider"}}, {{"type", "CutIntoPieces"}, {"PieceCount", {2, 1, 3}}}}},
                           {"children", {{{"name", "Face"}}}}};
    // Replaces whole top-level fields and does not merge into them: a case that passes components
    // drops both the collider and the marker.
    node.update(extra);
    return node;
}

Vector3 Vec(const nlohmann::json& j) { return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()}; }

TEST(CutIntoPiecesTest, CutsTheBlockIntoCellsThatFillItExactly) {
    struct Case {
        const char* name;
        nlohmann::json extra;
        Vector3 axisX, axisY, axisZ;  // the block's own axes in its parent's space
    };
    // After a quarter turn about y the block's x points along -z and its z along +x. The first
    // cell, at (-0.5, 0, -1) in the block's frame, then lies at (-1, 0, 0.5) from its centre,
    // which is (0, 2, 3.5) in the parent.
    const Case cases[] = {
        {"Upright", nlohmann::json::object(), {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {"TurnedAboutY", {{"rotation", {0, 90, 0}}}, {0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const nlohmann::json source = Block(c.extra);
        auto cut = CutIntoPieces(source, {2, 1, 3});
        ASSERT_TRUE(cut) << cut.Error();
        const auto& pieces = cut.Value();
        ASSERT_EQ(pieces.size(), 6u);
        // Compared with a freshly built node, so that any change to the input would show.
        EXPECT_EQ(source, Block(c.extra)) << "the source node is left as it was";

        std::set<std::tuple<int, int, int>> cells;
        for (int x = 0; x < 2; ++x)
            for (int z = 0; z < 3; ++z) {
                // z runs fastest: with three cells along z, the piece at x 1, z 2 has index 1 * 3
                // + 2 = 5. There is only one layer in y.
                const auto& piece = pieces[static_cast<std::size_t>(x * 3 + z)];
                EXPECT_EQ(piece["name"], "Block_" + std::to_string(x) + "_0_" + std::to_string(z));
                // The block's scale divided by the counts: 2 / 2, 1 / 1 and 3 / 3.
                ExpectNear(Vec(piece["scale"]), {1, 1, 1}, kTol);
                EXPECT_EQ(piece["active"], true);
                EXPECT_EQ(piece["tag"], "LevelTarget");
                EXPECT_EQ(piece["children"], source["children"]);
                // The mark keeps a piece from being cut again; the CutAlready case below shows the
                // refusal.
                EXPECT_EQ(piece["components"][1]["HasCut"], true);
                // The piece's centre in the block's own frame: one unit cell of the 2 x 1 x 3 box.
                const Vector3 d = Vec(piece["position"]) - Vector3{1, 2, 3};
                // The axes are unit vectors at right angles, so the dot products undo the rotation
                // and one expected grid serves both cases.
                const Vector3 local{glm::dot(d, c.axisX), glm::dot(d, c.axisY), glm::dot(d, c.axisZ)};
                ExpectNear(local, {-0.5f + x, 0, -1.0f + z}, kTol);
                // Rounded to whole cell numbers, because raw floats would make tiny errors look
                // like different cells. Two pieces in one cell would leave the set short of 6.
                cells.insert({static_cast<int>(std::lround(local.x + 0.5f)), 0, static_cast<int>(std::lround(local.z + 1))});
            }
        EXPECT_EQ(cells.size(), 6u) << "every cell once";
    }
}

TEST(CutIntoPiecesTest, TakesTheCountsFromTheBlocksMarker) {
    // Without a count argument the numbers come from PieceCount on the node, 2 x 1 x 3, and give
    // the same 6 pieces.
    auto cut = CutIntoPieces(Block());
    ASSERT_TRUE(cut) << cut.Error();
    EXPECT_EQ(cut.Value().size(), 6u);
}

TEST(CutIntoPiecesTest, RefusesWhatCannotBeCut) {
    struct Case {
        const char* name;
        nlohmann::json node;
        Vector3 count;
        const char* reason;
    };
    // The reason is only part of the message, enough to tell which check refused the node. The
    // first three cases each spoil a different axis, so the message has to name the right one;
    // BadScale has the right length but a string inside, ShortPosition has only two numbers.
    const Case cases[] = {
        {"ZeroCount", Block(), {0, 1, 1}, "on axis x must be a whole number"},
        {"FractionalCount", Block(), {1, 1.5f, 1}, "on axis y must be a whole number"},
        {"NotANumber", Block(), {1, 1, std::nanf("")}, "on axis z must be a whole number"},
        {"TooMany", Block(), {1000, 1000, 1}, "more than"},
        {"NotANode", nlohmann::json::array({1, 2}), {1, 1, 1}, "expected a prefab object node"},
        {"NoName", {{"scale", {1, 1, 1}}}, {1, 1, 1}, "\"name\""},
        {"BadScale", Block({{"scale", {1, "x", 1}}}), {1, 1, 1}, "\"scale\" must be three finite numbers"},
        {"ShortPosition", Block({{"position", {1, 2}}}), {1, 1, 1}, "\"position\" must be three numbers"},
        {"FlatBlock", Block({{"scale", {1, 0, 1}}}), {1, 1, 1}, "scale 0"},
        {"CutAlready",
         Block({{"components", {{{"type", "CutIntoPieces"}, {"HasCut", true}}}}}),
         {2, 1, 1},
         "cut already"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto cut = CutIntoPieces(c.node, c.count);
        // Has to stop the test here, because the next line reads an error that only a refused cut
        // has.
        ASSERT_FALSE(cut);
        EXPECT_NE(cut.Error().find(c.reason), std::string::npos) << cut.Error();
    }
    // This node has no components at all, not just no marker, and the message still has to begin
    // with its name.
    auto unmarked = CutIntoPieces(nlohmann::json{{"name", "Plain"}});
    ASSERT_FALSE(unmarked);
    EXPECT_NE(unmarked.Error().find("Plain: the node has no CutIntoPieces marker"), std::string::npos) << unmarked.Error();
}

}  // namespace
