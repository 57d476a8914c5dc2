// Joints: hinge limits, cone-twist chains and ragdolls that stay joined, kinematic <-> dynamic
// switches and internal rebuilds, removal of either side, collisions within the pair, prefab
// fields and errors, determinism.

#include "engine/physics/Joint.h"
#include "engine/scene/Prefab.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace physics_test {
namespace {

using engine::ConeTwistJoint;
using engine::FixedJoint;
using engine::HingeJoint;
using engine::Joint;

// atan2 answers in radians, while the joint limits and Angle() are in degrees.
constexpr float kRadToDeg = 180.0f / engine::math::kPi;

// Builds pairs of boxes and joins them. The tests then judge a joint mostly by Gap and by the
// number of joints the physics holds.
class JointTest : public PhysicsTest {
protected:
    // A box with a body of its own. The position is in world space even under a parent, and the
    // collider is added before the body.
    engine::SceneObject* Block(const std::string& name, const Vector3& at, const Vector3& size, bool kinematic = false,
                               engine::SceneObject* parent = nullptr) {
        auto* o = Scene().CreateObject(name, parent);
        o->GetTransform().SetPosition(at);
        o->AddComponent<engine::BoxCollider>()->SetSize(size);
        o->AddComponent<engine::Rigidbody>()->SetIsKinematic(kinematic);
        return o;
    }
    // Puts the joint on o and connects it to the body of to, which must have one already. Anchor
    // is in o's own frame. The fields are filled in after AddComponent, so the joint must not be
    // judged until a step runs; callers change further fields, such as limits, in that same
    // window.
    template <typename J>
    J* Join(engine::SceneObject* o, engine::SceneObject* to, const Vector3& anchor, const Vector3& axis = {1, 0, 0}) {
        auto* j = o->AddComponent<J>();
        j->ConnectedBody = Body(to);
        j->Anchor = anchor;
        j->Axis = axis;
        return j;
    }
    // Parses and instantiates in one go. A parse error is passed on as a failed result, so a test
    // sees bad JSON and a bad field in the same way and needs to check only one result.
    engine::Result<engine::SceneObject*> Load(const std::string& json) {
        auto prefab = engine::Prefab::Parse(json, "Prefabs/Test/Figure");
        if (!prefab) return engine::Result<engine::SceneObject*>::Fail(prefab.Error());
        return prefab->Instantiate(Scene());
    }
    // Distance between the joint's anchor as carried by its own body and as carried by the
    // connected one. It is 0 while the joint holds perfectly and grows as the bodies are pulled
    // apart.
    static float Gap(const Joint& j) { return glm::length(j.WorldAnchor() - j.ConnectedWorldAnchor()); }
};

// A figure of nine boxes: pelvis, torso, head, upper and lower arms, thighs. Every body is
// kinematic until the figure goes limp.
const char* kRagdoll = R"({"name": "Figure", "position": [0, 0, 0], "children": [
  {"name": "Pelvis", "position": [0, 1.0, 0], "components": [
    {"type": "Rigidbody", "Mass": 3, "IsKinematic": true}, {"type": "BoxCollider", "Size": [0.4, 0.25, 0.25]}]},
  {"name": "Torso", "position": [0, 1.4, 0], "components": [
    {"type": "Rigidbody", "Mass": 4, "IsKinematic": true}, {"type": "BoxCollider", "Size": [0.45, 0.45, 0.25]},
    {"type": "ConeTwistJoint", "ConnectedBody": "Pelvis", "Anchor": [0, -0.25, 0], "Axis": [0, 1, 0],
     "SwingSpan1": 30, "SwingSpan2": 30, "TwistSpan": 20}]},
  {"name": "Head", "position": [0, 1.8, 0], "components": [
    {"type": "Rigidbody", "Mass": 1, "IsKinematic": true}, {"type": "SphereCollider", "Radius": 0.14},
    {"type": "ConeTwistJoint", "ConnectedBody": "Torso", "Anchor": [0, -0.17, 0], "Axis": [0, 1, 0],
     "SwingSpan1": 40, "SwingSpan2": 40, "TwistSpan": 30}]},
  {"name": "UpperArmL", "position": [-0.4, 1.5, 0], "components": [
    {"type": "Rigidbody", "Mass": 0.8, "IsKinematic": true}, {"type": "BoxCollider", "Size": [0.3, 0.12, 0.12]},
    {"type": "ConeTwistJoint", "ConnectedBody": "Torso", "Anchor": [0.17, 0, 0], "Axis": [1, 0, 0],
     "SwingSpan1": 70, "SwingSpan2": 70, "TwistSpan": 20}]},
  {"name": "LowerArmL", "position": [-0.72, 1.5, 0], "components": [
    {"type": "Rigidbody", "Mass": 0.6, "IsKinematic": true}, {"type": "BoxCollider", "Size": [0.3, 0.1, 0.1]},
    {"type": "HingeJoint", "ConnectedBody": "UpperArmL", "Anchor": [0.16, 0, 0], "Axis": [0, 1, 0],
     "LowLimit": -90, "HighLimit": 0}]},
  {"name": "UpperArmR", "position": [0.4, 1.5, 0], "components": [
    {"type": "Rigidbody", "Mass": 0.8, "IsKinematic": true}, {"type": "BoxCollider", "Size": [0.3, 0.12, 0.12]},
    {"type": "ConeTwistJoint", "ConnectedBody": "Torso", "Anchor": [-0.17, 0, 0], "Axis": [-1, 0, 0],
     "SwingSpan1": 70, "SwingSpan2": 70, "TwistSpan": 20}]},
  {"name": "LowerArmR", "position": [0.72, 1.5, 0], "components": [
    {"type": "Rigidbody", "Mass": 0.6, "IsKinematic": true}, {"type": "BoxCollider", "Size": [0.3, 0.1, 0.1]},
    {"type": "HingeJoint", "ConnectedBody": "UpperArmR", "Anchor": [-0.16, 0, 0], "Axis": [0, 1, 0],
     "LowLimit": 0, "HighLimit": 90}]},
  {"name": "ThighL", "position": [-0.12, 0.6, 0], "components": [
    {"type": "Rigidbody", "Mass": 1.5, "IsKinematic": true}, {"type": "BoxCollider", "Size": [0.15, 0.5, 0.15]},
    {"type": "ConeTwistJoint", "ConnectedBody": "Pelvis", "Anchor": [0, 0.27, 0], "Axis": [0, 1, 0],
     "SwingSpan1": 50, "SwingSpan2": 30, "TwistSpan": 15}]},
  {"name": "ThighR", "position": [0.12, 0.6, 0], "components": [
    {"type": "Rigidbody", "Mass": 1.5, "IsKinematic": true}, {"type": "BoxCollider", "Size": [0.15, 0.5, 0.15]},
    {"type": "ConeTwistJoint", "ConnectedBody": "Pelvis", "Anchor": [0, 0.27, 0], "Axis": [0, 1, 0],
     "SwingSpan1": 50, "SwingSpan2": 30, "TwistSpan": 15}]}]})";

