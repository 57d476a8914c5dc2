/*
 * Checks how a camera maps screen pixels to world rays and back, on a screen of 1080 x 1920
 * pixels. Rays and projected points are tested against each other and against positions worked out
 * by hand, then broken settings and the choice of the main camera follow. Cameras are mostly built
 * by one helper that also tags them.
 */
#include "engine/render/Camera.h"

#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

namespace {

class CameraTest : public testing_support::EngineTest {
protected:
    // The tag makes the result a candidate for Camera::Main, which the last test relies on. The
    // component belongs to its object, so it is removed by destroying that object.
    engine::Camera* MakeCamera(engine::Vector3 pos, engine::Vector3 euler, bool ortho = false) {
        auto* obj = Scene().CreateObject("Cam");
        obj->SetTag("MainCamera");
        obj->GetTransform().SetPosition(pos);
        obj->GetTransform().SetEulerAngles(euler);
        auto* c = obj->AddComponent<engine::Camera>();
        c->orthographic = ortho;
        return c;
    }
};

TEST_F(CameraTest, WorldToScreenAndBackRoundTripsWithBottomLeftOrigin) {
    struct Case {
        engine::Vector3 pos, euler;
        bool ortho;
    };
    // Level, tilted down, turned and tilted, and an orthographic camera looking straight down.
    const Case cases[] = {{{0, 0, 0}, {0, 0, 0}, false}, {{0, 7, -11}, {28, 0, 0}, false}, {{3, 2, 1}, {10, 45, 0}, false},
                          {{0, 5, 0}, {90, 0, 0}, true}};
    for (const auto& c : cases) {
        auto* cam = MakeCamera(c.pos, c.euler, c.ortho);
        for (engine::Vector2 px : {engine::Vector2(540, 960), engine::Vector2(10, 20), engine::Vector2(1000, 1800)}) {
            const engine::Ray r = cam->ScreenPointToRay(px);
            EXPECT_NEAR(glm::length(r.direction), 1.0f, 1e-4f);
            // Every point on the ray must project to the same pixel, so the distance of 7.5 is
            // arbitrary.
            const engine::Vector3 world = r.GetPoint(7.5f);
            const engine::Vector3 back = cam->WorldToScreenPoint(world);
            EXPECT_NEAR(back.x, px.x, 0.05f) << "camera at " << c.pos.y;
            EXPECT_NEAR(back.y, px.y, 0.05f);
            EXPECT_GT(back.z, 0.0f);
        }
        // Destroying the object ends cam too; the next case makes its own.
        Scene().DestroyImmediate(&cam->GetObject());
    }
}

TEST_F(CameraTest, ScreenCentreLooksForwardAndUpperPixelsLookUp) {
    auto* cam = MakeCamera({0, 1, 0}, {0, 0, 0});
    const engine::Ray centre = cam->ScreenPointToRay({540, 960});
    EXPECT_NEAR(centre.direction.z, 1.0f, 1e-4f);
    // Bottom-left origin: a larger y is higher on the screen, so the ray points up.
    EXPECT_GT(cam->ScreenPointToRay({540, 1800}).direction.y, 0.1f);
    EXPECT_GT(cam->ScreenPointToRay({1000, 960}).direction.x, 0.1f);  // +x is to the right
    // A point straight ahead at 10 units is in the centre, 10 deep; behind the camera is negative.
    const engine::Vector3 s = cam->WorldToScreenPoint({0, 1, 10});
    EXPECT_NEAR(s.x, 540, 0.01f);
    EXPECT_NEAR(s.y, 960, 0.01f);
    EXPECT_NEAR(s.z, 10, 1e-3f);
    EXPECT_LT(cam->WorldToScreenPoint({0, 1, -5}).z, 0);
    // The vertical field of view spans the screen height.
    const engine::Vector3 top = cam->WorldToScreenPoint({0, 1 + 10 * std::tan(30 * engine::math::kDeg2Rad), 10});
    EXPECT_NEAR(top.y, 1920, 0.5f);
}

TEST_F(CameraTest, BrokenPlanesStayFinite) {
    auto* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
    // Such values can put a zero in a divisor of the projection: tan(0) for the field of view, for
    // one. The ray still has to be finite.
    cam->nearClipPlane = 0;
    cam->farClipPlane = -1;
    cam->fieldOfView = 0;
    const engine::Ray r = cam->ScreenPointToRay({100, 100});
    EXPECT_TRUE(engine::math::IsFinite(r.origin));
    EXPECT_TRUE(engine::math::IsFinite(r.direction));
}

TEST_F(CameraTest, MainIsTheEnabledCameraTaggedMainCamera) {
    EXPECT_EQ(engine::Camera::Main(Scene()), nullptr);
    auto* other = Scene().CreateObject("Other")->AddComponent<engine::Camera>();
    // Being enabled is not enough without the tag.
    EXPECT_EQ(engine::Camera::Main(Scene()), nullptr);
    auto* main = MakeCamera({0, 0, 0}, {0, 0, 0});
    EXPECT_EQ(engine::Camera::Main(Scene()), main);
    main->SetEnabled(false);
    // There is no fallback to the other camera, which is still enabled.
    EXPECT_EQ(engine::Camera::Main(Scene()), nullptr);
    (void)other;
}

}  // namespace
