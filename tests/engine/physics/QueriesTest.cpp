#include "tests/engine/physics/PhysicsTestSupport.h"

namespace physics_test {
namespace {

class QueriesTest : public PhysicsTest {
protected:
    // For a table of cases: each in a world of its own.
    void FreshWorld() {
        engine = std::make_unique<engine::Engine>(engine::EngineOptions{});
        engine->GetLog().SetSink({});
    }
};

TEST_F(QueriesTest, SphereCastReportsDistanceToContactAndTheFaceNormal) {
    auto* target = Box("Target", {0, 0.5f, 3}, {1, 1, 1});
    const auto hit = Physics().SphereCast({0, 0.5f, 0}, 0.49f, {0, 0, 1}, 20);
    ASSERT_TRUE(hit);
    // Near face at z = 2.5: the centre stops 0.49 before it.
    EXPECT_NEAR(hit->distance, 3 - 0.5f - 0.49f, 0.005f);
    EXPECT_NEAR(hit->point.z, 2.5f, 0.005f);
    EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);
    EXPECT_EQ(hit->collider, target->GetComponent<engine::Collider>());
    // The target has no Rigidbody, so the hit has no body and Object() falls back to the
    // collider's own object.
    EXPECT_EQ(hit->rigidbody, nullptr);
    EXPECT_EQ(hit->Object(), target);
    // Contact centre = point + normal * r, the convention the trajectory code builds on.
    const Vector3 centre = hit->point + hit->normal * 0.49f;
    // The cast starts at z = 0 along +z, so the centre's z equals the distance travelled, about
    // 2.01.
    EXPECT_NEAR(centre.z, hit->distance, 0.005f);

