// Layout files as prefabs: widgets named in JSON with their fields, and bad input answered with
// the file, the place and the reason.

#include "engine/scene/Prefab.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UITestScene.h"
#include "tests/support/EngineFixture.h"

#include <algorithm>

#include <gtest/gtest.h>

using testing_support::EngineTest;

namespace {

// Builds widget trees from JSON and checks either the resulting components or the error text.
// Build parses the layout, makes a canvas and instantiates the prefab under it, passing on the
// error of whichever stage fails. The tests of good layouts then read the components back and run
// frames where an animation has to advance. The test of bad layouts compares object counts too, so
// that a refused layout leaves no half-built tree in the scene.
class UIComponentsTest : public EngineTest {
protected:
    engine::Result<engine::SceneObject*> Build(const std::string& json) {
        auto prefab = engine::Prefab::Parse(json, "UI/Test");
        // Parse and Build return different result types, so the message is moved over by hand.
        // Returning here also means that no canvas is made for a layout that does not parse.
        if (!prefab) return engine::Result<engine::SceneObject*>::Fail(prefab.Error());
        return prefab.Value().Instantiate(Scene(), ui_test::MakeCanvas(*engine));
    }
};

TEST_F(UIComponentsTest, WidgetsReadTheirAuthoredState) {
    // The root stretches over its canvas with no margins, so the children's anchors refer to the
    // full canvas. The fields cover several notations: colours as hex and as numbers, enums by
    // name and an anchor preset.
    auto r = Build(R"({"name": "Screen", "components": [{"type": "RectTransform", "Anchor": "Stretch", "SizeDelta": [0, 0]}],
      "children": [
        {"name": "Bar", "components": [{"type": "RectTransform", "Anchor": "TopLeft", "AnchoredPosition": [40, -150], "SizeDelta": [360, 120]},
                                       {"type": "Image", "Color": "#FF8C42", "CornerRadius": 30, "Type": "Filled", "FillMethod": "Vertical", "FillAmount": 0.25}]},
        {"name": "Panel", "components": [{"type": "RectTransform"}, {"type": "Image", "Sprite": "UI/Panel", "Type": "Sliced", "Border": [12, 10, 14, 24], "PixelsPerUnit": 2}]},
        {"name": "Txt", "components": [{"type": "RectTransform"}, {"type": "Text", "Text": "钻石不足", "FontSize": 52, "Alignment": "UpperLeft", "Color": [1, 0, 0, 1]}]},
        {"name": "Btn", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button", "Interactable": false},
                                       {"type": "Animator", "DefaultState": "idle", "States": [{"name": "idle"}, {"name": "shake", "rotation": 10, "loops": -1, "yoyo": true, "ease": "InOutSine"}]}]}
      ]})");
    ASSERT_TRUE(r) << r.Error();
    engine::SceneObject* root = r.Value();
    auto* bar = root->Find("Bar")->GetComponent<engine::Image>();
    EXPECT_NEAR(bar->GetColor().r, 1.0f, 1e-3f);
    // The hex pair 8C is 140 of 255.
    EXPECT_NEAR(bar->GetColor().g, 140.0f / 255.0f, 1e-3f);
    EXPECT_EQ(bar->CornerRadius(), 30);
    EXPECT_EQ(bar->Type(), engine::ImageType::Filled);
    // A vertical fill of 0.25 keeps the bottom quarter: y stays 0 and the height of 100 becomes
    // 25.
    EXPECT_EQ(bar->FilledRect({0, 0, 100, 100}), (engine::Rect{0, 0, 100, 25}));
    auto* panel = root->Find("Panel")->GetComponent<engine::Image>();
    EXPECT_EQ(panel->Type(), engine::ImageType::Sliced);
    EXPECT_EQ(panel->Border(), (engine::Vector4{12, 10, 14, 24}));
    EXPECT_EQ(panel->PixelsPerUnit(), 2);
    EXPECT_EQ(bar->PixelsPerUnit(), 1) << "one sprite pixel a canvas unit unless told";
    // The layout gives no pivot, yet the position places the bar's top-left corner: its left edge
    // is at 40 and its top at 1920 - 150 = 1770. The preset therefore sets the pivot along with
    // the anchors.
    auto rect = root->Find("Bar")->GetComponent<engine::RectTransform>()->WorldRect();
    EXPECT_NEAR(rect.x, 40, 1e-3f);
    EXPECT_NEAR(rect.y + rect.height, 1920 - 150, 1e-3f);
    auto* txt = root->Find("Txt")->GetComponent<engine::Text>();
    EXPECT_EQ(txt->GetText(), "钻石不足");
    EXPECT_EQ(txt->FontSize(), 52);
    EXPECT_EQ(txt->Alignment(), engine::TextAnchor::UpperLeft);
    EXPECT_FALSE(root->Find("Btn")->GetComponent<engine::Button>()->Interactable());
    auto* anim = root->Find("Btn")->GetComponent<engine::Animator>();
    // The default state is current as soon as the tree is built, before a frame has run.
    EXPECT_EQ(anim->CurrentState(), "idle");
    EXPECT_TRUE(anim->Play("shake"));
    // A few frames carry the endless shake away from angle 0, so the return to 0 below is a real
    // change.
    RunFrames(3);
    EXPECT_NE(root->Find("Btn")->GetTransform().LocalEulerAngles().z, 0.0f);
    // The rest pose comes back within Play itself; no frame runs before the angle is read.
    EXPECT_TRUE(anim->Play("idle"));
    EXPECT_EQ(root->Find("Btn")->GetTransform().LocalEulerAngles().z, 0.0f) << "back to the rest pose";
    // An unknown state is answered with false and a warning, so the caller can carry on.
    EXPECT_FALSE(anim->Play("dance"));
    EXPECT_TRUE(engine->GetLog().Contains("no state 'dance'", engine::LogLevel::Warning));
}