TEST_F(JointTest, HingeLimitsHoldBothWays) {
    // A pendulum starts level (its arm along +z from the pivot) and swings down about +x: a
    // positive turn about the axis. Each limit must stop it near its own value.
    struct Case {
        float low, high;
        float stop;  // where the swing ends up held
    };
    // The stop is the high limit in every case, because gravity turns the bob in the positive
    // direction. The low limits differ so that a mix-up of the two, or of their signs, would stop
    // it elsewhere.
    const Case cases[] = {{-30, 30, 30}, {-60, 10, 10}, {-10, 60, 60}};
    for (const Case& c : cases) {
        auto* pivot = Block("Pivot", {0, 5, 0}, {0.2f, 0.2f, 0.2f}, true);
        auto* bob = Block("Bob", {0, 5, 1}, {0.2f, 0.2f, 0.2f});
        // The bob is at z = 1 and the anchor at -1 in its frame, which puts the hinge in the
        // middle of the pivot box, 1 m from the bob. The axis is Join's default, +x.
        auto* hinge = Join<HingeJoint>(bob, pivot, {0, 0, -1});
        hinge->UseLimits = true;
        hinge->LowLimit = c.low;
        hinge->HighLimit = c.high;
        float most = 0, least = 0, maxGap = 0;  // the bob hits its stop at 3 to 4 m/s
        for (int i = 0; i < 150; ++i) {
            Steps(1);
            const engine::Quaternion q = bob->GetTransform().Rotation();
            // A turn t about x has q.x = sin(t/2) and q.w = cos(t/2). For 30 degrees these are
            // about 0.259 and 0.966, atan2 gives 15 degrees, and doubling restores the 30.
            const float turn = 2 * std::atan2(q.x, q.w) * kRadToDeg;  // about +x
            most = std::max(most, turn);
            least = std::min(least, turn);
            maxGap = std::max(maxGap, Gap(*hinge));
            EXPECT_NEAR(hinge->Angle(), turn, 0.5f) << "Angle() is the turn about the axis";
        }
        // The bob may overshoot by a tenth of the stop, so 33 degrees for a limit of 30 and 11 for
        // a limit of 10; the next check makes sure that it got there at all.
        EXPECT_LE(most, c.stop * 1.1f) << c.low << ".." << c.high;
        EXPECT_GE(most, c.stop - 5) << "gravity pulls it to the limit, " << c.low << ".." << c.high;
        // The swing starts at 0 and goes up, so a negative turn can only come from rebounding off
        // the stop. Even then it may pass the low limit by 3 degrees at most.
        EXPECT_GE(least, c.low - 3);
        // The one step of the hard stop stretches the joint a little; it closes again at once.
        EXPECT_LT(maxGap, 0.04f) << c.low << ".." << c.high;
        EXPECT_LT(Gap(*hinge), 0.005f) << c.low << ".." << c.high;
        // Both objects go and one step runs before the next case, so each starts in an empty world
        // and the joint count at the end covers all three.
        Scene().Destroy(pivot);
        Scene().Destroy(bob);
        Steps(1);
    }
    EXPECT_EQ(Physics().JointCount(), 0u);
}

