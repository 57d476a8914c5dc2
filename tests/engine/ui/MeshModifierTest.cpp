// The UI mesh-effect hook: an enabled modifier on a widget's object reworks exactly that
// widget's vertices (in canvas units), a disabled one changes nothing, a failing one is logged.

#include "engine/render/Batch2D.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/MeshModifier.h"
#include "tests/engine/ui/UITestScene.h"
#include "tests/support/EngineFixture.h"

#include <stdexcept>
#include <vector>

namespace {

using engine::Color;
using engine::Vector2;

// Lifts its widget by 10 canvas units and paints it green.
class Lift : public engine::Component, public engine::IMeshModifier {
public:
    using Component::Component;
    // A copy of the vertices as they arrived, kept so a test can check the input after the frame
    // has been drawn.
    std::vector<engine::UIVertex> seen;
    void ModifyMesh(std::vector<engine::UIVertex>& vertices) override {
        // The copy comes before the loop, because the loop edits the list in place and `seen`
        // would otherwise hold the lifted, green vertices.
        seen = vertices;
        for (auto& v : vertices) {
            v.position.y += 10;
            v.color = {0, 1, 0, 1};
        }
    }
};

// Fails on each call, so a test can tell whether one modifier's exception reaches the log and
// leaves the next modifier running.
class Broken : public engine::Component, public engine::IMeshModifier {
public:
    using Component::Component;
    void ModifyMesh(std::vector<engine::UIVertex>&) override { throw std::runtime_error("no mesh today"); }
};

class MeshModifierTest : public testing_support::EngineTest {
protected:
    // Both sizes are set before the canvas is made. At a scale of 540/1080 = 0.5 the lifted widget
    // covers 200..400 x 100..200 canvas units, which is 100..200 x 50..100 pixels. Plain is
    // created first, and the tests rely on that: its four vertices are expected at indices 0 to 3
    // and those of Lifted at 4 to 7.
    MeshModifierTest() {
        // A half-size screen: one canvas unit is half a pixel, so canvas units and pixels differ.
        engine->GetInput().SetScreenSize(540, 960);
        engine->GetRenderer().SetOutputSize(540, 960);
        canvas = ui_test::MakeCanvas(*engine);
        plain = ui_test::MakeWidget(*engine, canvas, "Plain", {0, 0}, {100, 100});
        lifted = ui_test::MakeWidget(*engine, canvas, "Lifted", {200, 100}, {200, 100});
        plain->GetComponent<engine::Image>()->SetColor({1, 0, 0, 1});
        lifted->GetComponent<engine::Image>()->SetColor({0, 0, 1, 1});
    }
    // Returns a reference, which the tests copy with `const auto`. The copy matters where two
    // draws are compared, since the list describes the last frame.
    const std::vector<engine::UiVertex>& Draw() {
        engine->GetRenderer().RenderFrame(Scene());
        return engine->GetRenderer().UiBatch().LastFrameVertices();
    }
    engine::SceneObject* canvas;
    engine::SceneObject* plain;
    engine::SceneObject* lifted;
};

TEST_F(MeshModifierTest, EnabledModifierReworksOnlyItsOwnWidgetInCanvasUnits) {
    auto* lift = lifted->AddComponent<Lift>();
    RunFrames(1);
    const auto v = Draw();
    // Two quads of four vertices each. The assertion stops the test before the loop below indexes
    // up to v[7].
    ASSERT_EQ(v.size(), 8u);
    // It saw its own quad in canvas units, y up: 200..400 x 100..200.
    ASSERT_EQ(lift->seen.size(), 4u);
    for (const auto& s : lift->seen) {
        EXPECT_TRUE(s.position.x == 200 || s.position.x == 400) << s.position.x;
        EXPECT_TRUE(s.position.y == 100 || s.position.y == 200) << s.position.y;
        EXPECT_EQ(s.color, (Color{0, 0, 1, 1})) << "the widget's own colour comes in";
    }
    // The drawn vertices are in pixels. Plain is 100 units tall, so its top is at 50. The lifted
    // edges are (100 + 10) * 0.5 = 55 and (200 + 10) * 0.5 = 105; a lift applied after the scaling
    // would give 60 and 110 instead.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(v[i].color, (Color{1, 0, 0, 1})) << "the other widget is untouched";
        EXPECT_LE(v[i].position.y, 50.0f);
        EXPECT_EQ(v[4 + i].color, (Color{0, 1, 0, 1}));
        EXPECT_TRUE(v[4 + i].position.y == 55 || v[4 + i].position.y == 105) << "10 units = 5 pixels up";
    }
}

TEST_F(MeshModifierTest, DisabledOrInactiveModifierChangesNothing) {
    // The baseline is drawn before the modifier exists, so both ways of turning it off are
    // compared with an unmodified frame.
    const auto before = Draw();
    auto* lift = lifted->AddComponent<Lift>();
    RunFrames(1);
    // The steps run in this order on the same component. The second enables it again first, so
    // that the unchanged picture is due to the removal and not to the earlier disabling. `lift`
    // must not be used after that step.
    for (const auto& off : {std::function<void()>([&] { lift->SetEnabled(false); }),
                            std::function<void()>([&] {
                                lift->SetEnabled(true);
                                Scene().Destroy(lift);
                            })}) {
        off();
        RunFrames(1);
        const auto after = Draw();
        ASSERT_EQ(after.size(), before.size());
        for (std::size_t i = 0; i < after.size(); ++i) {
            EXPECT_EQ(after[i].position, before[i].position);
            EXPECT_EQ(after[i].color, before[i].color);
        }
    }
}

TEST_F(MeshModifierTest, FailingModifierIsLoggedAndTheOthersStillRun) {
    // Broken is added ahead of Lift, so the green vertex below shows that the exception did not
    // end the run of modifiers on this object.
    lifted->AddComponent<Broken>();
    lifted->AddComponent<Lift>();
    RunFrames(1);
    const auto v = Draw();
    ASSERT_EQ(v.size(), 8u);
    // Index 4 is the first vertex of the lifted widget, after the four of the plain one.
    EXPECT_EQ(v[4].color, (Color{0, 1, 0, 1}));
    // The log has to give both the object's name and the exception's own text; the two searches
    // may match different entries.
    EXPECT_TRUE(engine->GetLog().Contains("Lifted", engine::LogLevel::Error));
    EXPECT_TRUE(engine->GetLog().Contains("no mesh today", engine::LogLevel::Error));
}

}  // namespace