// A sway through the rest angle turns the short way: from -3 to 3 degrees, never further.
TEST_F(UIComponentsTest, ARotationThroughTheRestAngleStaysWithinItsRange) {
    // The range crosses zero on purpose. If -3 were taken as 357, a plain blend to 3 would sweep
    // down through 180.
    auto r = Build(R"({"name": "Sway", "components": [{"type": "RectTransform"},
        {"type": "Animator", "States": [{"name": "sway", "fromRotation": -3, "rotation": 3, "duration": 0.5, "ease": "Linear"}]}]})");
    ASSERT_TRUE(r) << r.Error();
    ASSERT_TRUE(r.Value()->GetComponent<engine::Animator>()->Play("sway"));
    float lowest = 0, highest = 0;
    // At 60 frames a second this is about 0.67 s, enough to pass the end of the 0.5 s motion.
    for (int i = 0; i < 40; ++i) {
        RunFrames(1);
        float z = r.Value()->GetTransform().LocalEulerAngles().z;
        // Euler angles may be reported in 0..360, so 357 is folded to -3 before the extremes are
        // compared.
        if (z > 180) z -= 360;
        lowest = std::min(lowest, z);
        highest = std::max(highest, z);
    }
    EXPECT_GE(lowest, -3.01f);
    EXPECT_NEAR(highest, 3.0f, 0.01f) << "ends on its target angle";
}

TEST_F(UIComponentsTest, BadLayoutsNameTheFileThePlaceAndTheReason) {
    struct Case {
        const char* what;
        const char* component;
        const char* expected;
    };
    // Each expected text is a fragment searched for in the error. The paths begin with
    // /children/0/components/0 because the loop wraps each component as the first one of the first
    // child. Crossed anchors are reported on AnchorMax, since AnchorMin of 0.8 is within range by
    // itself.
    const Case cases[] = {
        {"unknown widget kind", R"({"type": "Buton"})", "UI/Test: /children/0/components/0/type: unknown component type 'Buton'"},
        {"anchor outside 0..1", R"({"type": "RectTransform", "AnchorMin": [0, 1.5]})", "/children/0/components/0/AnchorMin: bad anchor"},
        {"anchors crossed", R"({"type": "RectTransform", "AnchorMin": [0.8, 0], "AnchorMax": [0.2, 1]})", "/children/0/components/0/AnchorMax: bad anchor"},
        {"unknown anchor preset", R"({"type": "RectTransform", "Anchor": "Middle"})", "/children/0/components/0/Anchor: bad anchor"},
        {"bad colour", R"({"type": "Image", "Color": "#GG0000"})", "/children/0/components/0/Color: expected"},
        {"bad fill method", R"({"type": "Image", "FillMethod": "Spiral"})", "/children/0/components/0/FillMethod: expected one of"},
        {"bad text alignment", R"({"type": "Text", "Alignment": 3})", "/children/0/components/0/Alignment: expected one of"},
        {"missing reference", R"({"type": "Toggle", "Checkmark": "Nope"})", "/children/0/components/0/Checkmark: no object 'Nope'"},
        {"bad animator ease", R"({"type": "Animator", "States": [{"name": "a", "ease": "Wobbly"}]})", "States/0/ease: unknown ease"},
        {"default state missing", R"({"type": "Animator", "DefaultState": "idle"})", "DefaultState: no state named 'idle'"},
        {"border of three sides", R"({"type": "Image", "Border": [8, 8, 8]})", "/children/0/components/0/Border: expected [left, bottom, right, top]"},
        {"negative border", R"({"type": "Image", "Border": [8, -1, 8, 8]})", "/children/0/components/0/Border: expected sizes of 0 or more"},
        {"pixels per unit of 0", R"({"type": "Image", "PixelsPerUnit": 0})", "/children/0/components/0/PixelsPerUnit: expected a number above 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Counted anew for each case, because the canvases made for earlier cases stay in the
        // scene.
        const std::size_t before = Scene().ObjectCount();
        // The component's JSON is spliced into a valid layout, so it is the single source of the
        // error. The layout must still parse: the count below expects the canvas, which Build
        // makes only after parsing.
        auto r = Build(std::string(R"({"name": "Screen", "children": [{"name": "W", "components": [)") + c.component + "]}]}");
        ASSERT_FALSE(r);
        EXPECT_NE(r.Error().find(c.expected), std::string::npos) << r.Error();
        EXPECT_EQ(Scene().ObjectCount(), before + 1) << "nothing of the layout is left (only the canvas made for it)";
    }
}

}  // namespace