TEST_F(JointTest, ConeTwistChainFallsOntoTheFloorAndStaysJoined) {
    Floor();
    auto* a = Block("A", {0, 3, 0}, {0.3f, 0.6f, 0.3f});
    auto* b = Block("B", {0, 2.3f, 0}, {0.3f, 0.6f, 0.3f});
    auto* c = Block("C", {0, 1.6f, 0}, {0.3f, 0.6f, 0.3f});
    // Each anchor lies midway in the 0.1 m gap between two boxes: B's is at 2.3 + 0.35 = 2.65,
    // between B's top at 2.6 and A's bottom at 2.7. The gap keeps the boxes from touching at the
    // start.
    std::vector<Joint*> joints = {Join<ConeTwistJoint>(b, a, {0, 0.35f, 0}, {0, 1, 0}),
                                  Join<ConeTwistJoint>(c, b, {0, 0.35f, 0}, {0, 1, 0})};
    Body(a)->SetAngularVelocity({0, 0, 3});  // it tumbles on the way down
    Steps(150);
    EXPECT_EQ(Physics().JointCount(), 2u);
    for (const Joint* j : joints) EXPECT_LT(Gap(*j), 0.03f) << j->GetObject().Name();
    for (auto* o : {a, b, c}) {
        // A box lying on its side has its centre at 0.15, half its thickness, so a centre below
        // 0.05 would be well inside the floor. The upper bound shows that the whole chain came
        // down and nothing was left hanging.
        EXPECT_GT(o->GetTransform().Position().y, 0.05f) << o->Name() << " lies on the floor, not in it";
        EXPECT_LT(o->GetTransform().Position().y, 1.0f) << o->Name() << " came down";
    }
}

