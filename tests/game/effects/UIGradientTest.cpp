// Gradient on UI elements: every vertex tinted by its height between bottomColor and topColor,
// times the element's own colour; nothing once disabled; its layout fields.

#include "engine/render/Batch2D.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Prefab.h"
#include "engine/ui/Image.h"
#include "game/core/GameTypes.h"
#include "game/effects/Gradient.h"
#include "tests/engine/ui/UITestScene.h"
#include "tests/support/EngineFixture.h"

#include <string>
#include <vector>

namespace {

using engine::Color;

// The label identifies the vertex or case, since a failure is reported at these lines and not at
// the caller.
void ExpectColor(const Color& got, const Color& want, const std::string& what) {
    EXPECT_NEAR(got.r, want.r, 1e-5f) << what;
    EXPECT_NEAR(got.g, want.g, 1e-5f) << what;
    EXPECT_NEAR(got.b, want.b, 1e-5f) << what;
    EXPECT_NEAR(got.a, want.a, 1e-5f) << what;
}

class UIGradientTest : public testing_support::EngineTest {
protected:
    // Renders one more frame and returns a reference to the batch's own vertices. The next render
    // may change them, so take a copy if they must outlive it.
    const std::vector<engine::UiVertex>& Draw() {
        engine->GetRenderer().RenderFrame(Scene());
        return engine->GetRenderer().UiBatch().LastFrameVertices();
    }
};

TEST_F(UIGradientTest, VerticesAreTintedByTheirHeight) {
    // Straight on a mesh: a vertex halfway up gets the average; a lone row the bottom colour.
    Gradient g(*Scene().CreateObject("Title"));
    g.topColor = {1, 0, 0, 1};
    g.bottomColor = {0, 0, 1, 0.5f};
    // Heights run from 10 to 30, so the vertex at 20 lies halfway. Its blend is {0.5, 0, 0.5,
    // 0.75}, and its own red of 0.5 halves the red to 0.25.
    std::vector<engine::UIVertex> mesh = {
        {{0, 10}, {1, 1, 1, 1}, {}}, {{5, 20}, {0.5f, 1, 1, 1}, {}}, {{9, 30}, {1, 1, 1, 1}, {}}};
    g.ModifyMesh(mesh);
    ExpectColor(mesh[0].color, {0, 0, 1, 0.5f}, "bottom");
    ExpectColor(mesh[1].color, {0.25f, 0, 0.5f, 0.75f}, "middle: the average, times its own colour");
    ExpectColor(mesh[2].color, {1, 0, 0, 1}, "top");
    // Both vertices have the same height, so the range is zero and a plain division by it would
    // give no usable fraction. The bottom colour is the defined result.
    std::vector<engine::UIVertex> flat = {{{0, 3}, {1, 1, 1, 1}, {}}, {{8, 3}, {1, 1, 1, 1}, {}}};
    g.ModifyMesh(flat);
    for (const auto& v : flat) ExpectColor(v.color, {0, 0, 1, 0.5f}, "no height: bottom colour");
}

TEST_F(UIGradientTest, ImageDrawsWithTheGradientOnlyWhileItIsEnabled) {
    auto* canvas = ui_test::MakeCanvas(*engine);
    auto* button = ui_test::MakeWidget(*engine, canvas, "Button", {100, 100}, {300, 120});
    button->GetComponent<engine::Image>()->SetColor({0.5f, 1, 1, 1});
    auto* g = button->AddComponent<Gradient>();
    g->topColor = {1, 1, 0, 1};
    g->bottomColor = {0, 1, 1, 1};
    RunFrames(1);
    {
        const auto v = Draw();
        ASSERT_EQ(v.size(), 4u);
        for (const auto& vertex : v) {
            // Larger y is higher on screen, and 150 separates the two upper corners from the two
            // lower ones. The image's red of 0.5 shows only at the top, because the bottom colour
            // has no red to scale.
            const bool top = vertex.position.y > 150;
            ExpectColor(vertex.color, top ? Color{0.5f, 1, 0, 1} : Color{0, 1, 1, 1}, top ? "top" : "bottom");
        }
    }
    g->SetEnabled(false);
    RunFrames(1);
    for (const auto& vertex : Draw()) ExpectColor(vertex.color, {0.5f, 1, 1, 1}, "disabled: the plain tint");
}

TEST_F(UIGradientTest, LayoutTypeReadsItsColoursAndRejectsBadOnes) {
    RegisterGameTypes(*engine);
    // Splices the fields in directly after the type, so a non-empty string has to begin with a
    // comma. Parsing must succeed even for bad values: they are rejected later by Instantiate,
    // whose result is returned for the caller to inspect.
    const auto load = [&](const std::string& fields) {
        auto prefab = engine::Prefab::Parse(R"({"name": "Title", "components": [{"type": "Gradient")" + fields + "}]}",
                                            "UI/TestScreen");
        EXPECT_TRUE(prefab) << prefab.Error();
        return prefab->Instantiate(Scene());
    };
    {
        auto r = load("");
        ASSERT_TRUE(r) << r.Error();
        auto* g = r.Value()->GetComponent<Gradient>();
        ASSERT_TRUE(g);
        // With no fields given, the gradient runs from white at the top to black at the bottom.
        EXPECT_EQ(g->topColor, Color::White());
        EXPECT_EQ(g->bottomColor, Color::Black());
    }
    {
        // The bottom colour has three numbers only, and the missing alpha becomes 1.
        auto r = load(R"(, "topColor": [1, 0.5, 0, 1], "bottomColor": [0.2, 0.2, 0.2])");
        ASSERT_TRUE(r) << r.Error();
        auto* g = r.Value()->GetComponent<Gradient>();
        EXPECT_EQ(g->topColor, (Color{1, 0.5f, 0, 1}));
        EXPECT_EQ(g->bottomColor, (Color{0.2f, 0.2f, 0.2f, 1}));
    }
    // The bad values are a channel above 1, a string in place of a list, and a list of two numbers
    // where at least three are needed.
    for (const char* bad : {R"(, "topColor": [1, 2, 0, 1])", R"(, "bottomColor": "red")", R"(, "topColor": [1, 0])"}) {
        auto r = load(bad);
        ASSERT_FALSE(r) << bad;
        // The error has to name both the layout and the component's position in it, so that an
        // author can find the bad field.
        EXPECT_NE(r.Error().find("UI/TestScreen"), std::string::npos) << r.Error();
        EXPECT_NE(r.Error().find("/components/0/"), std::string::npos) << r.Error();
    }
}

}  // namespace
