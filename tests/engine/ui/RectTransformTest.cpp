// Layout of rect transforms under a canvas: anchors, pivots, sizes, scale, canvas scaling.

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "tests/engine/ui/UITestScene.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

using testing_support::EngineTest;

namespace {

// Checks the rectangles that a RectTransform reports after its anchors, pivot, position, size or
// scale are set. The tests build small trees with the ui_test helpers and read the results back at
// once, with no frame run between a change and the reading. WorldRect is compared in the parent's
// or canvas's units and ScreenRect in pixels, both with y pointing up. A canvas depends on the
// screen size, so the test that needs another phone shape sets it before making the canvas.
class RectTransformTest : public EngineTest {};

// x and y are the bottom-left corner. The tolerance absorbs float rounding in sums such as 2300 *
// 2/3.
void ExpectRect(const engine::Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-3f);
    EXPECT_NEAR(r.y, y, 1e-3f);
    EXPECT_NEAR(r.width, w, 1e-3f);
    EXPECT_NEAR(r.height, h, 1e-3f);
}

TEST_F(RectTransformTest, AnchorsPivotAndSizePlaceTheRectInItsParent) {
    struct Case {
        const char* what;
        engine::Vector2 anchorMin, anchorMax, pivot, pos, size;
        engine::Rect expected;  // in a 1000 x 2000 parent at (0, 0)
    };
    // The size is the anchor span plus the size delta, and the pivot is the point that the
    // position moves. For the stretch case the width is 1000 - 40 = 960 and x is 500 - 0.5 * 960 =
    // 20. For the top-right case x is 1000 - 10 - 100 = 890 and y is 2000 - 20 - 50 = 1930.
    const Case cases[] = {
        {"centred point anchor", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {400, 950, 200, 100}},
        {"top-right corner, pivot on it", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50}, {890, 1930, 100, 50}},
        {"stretch with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -60}, {20, 30, 960, 1940}},
        {"top strip 300 tall", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 300}, {0, 1700, 1000, 300}},
        {"bottom-left, offset", {0, 0}, {0, 0}, {0, 0}, {50, 70}, {10, 20}, {50, 70, 10, 20}},
    };
    // The parent has no canvas above it, so no canvas scale enters the expected numbers.
    engine::SceneObject* parent = ui_test::MakeWidget(*engine, nullptr, "Parent", {0, 0}, {1000, 2000}, false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine::SceneObject* o = Scene().CreateObject("W", parent);
        auto* rt = o->AddComponent<engine::RectTransform>();
        rt->SetAnchors(c.anchorMin, c.anchorMax);
        rt->SetPivot(c.pivot);
        rt->SetAnchoredPosition(c.pos);
        rt->SetSizeDelta(c.size);
        ExpectRect(rt->WorldRect(), c.expected.x, c.expected.y, c.expected.width, c.expected.height);
    }
}

TEST_F(RectTransformTest, CanvasMatchesTheWidthOnAnyPhoneShape) {
    // 720 x 1600 (a tall phone): scale 720/1080, so the canvas is 1080 wide and 2400 tall.
    engine->GetInput().SetScreenSize(720, 1600);
    engine::SceneObject* canvas = ui_test::MakeCanvas(*engine);
    auto* c = canvas->GetComponent<engine::Canvas>();
    EXPECT_NEAR(c->ScaleFactor(), 720.0f / 1080.0f, 1e-5f);
    EXPECT_NEAR(c->Size().x, 1080, 1e-2f);
    EXPECT_NEAR(c->Size().y, 2400, 1e-2f);
    engine::SceneObject* w = Scene().CreateObject("TopRight", canvas);
    auto* rt = w->AddComponent<engine::RectTransform>();
    rt->SetAnchors({1, 1}, {1, 1});
    rt->SetPivot({1, 1});
    rt->SetSizeDelta({300, 100});
    // Pinned to the top-right corner of a 1080 x 2400 canvas: 1080 - 300 = 780 and 2400 - 100 =
    // 2300. The screen rectangle below is the same one times 2/3.
    ExpectRect(rt->WorldRect(), 780, 2300, 300, 100);
    ExpectRect(rt->ScreenRect(), 520, 1533.333f, 200, 66.667f);
    // Matching the height instead: 1600/1920 scale, canvas 864 wide.
    c->SetMatchWidthOrHeight(1);
    // 720 / (1600/1920) = 864. The new size is readable straight after the setter.
    EXPECT_NEAR(c->Size().x, 864, 1e-2f);
    EXPECT_NEAR(c->Size().y, 1920, 1e-2f);
}

TEST_F(RectTransformTest, ScaleActsAboutThePivotAndCarriesToChildren) {
    engine::SceneObject* canvas = ui_test::MakeCanvas(*engine);
    engine::SceneObject* panel = ui_test::MakeWidget(*engine, canvas, "Panel", {100, 100}, {200, 200});
    // MakeWidget puts the pivot at the bottom-left corner. Moving it to the centre would shift the
    // panel, so the position goes to (200, 200) as well, which keeps the unscaled rectangle at
    // 100..300 on both axes.
    panel->GetComponent<engine::RectTransform>()->SetPivot({0.5f, 0.5f});
    panel->GetComponent<engine::RectTransform>()->SetAnchoredPosition({200, 200});  // centre at (200, 200)
    engine::SceneObject* child = ui_test::MakeWidget(*engine, panel, "Child", {0, 0}, {50, 50});
    panel->GetTransform().SetLocalScale({2, 2, 1});
    // The world rectangle includes the scale: each edge lies 100 from the pivot, doubled to 200,
    // so it spans 0..400.
    ExpectRect(panel->GetComponent<engine::RectTransform>()->WorldRect(), 0, 0, 400, 400);
    // The child sat at the panel's bottom-left corner (100, 100); scaled about (200, 200) it
    // goes to (0, 0) and doubles.
    ExpectRect(child->GetComponent<engine::RectTransform>()->WorldRect(), 0, 0, 100, 100);
}

}  // namespace