// Runs the ragdoll: 1 s walked about as kinematic bodies by its root, then limp for 3 s.
// Answers every body's pose after each step of the limp part.
std::vector<float> RunRagdoll(engine::Engine& eng, std::function<void(engine::SceneObject*)> check) {
    // The helper cannot use ASSERT macros, which need a void function, so it only notes a failure
    // with EXPECT and carries on.
    auto prefab = engine::Prefab::Parse(kRagdoll, "Prefabs/Test/Figure");
    EXPECT_TRUE(prefab) << prefab.Error();
    auto root = prefab->Instantiate(eng.GetScene());
    EXPECT_TRUE(root) << root.Error();
    engine::SceneObject* fig = root.Value();
    const auto step = [&] {
        // Advances by exactly one physics step, not one frame: a frame of the fixed length may
        // complete no step when rounding leaves the accumulated time just short, so frames run
        // until the counter moves. Poses are then recorded at the same step in every run.
        const std::uint64_t target = eng.GetPhysics().StepCount() + 1;
        while (eng.GetPhysics().StepCount() < target) eng.RunFrame(engine::Clock::kFixedDeltaTime);
    };
    for (int i = 0; i < 50; ++i) {
        // Only the root is moved, by 0.04 m and 2 degrees a step, up to 1.96 m and 98 degrees. The
        // bodies are its children and have to come along as kinematic ones.
        fig->GetTransform().SetPosition({0.04f * static_cast<float>(i), 0, 0});
        fig->GetTransform().SetRotation(engine::math::Euler({0, 2.0f * static_cast<float>(i), 0}));
        step();
    }
    // Called after the walk and before any body turns dynamic, so the caller sees the last
    // kinematic pose. An empty function is allowed and skips this.
    if (check) check(fig);
    for (auto* rb : fig->GetComponentsInChildren<engine::Rigidbody>()) rb->SetIsKinematic(false);
    std::vector<float> trace;
    for (int i = 0; i < 150; ++i) {
        step();
        // Seven floats for each body, position first and then the rotation with w in front. Nine
        // bodies over 150 steps make 9450 values, always in the order the component search returns
        // them.
        for (auto* rb : fig->GetComponentsInChildren<engine::Rigidbody>()) {
            const Vector3 p = rb->GetTransform().Position();
            const engine::Quaternion q = rb->GetTransform().Rotation();
            trace.insert(trace.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
        }
    }
    return trace;
}

TEST_F(JointTest, KinematicRagdollFollowsItsRootThenGoesLimpWithoutComingApart) {
    Floor();
    std::vector<Vector3> offsets;  // each body from the root, in the root's frame, before walking
    // Where each body was when the figure went limp, in the order of GetComponentsInChildren. The
    // loop at the end walks the same search and pairs the two lists by index, so the order must
    // not change in between.
    std::vector<Vector3> atSwitch;
    engine::SceneObject* figure = nullptr;
    RunRagdoll(*engine, [&](engine::SceneObject* fig) {
        // RunRagdoll returns only the trace, so the figure is picked up here; it stays in the
        // fixture's scene after the run.
        figure = fig;
        // Walked as kinematic bodies, every limb kept its place on the figure: no joint pulled.
        const auto& t = fig->GetTransform();
        for (auto* rb : fig->GetComponentsInChildren<engine::Rigidbody>()) {
            const Vector3 local = t.InverseTransformPoint(rb->GetTransform().Position());
            const Vector3 authored = rb->GetTransform().LocalPosition();
            EXPECT_LT(glm::length(local - authored), 1e-4f) << rb->GetObject().Name();
            atSwitch.push_back(rb->GetTransform().Position());
        }
        // Nine bodies joined as a tree need eight joints: every part but the pelvis carries one.
        // They must exist already while all the bodies are kinematic.
        EXPECT_EQ(Physics().JointCount(), 8u);
    });
    ASSERT_TRUE(figure);
    EXPECT_EQ(Physics().JointCount(), 8u) << "the switch to dynamic kept every joint";
    for (auto* j : figure->GetComponentsInChildren<Joint>()) EXPECT_LT(Gap(*j), 0.03f) << j->GetObject().Name();
    const auto bodies = figure->GetComponentsInChildren<engine::Rigidbody>();
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        const Vector3 p = bodies[i]->GetTransform().Position();
        const Vector3 moved = p - atSwitch[i];
        // Toppling over moves a limb at most about the figure's height; flying apart, far more.
        EXPECT_LT(std::hypot(moved.x, moved.z), 2.0f) << bodies[i]->GetObject().Name() << " flew off";
        // Nothing but gravity acts on the figure, so a body that ends higher than it began was
        // thrown up by its joints; 5 cm are left for limbs that roll over.
        EXPECT_LT(p.y, atSwitch[i].y + 0.05f) << bodies[i]->GetObject().Name() << " went up";
        EXPECT_GT(p.y, 0.0f) << bodies[i]->GetObject().Name() << " sank into the floor";
        EXPECT_LT(glm::length(bodies[i]->Velocity()), 0.5f) << bodies[i]->GetObject().Name() << " still moving after 3 s";
    }
    EXPECT_EQ(engine->GetLog().Count(engine::LogLevel::Error), 0u);
}