    EXPECT_FALSE(Physics().SphereCast({0, 0.5f, 0}, 0.49f, {0, 0, 1}, 1.5f));  // too short
    EXPECT_FALSE(Physics().SphereCast({0, 0.5f, 0}, 0.49f, {0, 0, -1}, 20));   // other way
}

TEST_F(QueriesTest, CastsHitOrIgnoreTriggersAsAsked) {
    auto* zone = Box("Zone", {0, 0.5f, 2}, {2, 2, 0.5f});
    zone->GetComponent<engine::BoxCollider>()->SetIsTrigger(true);
    auto* wall = Box("Wall", {0, 0.5f, 5}, {4, 4, 1});
    struct Case {
        bool hitTriggers;
        engine::SceneObject* expected;
    };
    // The zone's front face is at z = 1.75 and the wall's at 4.5. With triggers included the
    // nearer zone wins; without them the cast must pass through it and reach the wall.
    for (const Case c : {Case{true, zone}, Case{false, wall}}) {
        const auto sphere = Physics().SphereCast({0, 0.5f, 0}, 0.49f, {0, 0, 1}, 20, engine::PhysicsWorld::kAllLayers, c.hitTriggers);
        ASSERT_TRUE(sphere);
        EXPECT_EQ(sphere->Object(), c.expected) << c.hitTriggers;
        const auto ray = Physics().Raycast({0, 0.5f, 0}, {0, 0, 1}, 20, engine::PhysicsWorld::kAllLayers, c.hitTriggers);
        ASSERT_TRUE(ray);
        EXPECT_EQ(ray->Object(), c.expected) << c.hitTriggers;
    }
}

TEST_F(QueriesTest, LayerMaskFiltersCastsAndOverlaps) {
    auto* near = Box("Near", {0, 0, 2}, {1, 1, 1});
    near->SetLayer(9);
    auto* far = Box("Far", {0, 0, 5}, {1, 1, 1});
    far->SetLayer(13);
    // A mask has one bit per layer: layer n is matched by 1 << n, not by n itself.
    const unsigned only13 = 1u << 13, both = only13 | (1u << 9);
    EXPECT_EQ(Physics().SphereCast({0, 0, 0}, 0.49f, {0, 0, 1}, 20, both)->Object(), near);
    EXPECT_EQ(Physics().SphereCast({0, 0, 0}, 0.49f, {0, 0, 1}, 20, only13)->Object(), far);
    EXPECT_FALSE(Physics().SphereCast({0, 0, 0}, 0.49f, {0, 0, 1}, 20, 1u << 3));
    EXPECT_EQ(Physics().Raycast({0, 0, 0}, {0, 0, 1}, 20, only13)->Object(), far);

    // This sphere spans z from 1.5 to 5.5 and reaches both boxes, which fill 1.5 to 2.5 and 4.5 to
    // 5.5. The last query, with radius 0.5, spans 3 to 4 and fits in the gap between them.
    const auto all = Physics().OverlapSphere({0, 0, 3.5f}, 2.0f);
    EXPECT_EQ(all.size(), 2u);
    const auto some = Physics().OverlapSphere({0, 0, 3.5f}, 2.0f, only13);
    ASSERT_EQ(some.size(), 1u);
    EXPECT_EQ(&some[0]->GetObject(), far);
    EXPECT_TRUE(Physics().OverlapSphere({0, 0, 3.5f}, 0.5f).empty());
}

TEST_F(QueriesTest, CastHitsTheChildColliderOfACompoundAndNamesItsBody) {
    auto* root = Scene().CreateObject("Root");
    root->GetTransform().SetPosition({0, 0, 4});
    auto* rb = root->AddComponent<engine::Rigidbody>();
    rb->SetUseGravity(false);
    auto* left = Scene().CreateObject("Left", root);
    left->GetTransform().SetLocalPosition({-2, 0, 0});
    left->AddComponent<engine::BoxCollider>();
    auto* right = Scene().CreateObject("Right", root);
    right->GetTransform().SetLocalPosition({2, 0, 0});
    right->AddComponent<engine::SphereCollider>();
    // The children sit at world x = -2 and 2, z = 4, so each cast lines up with just one of them.
    for (auto [x, expected] : {std::pair{-2.0f, left}, std::pair{2.0f, right}}) {
        const auto hit = Physics().SphereCast({x, 0, 0}, 0.2f, {0, 0, 1}, 20);
        ASSERT_TRUE(hit);
        EXPECT_EQ(&hit->collider->GetObject(), expected);
        EXPECT_EQ(hit->rigidbody, rb);
        // With a body present, Object() names the body's object, not the child that was struck;
        // the child is reached through collider.
        EXPECT_EQ(hit->Object(), root);
    }
}

TEST_F(QueriesTest, BodiesCreatedThisFrameAreCastAgainstAtOnce) {
    // No frame runs between creation and the cast, so a new dynamic body must be visible to
    // queries before its first step.
    Box("Fresh", {0, 0, 3}, {1, 1, 1}, true);
    EXPECT_TRUE(Physics().SphereCast({0, 0, 0}, 0.49f, {0, 0, 1}, 10));
}

// Two boxes in the very same place are hit at the very same distance: the cast names the one
// that entered the world first, whatever order Bullet's broadphase holds them in. Taking one
// out and putting it back (a layer change does that, keeping its id) moves it to the end of
// the broadphase.
TEST_F(QueriesTest, CastsAmongExactTiesNameTheFirstObjectWhateverTheBroadphaseOrder) {
    enum class Reentered { None, First, Second };
    for (const Reentered reentered : {Reentered::None, Reentered::First, Reentered::Second}) {
        SCOPED_TRACE(static_cast<int>(reentered));
        FreshWorld();
        engine::SceneObject* first = Box("First", {0, 0.5f, 3}, {1, 1, 1});
        engine::SceneObject* second = Box("Second", {0, 0.5f, 3}, {1, 1, 1});
        Steps(1);
        if (reentered != Reentered::None) {
            (reentered == Reentered::First ? first : second)->SetLayer(4);
            Steps(1);
        }
        const auto sphere = Physics().SphereCast({0, 0.5f, 0}, 0.49f, {0, 0, 1}, 20);
        const auto ray = Physics().Raycast({0, 0.5f, 0}, {0, 0, 1}, 20);
        ASSERT_TRUE(sphere && ray);
        EXPECT_EQ(sphere->Object(), first);
        EXPECT_EQ(ray->Object(), first);
        EXPECT_NEAR(sphere->distance, 3 - 0.5f - 0.49f, 0.005f);
        EXPECT_NEAR(ray->distance, 2.5f, 1e-4f);
    }
}

// The step skips the bounds of what stands still; whatever the engine moves itself (a static
// collider, a sleeping body put somewhere else, a kinematic body, a part of a compound body) is
// found where it is now and no longer where it was, at once and after it has stood still for
// a while.
TEST_F(QueriesTest, ObjectsMovedByHandAreCastAgainstWhereTheyAre) {
    enum class Kind { Static, SleepingBody, KinematicBody, CompoundPart };
    for (const Kind kind : {Kind::Static, Kind::SleepingBody, Kind::KinematicBody, Kind::CompoundPart}) {
        SCOPED_TRACE(static_cast<int>(kind));
        FreshWorld();
        Floor();
        engine::SceneObject* moved = nullptr;
        if (kind == Kind::CompoundPart) {
            auto* root = Scene().CreateObject("Root");
            root->GetTransform().SetPosition({0, 0.5f, 3});
            root->AddComponent<engine::Rigidbody>();
            root->AddComponent<engine::BoxCollider>();
            moved = Scene().CreateObject("Part", root);
            moved->AddComponent<engine::BoxCollider>();
            moved->GetTransform().SetLocalPosition({0, 0, 0.5f});
        } else {
            moved = Box("Moved", {0, 0.5f, 3}, {1, 1, 1}, kind != Kind::Static);
        }
        engine::Rigidbody* body = moved->GetComponentInParent<engine::Rigidbody>();
        if (kind == Kind::KinematicBody) body->SetIsKinematic(true);
        if (body && kind != Kind::KinematicBody) body->Sleep();
        Steps(10);  // everything stands still: nothing is refreshed any more

        if (kind == Kind::CompoundPart)
            moved->GetTransform().SetLocalPosition({6, 0, 0.5f});  // the body stays, the part goes
        else
            moved->GetTransform().SetPosition({6, 0.5f, 3});
        Steps(1);
        const auto castAt = [&](float x) { return Physics().SphereCast({x, 0.5f, 0}, 0.3f, {0, 0, 1}, 20, 1u << 0); };
        for (int later : {0, 10}) {
            Steps(later);
            const auto there = castAt(6);
            EXPECT_TRUE(there && &there->collider->GetObject() == moved) << later;
            const auto before = castAt(0);
            if (kind == Kind::CompoundPart) {
                // The body's own box is still there.
                EXPECT_TRUE(before && &before->collider->GetObject() != moved) << later;
            } else {
                EXPECT_FALSE(before) << later;
            }
        }
        if (body && kind != Kind::KinematicBody) EXPECT_TRUE(body->IsSleeping());
    }
}

TEST_F(QueriesTest, BadCastArgumentsAnswerNothing) {
    Box("Target", {0, 0, 3}, {1, 1, 1});
    const float nan = std::nanf("");
    // In turn: a NaN origin, a negative radius, a zero direction, a zero length, a NaN in a ray's
    // direction and a NaN overlap radius. The box at z = 3 lies in the path, so an empty answer
    // comes from the argument and not from an empty scene.
    EXPECT_FALSE(Physics().SphereCast({nan, 0, 0}, 0.49f, {0, 0, 1}, 10));
    EXPECT_FALSE(Physics().SphereCast({0, 0, 0}, -1, {0, 0, 1}, 10));
    EXPECT_FALSE(Physics().SphereCast({0, 0, 0}, 0.49f, {0, 0, 0}, 10));
    EXPECT_FALSE(Physics().SphereCast({0, 0, 0}, 0.49f, {0, 0, 1}, 0));
    EXPECT_FALSE(Physics().Raycast({0, 0, 0}, {0, nan, 1}, 10));
    EXPECT_TRUE(Physics().OverlapSphere({0, 0, 3}, nan).empty());
    // Non-finite input must also leave an error in the log, since an empty result alone looks like
    // an ordinary miss.
    EXPECT_TRUE(engine->GetLog().Contains("non-finite", engine::LogLevel::Error));
    // An endless cast is clamped, not refused.
    EXPECT_TRUE(Physics().SphereCast({0, 0, 0}, 0.49f, {0, 0, 1}, INFINITY));
}

}  // namespace
}  // namespace physics_test
