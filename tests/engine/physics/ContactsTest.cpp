/*
 * Checks which contact callbacks colliders get, how often and with what data. Each test builds a
 * small scene from boxes and balls, adds spies that record every callback with its step, advances
 * the physics by a fixed number of steps and reads the records. Triggers and solid collisions are
 * both covered, as are compound bodies, kinematic and static pairs, deactivated and destroyed
 * objects, and ignored layers. The spies must be in place before the steps run, since they hold
 * only what happened after they were added.
 */
#include "tests/engine/physics/PhysicsTestSupport.h"

namespace physics_test {
namespace {

class ContactsTest : public PhysicsTest {};

TEST_F(ContactsTest, BallRollingThroughATriggerGetsEnterStayExitOnceEach) {
    auto* gate = Box("Gate", {0, 0.5f, 3}, {2, 2, 1});
    gate->GetComponent<engine::BoxCollider>()->SetIsTrigger(true);
    auto* gateSpy = gate->AddComponent<ContactSpy>();
    auto* ball = Ball("Ball", {0, 0.5f, 0});
    auto* ballSpy = ball->AddComponent<ContactSpy>();
    // There is no floor here; without gravity the ball keeps its height and its speed, which the
    // last check relies on.
    Body(ball)->SetUseGravity(false);
    Body(ball)->SetVelocity({0, 0, 5});
    Steps(100);  // 10 m: well through and out

    // Both sides must tell the same story, so the same checks run on the gate's records and on the
    // ball's.
    for (ContactSpy* spy : {gateSpy, ballSpy}) {
        EXPECT_EQ(spy->Count("TriggerEnter"), 1);
        EXPECT_EQ(spy->Count("TriggerExit"), 1);
        EXPECT_EQ(spy->Count("CollisionEnter"), 0);
        const auto* enter = spy->First("TriggerEnter");
        const auto* exit = spy->First("TriggerExit");
        ASSERT_TRUE(enter && exit);
        // One stay for every step strictly between the enter and the exit.
        EXPECT_EQ(spy->Count("TriggerStay"), static_cast<int>(exit->step - enter->step - 1));
        // Keeps the count above from passing with no stays at all. At 0.1 m a step the ball's
        // centre alone takes ten steps to cross the gate, which is 1 m deep.
        EXPECT_GT(spy->Count("TriggerStay"), 5);
        for (const auto& e : spy->entries)
            if (e.what == "TriggerStay") {
                EXPECT_GT(e.step, enter->step);
                EXPECT_LT(e.step, exit->step);
            }
    }
    EXPECT_EQ(gateSpy->First("TriggerEnter")->other, "Ball");
    EXPECT_EQ(ballSpy->First("TriggerEnter")->other, "Gate");
    // The ball went straight through.
    EXPECT_NEAR(Body(ball)->Velocity().z, 5.0f, 1e-4f);
}

TEST_F(ContactsTest, CollisionEnterCarriesNormalAndRelativeVelocityForBothSides) {
    auto* floor = Floor();
    auto* floorSpy = floor->AddComponent<ContactSpy>();
    auto* ball = Ball("Ball", {0, 0.6f, 0});
    auto* ballSpy = ball->AddComponent<ContactSpy>();
    Body(ball)->SetVelocity({2, -6, 0});
    Steps(10);

    ASSERT_EQ(ballSpy->Count("CollisionEnter"), 1);
    ASSERT_EQ(floorSpy->Count("CollisionEnter"), 1);
    const engine::Collision& onBall = ballSpy->First("CollisionEnter")->collision;
    EXPECT_EQ(onBall.object, floor);
    // The floor is a collider without a Rigidbody, so the ball is told the object but gets no
    // body.
    EXPECT_EQ(onBall.rigidbody, nullptr);
    ASSERT_GE(onBall.ContactCount(), 1);
    EXPECT_NEAR(onBall.contacts[0].normal.y, 1.0f, 1e-3f);  // from the floor towards the ball
    EXPECT_NEAR(onBall.contacts[0].point.y, 0.0f, 0.05f);
    EXPECT_EQ(onBall.contacts[0].thisCollider, ball->GetComponent<engine::Collider>());
    // The other's velocity minus the receiver's, at impact (before the bounce was solved).
    EXPECT_NEAR(onBall.relativeVelocity.x, -2.0f, 0.05f);
    // The floor stands still, so this is 0 minus the ball's fall speed: the 6 m/s it started with
    // plus what gravity added before the touch.
    EXPECT_GT(onBall.relativeVelocity.y, 6.0f);

    const engine::Collision& onFloor = floorSpy->First("CollisionEnter")->collision;
    EXPECT_EQ(onFloor.object, ball);
    EXPECT_EQ(onFloor.rigidbody, Body(ball));
    ASSERT_GE(onFloor.ContactCount(), 1);
    // The same contact seen from the other side: normal and relative velocity both change sign, so
    // each receiver can read them from its own point of view.
    EXPECT_NEAR(onFloor.contacts[0].normal.y, -1.0f, 1e-3f);
    EXPECT_NEAR(onFloor.relativeVelocity.x, 2.0f, 0.05f);
    EXPECT_LT(onFloor.relativeVelocity.y, -6.0f);

    // Lifted off: one exit each, and no second enter while it rolled.
    EXPECT_EQ(ballSpy->Count("CollisionExit"), 0);
    // Setting the transform moves the ball at once, without a path in between; the steps after it
    // let the physics notice that the pair has parted.
    ball->GetTransform().SetPosition({0, 5, 0});
    Steps(2);
    EXPECT_EQ(ballSpy->Count("CollisionExit"), 1);
    EXPECT_EQ(floorSpy->Count("CollisionExit"), 1);
    EXPECT_EQ(ballSpy->Count("CollisionEnter"), 1);
}

TEST_F(ContactsTest, RollingBallReportsOneEnterOverSeconds) {
    Floor();
    auto* ball = Ball("Ball", {0, 0.5f, 0});
    auto* spy = ball->AddComponent<ContactSpy>();
    Body(ball)->SetVelocity({0, 0, 3});
    // 150 steps are 3 s of rolling. A contact that flickered for even one step would show up as an
    // exit and a second enter.
    Steps(150);
    EXPECT_EQ(spy->Count("CollisionEnter"), 1);
    EXPECT_EQ(spy->Count("CollisionExit"), 0);
}

TEST_F(ContactsTest, ChildColliderMakesACompoundBodyAndItsCallbacksReachTheBodyObject) {
    Floor();
    auto* root = Scene().CreateObject("Root");
    root->GetTransform().SetPosition({0, 2, 0});
    // The body sits on the root and the only collider on the child, so the foot's box has to
    // become a shape of the root's body.
    root->AddComponent<engine::Rigidbody>();
    auto* rootSpy = root->AddComponent<ContactSpy>();
    auto* foot = Scene().CreateObject("Foot", root);
    foot->GetTransform().SetLocalPosition({0, -1, 0});
    foot->AddComponent<engine::BoxCollider>()->SetSize({1, 0.5f, 1});
    auto* footSpy = foot->AddComponent<ContactSpy>();
    Steps(100);

    EXPECT_EQ(Physics().BodyCount(), 1u);
    EXPECT_EQ(foot->GetComponent<engine::Collider>()->AttachedRigidbody(), Body(root));
    // Resting on the foot: its bottom at 0, so the root at 1.25.
    EXPECT_NEAR(root->GetTransform().Position().y, 1.25f, 0.03f);
    // One touch is reported on two objects, the one holding the body and the one holding the
    // collider, and once on each.
    EXPECT_EQ(rootSpy->Count("CollisionEnter"), 1);
    EXPECT_EQ(footSpy->Count("CollisionEnter"), 1);
    EXPECT_EQ(rootSpy->First("CollisionEnter")->other, "Floor");
}

TEST_F(ContactsTest, KinematicPieceHitByABallReportsTheBallsImpactVelocity) {
    auto* piece = Box("Piece", {0, 0, 2}, {1, 1, 1}, true);
    Body(piece)->SetIsKinematic(true);
    auto* spy = piece->AddComponent<ContactSpy>();
    auto* ball = Ball("Ball", {0, 0, 0});
    Body(ball)->SetUseGravity(false);
    Body(ball)->SetVelocity({0, 0, 12});
    Steps(20);
    ASSERT_EQ(spy->Count("CollisionEnter"), 1);
    // The piece does not move, so the ball's velocity minus the piece's is the full 12 m/s, taken
    // before the impact slows the ball.
    EXPECT_NEAR(spy->First("CollisionEnter")->collision.relativeVelocity.z, 12.0f, 1e-3f);
    // A kinematic body is not pushed by the hit, so the position must be exactly the one it was
    // given.
    EXPECT_EQ(piece->GetTransform().Position(), Vector3(0, 0, 2));
}

TEST_F(ContactsTest, StaticAndKinematicCollidersNeverReportEachOther) {
    auto* wall = Box("Wall", {0, 0, 0}, {1, 1, 1});
    auto* wallSpy = wall->AddComponent<ContactSpy>();
    // The wall spans x from -0.5 to 0.5 and this box from 0 to 1, so they overlap by half a metre
    // and the silence is not for want of contact.
    auto* k = Box("Kinematic", {0.5f, 0, 0}, {1, 1, 1}, true);
    Body(k)->SetIsKinematic(true);
    Steps(5);
    EXPECT_TRUE(wallSpy->entries.empty());
    // A static trigger needs a body on the other side too.
    auto* zone = Box("Zone", {0, 0, 0}, {3, 3, 3});
    zone->GetComponent<engine::BoxCollider>()->SetIsTrigger(true);
    auto* zoneSpy = zone->AddComponent<ContactSpy>();
    Steps(3);
    // The wall lies inside the zone as well, but has no body, so a second enter here would mean
    // two static colliders were paired.
    EXPECT_EQ(zoneSpy->Count("TriggerEnter"), 1);  // the kinematic body
    EXPECT_EQ(zoneSpy->First("TriggerEnter")->other, "Kinematic");
}

TEST_F(ContactsTest, DeactivatedObjectLeavesTheWorldSilentlyAndTheOtherSideHearsTheExit) {
    auto* zone = Box("Zone", {0, 0, 0}, {4, 4, 4});
    zone->GetComponent<engine::BoxCollider>()->SetIsTrigger(true);
    auto* zoneSpy = zone->AddComponent<ContactSpy>();
    auto* ball = Ball("Ball", {0, 0, 0});
    Body(ball)->SetUseGravity(false);
    auto* ballSpy = ball->AddComponent<ContactSpy>();
    Steps(3);
    ASSERT_EQ(zoneSpy->Count("TriggerEnter"), 1);
    const std::size_t objects = Physics().ObjectCount();

    ball->SetActive(false);
    // Checked before any step runs: deactivating takes the object out of the world at once.
    EXPECT_EQ(Physics().ObjectCount(), objects - 1);
    const std::size_t ballEntries = ballSpy->entries.size();
    Steps(5);
    EXPECT_EQ(ballSpy->entries.size(), ballEntries);  // inactive: nothing
    EXPECT_EQ(zoneSpy->Count("TriggerExit"), 1);
    const int stays = zoneSpy->Count("TriggerStay");
    Steps(5);
    // After the exit the zone must not go on counting a ball that is no longer there.
    EXPECT_EQ(zoneSpy->Count("TriggerStay"), stays);

    // Active again: a fresh enter. Destroyed: gone from the world; a destroyed collider cannot
    // be named to anyone, so that pair just ends.
    ball->SetActive(true);
    Steps(2);
    EXPECT_EQ(zoneSpy->Count("TriggerEnter"), 2);
    Scene().Destroy(ball);
    Steps(3);
    // Only the zone is left: one object with one collider and no Rigidbody, hence no body.
    EXPECT_EQ(Physics().ObjectCount(), 1u);
    EXPECT_EQ(Physics().BodyCount(), 0u);
    EXPECT_EQ(Physics().ColliderCount(), 1u);
    // Still the one exit from the deactivation; destroying the ball added none.
    EXPECT_EQ(zoneSpy->Count("TriggerExit"), 1);
    const std::size_t after = zoneSpy->entries.size();
    Steps(3);
    EXPECT_EQ(zoneSpy->entries.size(), after);
}

TEST_F(ContactsTest, IgnoredLayerPairsNeitherCollideNorTrigger) {
    const int a = 8, b = 12;
    Physics().IgnoreLayerCollision(a, b);
    // Asked with the layers swapped, since ignoring a pair must hold in both orders.
    EXPECT_TRUE(Physics().GetIgnoreLayerCollision(b, a));
    auto* hanging = Ball("Hanging", {0, 0, 2});
    Body(hanging)->SetIsKinematic(true);
    hanging->SetLayer(b);
    auto* zone = Box("Zone", {0, 0, 6}, {2, 2, 1});
    zone->GetComponent<engine::BoxCollider>()->SetIsTrigger(true);
    zone->SetLayer(b);
    auto* zoneSpy = zone->AddComponent<ContactSpy>();
    auto* clone = Ball("Clone", {0, 0, 0});
    clone->SetLayer(a);
    Body(clone)->SetUseGravity(false);
    Body(clone)->SetVelocity({0, 0, 10});
    auto* spy = clone->AddComponent<ContactSpy>();
    Steps(50);
    EXPECT_TRUE(spy->entries.empty());
    EXPECT_TRUE(zoneSpy->entries.empty());
    // In 50 steps at 10 m/s the clone covers about 10 m, past the ball at 2 and the zone at 6;
    // getting beyond 8 shows that nothing held it up.
    EXPECT_GT(clone->GetTransform().Position().z, 8.0f);

    // Moving the kinematic ball back onto the colliding layer at run time takes effect.
    hanging->SetLayer(a);
    // Back to the start with its velocity untouched, so 30 steps, about 6 m of travel, are enough
    // to reach the ball at z = 2.
    Body(clone)->SetPosition({0, 0, 0});
    Steps(30);
    EXPECT_EQ(spy->Count("CollisionEnter"), 1);
    EXPECT_EQ(spy->First("CollisionEnter")->other, "Hanging");
}

}  // namespace
}  // namespace physics_test