// Each run has an engine of its own, so nothing can carry over from the first to the second. That
// is why this test does without the fixture and builds its own floor, whose top is at y = 0.
TEST(JointDeterminismTest, SameRagdollGivesBitIdenticalTrajectories) {
    const auto run = [] {
        engine::Engine eng;
        eng.GetLog().SetSink({});
        auto* floor = eng.GetScene().CreateObject("Floor");
        floor->GetTransform().SetPosition({0, -0.5f, 0});
        floor->AddComponent<engine::BoxCollider>()->SetSize({40, 1, 40});
        return RunRagdoll(eng, {});
    };
    const auto a = run();
    const auto b = run();
    // The sizes must match before memcmp, which reads a's byte count from both buffers.
    ASSERT_EQ(a.size(), b.size());
    ASSERT_FALSE(a.empty());
    // Comparing bytes is stricter than comparing floats: a difference in the last bit fails, and
    // so does 0.0 against -0.0.
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
}

TEST_F(JointTest, SurvivesKinematicSwitchesAndBodyRebuilds) {
    auto* base = Block("Base", {0, 4, 0}, {0.5f, 0.5f, 0.5f});
    auto* arm = Block("Arm", {0.6f, 4, 0}, {0.5f, 0.5f, 0.5f});
    // The anchor is at x = 0.6 - 0.3 = 0.3, midway between the base's face at 0.25 and the arm's
    // at 0.35. The boxes do not touch, so only the joint can hold the arm in place.
    auto* joint = Join<FixedJoint>(arm, base, {-0.3f, 0, 0});
    Body(base)->SetIsKinematic(true);
    Steps(20);  // the arm hangs off a kinematic base
    EXPECT_LT(Gap(*joint), 0.01f);
    // The changes build on one another: each starts from the state the one before it left, so "arm
    // kinematic" meets a base that is already dynamic. Moving an entry changes what the later ones
    // test.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"base dynamic", [&] { Body(base)->SetIsKinematic(false); }},
        {"arm kinematic", [&] { Body(arm)->SetIsKinematic(true); }},
        {"arm dynamic", [&] { Body(arm)->SetIsKinematic(false); }},
        {"both kinematic", [&] { Body(arm)->SetIsKinematic(true); Body(base)->SetIsKinematic(true); }},
        {"both dynamic in one frame", [&] { Body(arm)->SetIsKinematic(false); Body(base)->SetIsKinematic(false); }},
        {"mass change and new collider", [&] { Body(arm)->SetMass(3); arm->AddComponent<engine::SphereCollider>()->SetRadius(0.2f); }},
        {"layer matrix rebuilds every body", [&] { Physics().IgnoreLayerCollision(3, 4); }},
    };
    for (const auto& [what, change] : changes) {
        change();
        Steps(10);
        // Exactly one: a rebuild that lost the joint would give 0, and one that added it again
        // without removing the old one would give 2.
        EXPECT_EQ(Physics().JointCount(), 1u) << what;
        EXPECT_TRUE(joint->IsActive()) << what;
        EXPECT_LT(Gap(*joint), 0.02f) << what;
        // Still rigidly held: the arm keeps its place beside the base.
        const Vector3 local = base->GetTransform().InverseTransformPoint(arm->GetTransform().Position());
        // Measured in the base's frame, because with both bodies dynamic the pair falls freely and
        // its world position says nothing about the joint. A small error here also rules out drift
        // that adds up over the rebuilds.
        EXPECT_LT(glm::length(local - Vector3(0.6f, 0, 0)), 0.03f) << what;
    }
    EXPECT_EQ(engine->GetLog().Count(engine::LogLevel::Error), 0u);
}

