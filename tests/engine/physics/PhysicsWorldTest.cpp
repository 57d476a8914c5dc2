#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CylinderCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/scene/Prefab.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

#include <cstring>

namespace physics_test {
namespace {

class PhysicsWorldTest : public PhysicsTest {
protected:
    // Parsing is expected to succeed even when a field value is bad. Such values are refused by
    // Instantiate, whose result goes back to the caller unchanged, so a test can inspect the
    // error.
    engine::Result<engine::SceneObject*> Load(const std::string& json) {
        auto prefab = engine::Prefab::Parse(json, "Prefabs/Test/Stack");
        EXPECT_TRUE(prefab) << prefab.Error();
        return prefab.Value().Instantiate(Scene());
    }
};

TEST_F(PhysicsWorldTest, DefaultsAreEngineLike) {
    EXPECT_EQ(Physics().Gravity(), Vector3(0, -9.81f, 0));
    EXPECT_EQ(Physics().CollisionMask(0), engine::PhysicsWorld::kAllLayers);
    // The frame loop steps the world in fixed steps of 0.02 s: one second is 50 steps.
    RunSeconds(1);
    EXPECT_EQ(Physics().StepCount(), 50u);
}

TEST_F(PhysicsWorldTest, PrefabBuildsBodiesFromItsFields) {
    auto root = Load(R"({"name": "Crate", "position": [0, 3, 0],
        "components": [{"type": "Rigidbody", "Mass": 4, "Drag": 0.1, "IsKinematic": false, "Velocity": [1, 0, 0]},
                       {"type": "BoxCollider", "Size": [1, 2, 1], "Center": [0, 0.5, 0], "Friction": 0.2}],
        "children": [{"name": "Cap", "position": [0, 1, 0],
                      "components": [{"type": "CapsuleCollider", "Radius": 0.3, "Height": 1.2, "Direction": 0},
                                     {"type": "SphereCollider", "Radius": 0.4, "IsTrigger": true}]}]})");
    ASSERT_TRUE(root) << root.Error();
    auto* rb = Body(root.Value());
    ASSERT_TRUE(rb);
    EXPECT_EQ(rb->Mass(), 4);
    EXPECT_FLOAT_EQ(rb->Drag(), 0.1f);
    EXPECT_EQ(rb->Velocity(), Vector3(1, 0, 0));
    EXPECT_EQ(Physics().BodyCount(), 1u);
    // Box, capsule and sphere count one each. The box and the capsule on the child are solid and
    // share the root's body, while the trigger sphere gets a physics object of its own, hence
    // three colliders but two objects.
    EXPECT_EQ(Physics().ColliderCount(), 3u);
    EXPECT_EQ(Physics().ObjectCount(), 2u);  // the compound body and the trigger
    auto* cap = root.Value()->Find("Cap");
    // Cap has no Rigidbody, so its collider reports the one on its parent, even though it is a
    // trigger.
    EXPECT_EQ(cap->GetComponent<engine::SphereCollider>()->AttachedRigidbody(), rb);
}

TEST_F(PhysicsWorldTest, PrefabWithBadPhysicsFieldsIsRejectedWithFileAndField) {
    struct Case {
        const char* component;
        const char* field;
    };
    // Each case breaks one field. 1e39 is a valid JSON number but exceeds the float maximum of
    // about 3.4e38, so it cannot be stored as a finite float. The four mesh points all have z = 0
    // and so enclose no volume.
    const Case cases[] = {
        {R"({"type": "BoxCollider", "Size": [1, 0, 1]})", "Size"},
        {R"({"type": "BoxCollider", "Size": [1, -2, 1]})", "Size"},
        {R"({"type": "SphereCollider", "Radius": 0})", "Radius"},
        {R"({"type": "CapsuleCollider", "Height": -1})", "Height"},
        {R"({"type": "CylinderCollider", "Direction": 3})", "Direction"},
        {R"({"type": "MeshCollider", "Points": [[0, 0, 0], [1, 0, 0], [0, 1, 0], [1, 1, 0]]})", "Points"},
        {R"({"type": "Rigidbody", "Mass": 0})", "Mass"},
        {R"({"type": "Rigidbody", "Mass": 1e39})", "Mass"},
        {R"({"type": "Rigidbody", "Velocity": [1e39, 0, 0]})", "Velocity"},
        {R"({"type": "Rigidbody", "Drag": -1})", "Drag"},
        {R"({"type": "BoxCollider", "Bounciness": 2})", "Bounciness"},
    };
    for (const Case& c : cases) {
        // The component is the sole element of the array, which is why the expected error path
        // below has index 0, as in /components/0/Size.
        auto root = Load(std::string(R"({"name": "Bad", "components": [)") + c.component + "]}");
        ASSERT_FALSE(root) << c.component;
        EXPECT_NE(root.Error().find("Prefabs/Test/Stack"), std::string::npos) << root.Error();
        EXPECT_NE(root.Error().find(std::string("/components/0/") + c.field), std::string::npos) << root.Error();
    }
    // A refused prefab must leave nothing behind: after all the cases no scene object, body or
    // physics object may remain from a partly built one.
    EXPECT_EQ(Scene().ObjectCount(), 0u);
    EXPECT_EQ(Physics().BodyCount(), 0u);
    EXPECT_EQ(Physics().ObjectCount(), 0u);
}

TEST_F(PhysicsWorldTest, PhysicsComponentsAreRegisteredForPrefabs) {
    for (const char* name : {"Rigidbody", "BoxCollider", "SphereCollider", "CapsuleCollider", "CylinderCollider", "MeshCollider"})
        EXPECT_TRUE(engine->GetRegistry().Find(name)) << name;
}

TEST_F(PhysicsWorldTest, ConvexMeshAndCylinderRestOnTheFloorAtTheirSize) {
    Floor();
    auto* tetra = Scene().CreateObject("Tetra");
    tetra->GetTransform().SetPosition({-3, 2, 0});
    // The base lies at local y = 0, so the resting origin is at floor height. The cylinder is
    // centred on its origin, so with height 1 it rests at y = 0.5.
    tetra->AddComponent<engine::MeshCollider>()->SetPoints({{-1, 0, -1}, {1, 0, -1}, {0, 0, 1}, {0, 1.5f, 0}});
    tetra->AddComponent<engine::Rigidbody>();
    auto* can = Scene().CreateObject("Can");
    can->GetTransform().SetPosition({3, 2, 0});
    can->AddComponent<engine::CylinderCollider>()->SetHeight(1.0f);
    can->AddComponent<engine::Rigidbody>();
    // 150 steps of 0.02 s are 3 s. Free fall from 2 units takes about 0.64 s, which leaves the
    // rest for settling.
    Steps(150);
    EXPECT_NEAR(tetra->GetTransform().Position().y, 0.0f, 0.05f);
    EXPECT_NEAR(can->GetTransform().Position().y, 0.5f, 0.05f);
}

// A ball of the default size at rest at the origin, added to `bodies`.
engine::Rigidbody* AddBall(engine::Scene& scene, std::vector<engine::SceneObject*>& bodies) {
    auto* ball = scene.CreateObject("Ball");
    ball->GetTransform().SetPosition({0, 0.5f, 0});
    ball->AddComponent<engine::SphereCollider>();
    bodies.push_back(ball);
    return ball->AddComponent<engine::Rigidbody>();
}

// Position and rotation of each body, seven floats a body, to compare bit for bit.
std::vector<float> Poses(const std::vector<engine::SceneObject*>& bodies) {
    std::vector<float> out;
    for (auto* b : bodies) {
        const auto p = b->GetTransform().Position();
        const auto q = b->GetTransform().Rotation();
        out.insert(out.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
    }
    return out;
}

// A tower of boxes knocked by a ball: every pose, bit for bit, twice.
std::vector<float> RunTower() {
    engine::Engine e;
    e.GetLog().SetSink({});
    auto& scene = e.GetScene();
    auto* floor = scene.CreateObject("Floor");
    floor->GetTransform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<engine::BoxCollider>()->SetSize({40, 1, 40});
    std::vector<engine::SceneObject*> boxes;
    for (int i = 0; i < 12; ++i) {
        auto* b = scene.CreateObject("Box");
        b->GetTransform().SetPosition({(i % 3) * 1.01f - 1, 0.5f + (i / 3) * 1.0f, 5});
        b->AddComponent<engine::BoxCollider>();
        b->AddComponent<engine::Rigidbody>();
        boxes.push_back(b);
    }
    engine::Rigidbody* rb = AddBall(scene, boxes);
    for (int f = 0; f < 30; ++f) e.RunFrame(1.0 / 60);
    rb->AddForce({0.3f, 0, 24}, engine::ForceMode::Impulse);
    for (int f = 0; f < 180; ++f) e.RunFrame(1.0 / 60);
    return Poses(boxes);
}

TEST(PhysicsDeterminismTest, SameInputsGiveBitIdenticalTrajectories) {
    const auto a = RunTower();
    const auto b = RunTower();
    ASSERT_EQ(a.size(), b.size());
    // Comparing bytes is stricter than comparing floats: 0 and -0 would count as different. The
    // size assertion above keeps the read within both arrays.
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
    // And the ball did knock the tower about.
    bool moved = false;
    // Thirteen objects of seven floats make 91, so i stops at 77, the twelfth box. A box counts as
    // moved if its z passed 5.3 from a start of 5, or its centre sank below 0.4, under the 0.5 of
    // a box resting flat.
    for (std::size_t i = 0; i + 7 <= a.size() - 7; i += 7) moved = moved || a[i + 2] > 5.3f || a[i + 1] < 0.4f;
    EXPECT_TRUE(moved);
}

// What a scene does must not depend on what else is, or was, in the world: a tower knocked by
// a ball (and the order its contacts are reported in) comes out bit for bit the same in a fresh
// world and after other scenes far away were played, thinned out, or are still tumbling while it
// plays. In plain Bullet the solver's contact order, the bodies' integration order, the order of
// a pair's two bodies and how long a parted pair lingers (and keeps two bodies in one island)
// all follow the world's history.
TEST(PhysicsDeterminismTest, BodiesElsewhereDoNotChangeAScene) {
    struct Probe : engine::Component {
        using Component::Component;
        std::string* log = nullptr;
        void OnCollisionEnter(const engine::Collision& c) override { *log += GetObject().Name() + ">" + c.object->Name() + " "; }
    };
    // A heap of boxes dropped onto a floor of its own at x, stepped `frames` frames.
    const auto heap = [](engine::Engine& e, float x, int count, std::vector<engine::SceneObject*>* made) {
        auto& scene = e.GetScene();
        auto* floor = scene.CreateObject("ElsewhereFloor");
        floor->GetTransform().SetPosition({x, -0.5f, 0});
        floor->AddComponent<engine::BoxCollider>()->SetSize({20, 1, 20});
        for (int i = 0; i < count; ++i) {
            auto* b = scene.CreateObject("Elsewhere");
            b->GetTransform().SetPosition({x + (i % 4) * 0.7f - 1, 1.0f + i * 0.6f, (i % 3) * 0.5f});
            b->AddComponent<engine::BoxCollider>();
            b->AddComponent<engine::Rigidbody>();
            if (made) made->push_back(b);
        }
    };
    struct Outcome {
        std::vector<float> poses;
        std::string enters;
    };
    // `before` runs in the fresh world, `during` every frame while the tower plays.
    const auto play = [](const std::function<void(engine::Engine&)>& before,
                         const std::function<void(engine::Engine&, int)>& during) {
        engine::Engine e;
        e.GetLog().SetSink({});
        before(e);
        Outcome out;
        auto& scene = e.GetScene();
        auto* floor = scene.CreateObject("Floor");
        floor->GetTransform().SetPosition({0, -0.5f, 0});
        floor->AddComponent<engine::BoxCollider>()->SetSize({40, 1, 40});
        std::vector<engine::SceneObject*> bodies;
        for (int i = 0; i < 12; ++i) {
            auto* b = scene.CreateObject("Box" + std::to_string(i));
            b->GetTransform().SetPosition({(i % 3) * 1.01f - 1, 0.5f + (i / 3) * 1.0f, 5});
            b->AddComponent<engine::BoxCollider>();
            b->AddComponent<engine::Rigidbody>();
            b->AddComponent<Probe>()->log = &out.enters;
            bodies.push_back(b);
        }
        engine::Rigidbody* rb = AddBall(scene, bodies);
        for (int f = 0; f < 210; ++f) {
            if (f == 30) rb->AddForce({0.3f, 0, 24}, engine::ForceMode::Impulse);
            during(e, f);
            e.RunFrame(1.0 / 60);
        }
        out.poses = Poses(bodies);
        return out;
    };
    const auto nothing = [](engine::Engine&) {};
    const auto still = [](engine::Engine&, int) {};
    const Outcome fresh = play(nothing, still);
    ASSERT_NE(fresh.enters.find("Box"), std::string::npos) << "the ball knocked the tower";

    struct History {
        const char* what;
        std::function<void(engine::Engine&)> before;
        std::function<void(engine::Engine&, int)> during;
    };
    const History histories[] = {
        {"a scene played before, every other body of it removed",
         [&](engine::Engine& e) {
             std::vector<engine::SceneObject*> made;
             heap(e, 60, 40, &made);
             for (int f = 0; f < 120; ++f) e.RunFrame(1.0 / 60);
             for (std::size_t i = 0; i < made.size(); i += 2) e.GetScene().Destroy(made[i]);
             e.RunFrame(1.0 / 60);
         },
         still},
        {"bodies still tumbling elsewhere, more dropped in while the tower plays",
         [&](engine::Engine& e) { heap(e, -60, 30, nullptr); },
         [&](engine::Engine& e, int f) {
             if (f % 20 == 0) heap(e, -60 - static_cast<float>(f), 3, nullptr);
         }},
    };
    for (const History& h : histories) {
        SCOPED_TRACE(h.what);
        const Outcome other = play(h.before, h.during);
        EXPECT_EQ(other.enters, fresh.enters);
        ASSERT_EQ(other.poses.size(), fresh.poses.size());
        EXPECT_EQ(std::memcmp(other.poses.data(), fresh.poses.data(), fresh.poses.size() * sizeof(float)), 0);
    }
}

// A ball put back at its start and shot again plays as a fresh ball shot the same way: its last
// roll leaves nothing in it (Bullet keeps the world inertia of the old rotation when a body is
// moved, so the same shot turned the ball a few ulps differently and a level came out
// otherwise), whether or not bodies came and went meanwhile.
TEST(PhysicsDeterminismTest, ABallPutBackAtItsStartPlaysAsAFreshOne) {
    const auto play = [](bool rolled, bool churn) {
        engine::Engine e;
        e.GetLog().SetSink({});
        auto& scene = e.GetScene();
        std::vector<engine::SceneObject*> others;
        if (churn)
            for (int i = 0; i < 24; ++i) {
                auto* b = scene.CreateObject("Other");
                b->GetTransform().SetPosition({(i % 2 ? 1.0f : -1.0f) * (3.0f + (i / 2 % 4) * 1.5f), 0.5f, 2.0f + (i / 8) * 3.0f});
                b->AddComponent<engine::BoxCollider>();
                b->AddComponent<engine::Rigidbody>();
                others.push_back(b);
            }
        auto* floor = scene.CreateObject("Floor");
        floor->GetTransform().SetPosition({0, -0.5f, 0});
        floor->AddComponent<engine::BoxCollider>()->SetSize({100, 1, 100});
        // Two bricks one on the other, at rest until hit, ahead of the ball.
        std::vector<engine::SceneObject*> bodies;
        for (float y : {0.25f, 0.75f}) {
            auto* b = scene.CreateObject("Brick");
            b->GetTransform().SetPosition({0, y, 6});
            b->GetTransform().SetLocalScale({1, 0.5f, 0.5f});
            b->AddComponent<engine::BoxCollider>();
            b->AddComponent<engine::Rigidbody>()->Sleep();
            bodies.push_back(b);
        }
        engine::Rigidbody* rb = AddBall(scene, bodies);
        if (rolled) {
            // A roll away for 90 frames (1.5 s: whole fixed steps), then back to the start at rest.
            rb->AddForce({3, 0, -2}, engine::ForceMode::Impulse);
            for (int f = 0; f < 90; ++f) e.RunFrame(1.0 / 60);
            for (std::size_t i = 0; i < others.size(); i += 2) scene.Destroy(others[i]);
            rb->SetVelocity({0, 0, 0});
            rb->SetAngularVelocity({0, 0, 0});
            rb->SetPosition({0, 0.5f, 0});
            rb->SetRotation({1, 0, 0, 0});
        }
        e.RunFrame(1.0 / 60);
        rb->AddForce({0.2f, 0, 30}, engine::ForceMode::Impulse);
        for (int f = 0; f < 60; ++f) e.RunFrame(1.0 / 60);
        return Poses(bodies);
    };
    const std::vector<float> fresh = play(false, false);
    ASSERT_NE(fresh[2], 6.0f) << "the ball knocked the bricks";
    for (bool churn : {false, true}) {
        SCOPED_TRACE(churn ? "bodies came and went meanwhile" : "nothing else in the world");
        const std::vector<float> again = play(true, churn);
        ASSERT_EQ(again.size(), fresh.size());
        EXPECT_EQ(std::memcmp(again.data(), fresh.data(), fresh.size() * sizeof(float)), 0);
    }
}

TEST_F(PhysicsWorldTest, CallbackThatDeactivatesItsOwnObjectIsSafe) {
    struct Vanish : engine::Component {
        using Component::Component;
        int hits = 0;
        void OnCollisionEnter(const engine::Collision& c) override {
            ++hits;
            c.object->SetActive(false);  // the other one goes, mid-dispatch
            GetObject().SetActive(false);
        }
    };
    Floor();
    // The ball starts 0.1 above the floor and falls that far in about 0.14 s, some seven steps, so
    // ten are enough for contact.
    auto* ball = Ball("Ball", {0, 0.6f, 0});
    auto* v = ball->AddComponent<Vanish>();
    Steps(10);
    // Deactivated objects still exist, so the counter can be read. One hit and no physics objects
    // show that both left the world after a single callback.
    EXPECT_EQ(v->hits, 1);
    EXPECT_EQ(Physics().ObjectCount(), 0u);
    EXPECT_EQ(engine->GetLog().Count(engine::LogLevel::Error), 0u);
}

}  // namespace
}  // namespace physics_test