TEST_F(JointTest, RemovingEitherSideRemovesTheConstraint) {
    struct Case {
        const char* what;
        // restore stays null where the object was destroyed, as that cannot be undone; the loop
        // then skips the second half of the case.
        std::function<void(engine::SceneObject* own, engine::SceneObject* other, Joint* j)> remove, restore;
    };
    const Case cases[] = {
        {"connected object destroyed", [this](auto*, auto* other, auto*) { Scene().Destroy(other); }, nullptr},
        {"own object destroyed", [this](auto* own, auto*, auto*) { Scene().Destroy(own); }, nullptr},
        {"connected object deactivated", [](auto*, auto* other, auto*) { other->SetActive(false); },
         [](auto*, auto* other, auto*) { other->SetActive(true); }},
        {"own body disabled", [](auto* own, auto*, auto*) { Body(own)->SetEnabled(false); },
         [](auto* own, auto*, auto*) { Body(own)->SetEnabled(true); }},
        {"joint disabled", [](auto*, auto*, auto* j) { j->SetEnabled(false); },
         [](auto*, auto*, auto* j) { j->SetEnabled(true); }},
    };
    for (const Case& c : cases) {
        auto* top = Block("Top", {0, 5, 0}, {0.3f, 0.3f, 0.3f}, true);
        auto* hanging = Block("Hanging", {0, 4.5f, 0}, {0.3f, 0.3f, 0.3f});
        // The anchor is at 4.5 + 0.25 = 4.75, inside the 0.2 m gap between the boxes, so the lower
        // one hangs by the joint alone and falls once that is gone.
        auto* j = Join<ConeTwistJoint>(hanging, top, {0, 0.25f, 0}, {0, 1, 0});
        Steps(5);
        ASSERT_EQ(Physics().JointCount(), 1u) << c.what;
        // These references turn false once their object is destroyed, which the raw pointers
        // cannot show. From the removal on, test them before using top or hanging.
        const engine::ObjectRef<engine::SceneObject> topRef = top, hangingRef = hanging;
        c.remove(hanging, top, j);
        Steps(20);
        EXPECT_EQ(Physics().JointCount(), 0u) << c.what;
        // The reference is tested first, so a destroyed object is never touched through its raw
        // pointer. A disabled body does not fall, hence the last condition. Otherwise 20 steps are
        // 0.4 s, and under a gravity of 9.8 the box drops about 0.78 m, from 4.5 to about 3.7.
        if (hangingRef && hanging->ActiveInHierarchy() && Body(hanging)->Enabled()) {
            EXPECT_LT(hanging->GetTransform().Position().y, 4.0f) << c.what << ": it falls free";
        }
        if (c.restore) {
            c.restore(hanging, top, j);
            Steps(2);
            EXPECT_EQ(Physics().JointCount(), 1u) << c.what << ": back";
            EXPECT_LT(Gap(*j), 0.01f) << c.what << ": taken from where the bodies are now";
        }
        // Only what the case left alive is destroyed here, so one cleanup serves all of them and
        // the zero counts below hold before the next case starts.
        for (const auto& ref : {topRef, hangingRef})
            if (ref) Scene().Destroy(ref.Get());
        Steps(1);
        EXPECT_EQ(Physics().JointCount(), 0u) << c.what;
        EXPECT_EQ(Physics().BodyCount(), 0u) << c.what;
    }
}

TEST_F(JointTest, JoinedBodiesCollideOnlyWhenAllowed) {
    struct Case {
        bool allow;
        bool late;  // the joint comes after the two have been touching for a while
    };
    for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}}) {
        // A reaches down to 2.5 and B up to 2.6, so they overlap by 0.1 from the start: if
        // collisions between them are allowed, an enter has to come without anything moving.
        auto* a = Block("A", {0, 3, 0}, {1, 1, 1}, true);
        auto* b = Block("B", {0, 2.1f, 0}, {1, 1, 1});
        auto* spy = b->AddComponent<ContactSpy>();
        const auto join = [&] {
            auto* j = Join<FixedJoint>(b, a, {0, 0.45f, 0});
            j->EnableCollision = c.allow;
        };
        if (c.late) {
            // Raised to 2.2, B's top is at 2.7 and the overlap grows to 0.2, enough for a clear
            // contact before the joint exists.
            b->GetTransform().SetPosition({0, 2.2f, 0});  // A kinematic, B hanging into it...
            // Without gravity B does not simply drop out of the contact, so the exit counted later
            // can be put down to the joint.
            Body(b)->SetUseGravity(false);
            Steps(5);
            ASSERT_EQ(spy->Count("CollisionEnter"), 1);  // ...and pushed by it
            // The enter from before the joint is dropped, so the counts below cover only what the
            // joint brought about.
            spy->entries.clear();
        }
        join();
        Steps(20);
        const std::string what = std::string("EnableCollision ") + (c.allow ? "on" : "off") + (c.late ? ", late" : "");
        if (c.late) {
            // The pair was touching when the joint came, so switching off their collision has to
            // end that contact with one exit; otherwise the spy would be left with an enter that
            // never closes.
            EXPECT_EQ(spy->Count("CollisionExit"), 1) << what << ": the pair stopped touching";
            EXPECT_EQ(spy->Count("CollisionEnter"), 0) << what;
        } else {
            // Compares two booleans: enters must appear when collision is allowed and be absent
            // when it is not. How many there are does not matter.
            EXPECT_EQ(spy->Count("CollisionEnter") > 0, c.allow) << what;
        }
        Scene().Destroy(a);
        Scene().Destroy(b);
        Steps(1);
    }
}

TEST_F(JointTest, JointWithoutItsBodiesLogsOneErrorNamingTheObject) {
    struct Case {
        const char* what;
        const char* error;
        std::function<void(engine::SceneObject* own, engine::SceneObject* other)> setUp;
    };
    const Case cases[] = {
        {"no connected body", "has no connected body",
         [](auto* own, auto*) { own->template AddComponent<FixedJoint>(); }},
        {"no body on its object", "has no Rigidbody",
         [this](auto* own, auto* other) {
             // Destroys only the Rigidbody component; the object and its collider remain, so the
             // joint sits on an object without a body.
             Scene().Destroy(Body(own));
             // The lambda's parameters are auto, so own has a dependent type and the template
             // keyword is needed for the call to parse. ConnectedBody is set right after
             // AddComponent, and the single error expected below shows that adding the joint does
             // not complain yet.
             own->template AddComponent<FixedJoint>()->ConnectedBody = Body(other);
         }},
        {"joined to itself", "its own body",
         [](auto* own, auto*) { own->template AddComponent<FixedJoint>()->ConnectedBody = Body(own); }},
        {"connected body destroyed", "has no connected body",
         [this](auto* own, auto* other) {
             own->template AddComponent<FixedJoint>()->ConnectedBody = Body(other);
             // With its target gone the reference reads as empty, so the message is the same as
             // for a joint that never had a connected body.
             Scene().Destroy(other);
         }},
    };
    for (const Case& c : cases) {
        // The log is shared by all the cases, so it is emptied first; the count of one error then
        // belongs to this case alone.
        engine->GetLog().ClearLines();
        auto* own = Block("Limb", {0, 1, 0}, {0.3f, 0.3f, 0.3f});
        auto* other = Block("Torso", {0, 2, 0}, {0.3f, 0.3f, 0.3f});
        const engine::ObjectRef<engine::SceneObject> otherRef = other;
        c.setUp(own, other);
        // The joint stays broken for all 30 steps, yet one error is expected: it must not be
        // logged again on every step.
        Steps(30);
        EXPECT_EQ(Physics().JointCount(), 0u) << c.what;
        EXPECT_EQ(engine->GetLog().Count(engine::LogLevel::Error), 1u) << c.what;
        EXPECT_TRUE(engine->GetLog().Contains("joint on '", engine::LogLevel::Error)) << c.what;
        EXPECT_TRUE(engine->GetLog().Contains("Limb", engine::LogLevel::Error)) << c.what;
        EXPECT_TRUE(engine->GetLog().Contains(c.error, engine::LogLevel::Error)) << c.what;
        Scene().Destroy(own);
        // The last case has already destroyed this object, so the reference decides whether there
        // is anything left to destroy.
        if (otherRef) Scene().Destroy(otherRef.Get());
        Steps(1);
    }
}

TEST_F(JointTest, PrefabReadsJointFieldsAndRejectsBadOnes) {
    auto root = Load(kRagdoll);
    ASSERT_TRUE(root) << root.Error();
    auto* arm = root.Value()->Find("LowerArmR")->GetComponent<HingeJoint>();
    ASSERT_TRUE(arm);
    // The JSON names the body's object as a string; after loading, it must point to the body of
    // this very figure.
    EXPECT_EQ(arm->ConnectedBody.Get(), Body(root.Value()->Find("UpperArmR")));
    // The prefab gives LowLimit and HighLimit but no UseLimits, so the loader has to turn it on by
    // itself.
    EXPECT_TRUE(arm->UseLimits) << "limits given are limits used";
    EXPECT_EQ(arm->HighLimit, 90);
    EXPECT_EQ(arm->Anchor, Vector3(-0.16f, 0, 0));
    auto* thigh = root.Value()->Find("ThighL")->GetComponent<ConeTwistJoint>();
    EXPECT_EQ(thigh->SwingSpan1, 50);
    EXPECT_EQ(thigh->TwistSpan, 15);
    // The good figure is removed first, so the zero counts at the end speak only of the loads that
    // failed.
    Scene().Destroy(root.Value());
    Steps(1);

    struct Case {
        const char* joint;
        const char* field;
    };
    // Each joint breaks one rule and names the field to be blamed: an axis without length, a high
    // limit below the low one, an angle out of range, a name that matches nothing, a number where
    // a name belongs. 1e39 is valid JSON but beyond a float's largest value of about 3.4e38, so it
    // would turn into infinity.
    const Case cases[] = {
        {R"({"type": "HingeJoint", "ConnectedBody": "Base", "Axis": [0, 0, 0]})", "Axis"},
        {R"({"type": "HingeJoint", "ConnectedBody": "Base", "LowLimit": 20, "HighLimit": 10})", "HighLimit"},
        {R"({"type": "HingeJoint", "ConnectedBody": "Base", "LowLimit": -200})", "LowLimit"},
        {R"({"type": "ConeTwistJoint", "ConnectedBody": "Base", "SwingSpan1": -5})", "SwingSpan1"},
        {R"({"type": "FixedJoint", "ConnectedBody": "Nowhere"})", "ConnectedBody"},
        {R"({"type": "FixedJoint", "ConnectedBody": 3})", "ConnectedBody"},
        {R"({"type": "FixedJoint", "ConnectedBody": "Base", "Anchor": [1e39, 0, 0]})", "Anchor"},
    };
    for (const Case& c : cases) {
        // The joint is spliced in as the second component of the second child. Counted from 0,
        // that is /children/1/components/1, the path the error has to contain.
        auto r = Load(std::string(R"({"name": "Root", "children": [
            {"name": "Base", "components": [{"type": "Rigidbody"}]},
            {"name": "Limb", "components": [{"type": "Rigidbody"}, )") + c.joint + "]}]}");
        // This must be an ASSERT: the lines below read the error, which exists only for a failed
        // result.
        ASSERT_FALSE(r) << c.joint;
        EXPECT_NE(r.Error().find("Prefabs/Test/Figure"), std::string::npos) << r.Error();
        EXPECT_NE(r.Error().find(std::string("/children/1/components/1/") + c.field), std::string::npos) << r.Error();
    }
    // A prefab that fails halfway must leave nothing behind, although Root and Base come before
    // the faulty joint in the JSON.
    EXPECT_EQ(Scene().ObjectCount(), 0u);
    EXPECT_EQ(Physics().JointCount(), 0u);
}

}  // namespace
}  // namespace physics_test
