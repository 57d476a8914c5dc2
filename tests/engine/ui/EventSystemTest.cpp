// Hit testing through overlapping, hidden and masked widgets; clicks, drags and
// IsPointerOverUI during Update.

#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UITestScene.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

using testing_support::EngineTest;
using engine::PointerAction;
using engine::Vector2;

namespace {

// Builds small widget layouts on a canvas, feeds in pointer input and checks which widget is hit
// and what the controls do with it. Queued events are handled when a frame runs, so the tests run
// one before reading a result; Raycast answers at once from the current scene. Widget positions
// are relative to the parent, pointer positions are absolute, and y points up. The fixture's Front
// and Back panels overlap, with (300, 300) inside both; tests use that pair or add their own
// widgets beside it.
class EventSystemTest : public EngineTest {
protected:
    EventSystemTest() {
        canvas = ui_test::MakeCanvas(*engine);
        // Two overlapping panels: Back (0..400) and Front (200..600), Front later so on top.
        back = ui_test::MakeWidget(*engine, canvas, "Back", {0, 0}, {400, 400});
        front = ui_test::MakeWidget(*engine, canvas, "Front", {200, 200}, {400, 400});
    }
    engine::Graphic* HitAt(Vector2 p) { return engine->GetEventSystem().Raycast(p); }
    std::string HitName(Vector2 p) {
        engine::Graphic* g = HitAt(p);
        return g ? g->GetObject().Name() : "";
    }
    // Press and release land in separate frames, so the press is handled before the release
    // arrives; the two points may lie on different widgets.
    void Tap(Vector2 down, Vector2 up) {
        engine->GetInput().QueuePointer(PointerAction::Down, down);
        RunFrames(1);
        engine->GetInput().QueuePointer(PointerAction::Up, up);
        RunFrames(1);
    }

    engine::SceneObject* canvas;
    engine::SceneObject* back;
    engine::SceneObject* front;
};

TEST_F(EventSystemTest, TopmostWidgetTakingHitsWins) {
    struct Case {
        const char* what;
        std::function<void(EventSystemTest&)> setup;
        Vector2 at;
        const char* expected;
    };
    // At (300, 300) both panels are candidates, since Back spans 0..400 and Front 200..600.
    // Several setups take away Front's claim, each in a different way, and Back must then be hit
    // through it.
    const Case cases[] = {
        {"overlap: the later sibling", [](EventSystemTest&) {}, {300, 300}, "Front"},
        {"only the back one there", [](EventSystemTest&) {}, {100, 100}, "Back"},
        {"nothing there", [](EventSystemTest&) {}, {900, 900}, ""},
        {"front inactive: passes through", [this](EventSystemTest&) { this->front->SetActive(false); }, {300, 300}, "Back"},
        {"front image disabled", [this](EventSystemTest&) { this->front->GetComponent<engine::Image>()->SetEnabled(false); },
         {300, 300}, "Back"},
        {"front takes no hits", [this](EventSystemTest&) { this->front->GetComponent<engine::Image>()->SetRaycastTarget(false); },
         {300, 300}, "Back"},
        {"front moved first in order", [this](EventSystemTest&) { this->front->SetAsFirstSibling(); }, {300, 300}, "Back"},
        {"a child is drawn over its parent",
         [this](EventSystemTest&) { ui_test::MakeWidget(*this->engine, this->back, "Badge", {250, 250}, {100, 100}); this->front->SetActive(false); },
         {300, 300}, "Badge"},
        {"child of an inactive parent is not hit",
         [this](EventSystemTest&) { ui_test::MakeWidget(*this->engine, this->front, "Inner", {0, 0}, {100, 100}); this->front->SetActive(false); },
         {250, 250}, "Back"},
        {"canvas inactive: nothing", [this](EventSystemTest&) { this->canvas->SetActive(false); }, {300, 300}, ""},
        {"a higher canvas is on top",
         [this](EventSystemTest&) {
             engine::SceneObject* top = ui_test::MakeCanvas(*this->engine, "Top");
             top->GetComponent<engine::Canvas>()->SetSortOrder(5);
             ui_test::MakeWidget(*this->engine, top, "Overlay", {0, 0}, {1080, 1920});
             // First among siblings would put it at the bottom, so a hit on Overlay shows that
             // sort order outranks sibling order between canvases.
             top->SetAsFirstSibling();
         },
         {300, 300}, "Overlay"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine = std::make_unique<engine::Engine>();
        engine->GetLog().SetSink({});
        // The fixture's pointers still refer to the previous case's scene and must be set again
        // before setup uses them.
        canvas = ui_test::MakeCanvas(*engine);
        back = ui_test::MakeWidget(*engine, canvas, "Back", {0, 0}, {400, 400});
        front = ui_test::MakeWidget(*engine, canvas, "Front", {200, 200}, {400, 400});
        c.setup(*this);
        EXPECT_EQ(HitName(c.at), c.expected);
    }
}

TEST_F(EventSystemTest, RectMaskCutsOffHiddenContent) {
    engine::SceneObject* view = ui_test::MakeWidget(*engine, canvas, "View", {700, 0}, {200, 200}, false);
    view->AddComponent<engine::RectMask>();
    ui_test::MakeWidget(*engine, view, "Item", {0, 0}, {200, 600});  // reaches 600 above the view
    // The view spans x 700..900 and y 0..200, the item the same x but y up to 600: the first point
    // lies in both, the second at y 400 in the item alone.
    EXPECT_EQ(HitName({800, 100}), "Item");
    EXPECT_EQ(HitName({800, 400}), "") << "the part outside the mask is not hit";
}

TEST_F(EventSystemTest, ClickOnReleaseOverTheSamePressedWidget) {
    auto* button = front->AddComponent<engine::Button>();
    int clicks = 0;
    button->onClick.Subscribe([&] { ++clicks; });
    // A label over the button passes its press to the button.
    engine::SceneObject* label = ui_test::MakeWidget(*engine, front, "Label", {0, 0}, {400, 100}, false);
    label->AddComponent<engine::Text>()->SetRaycastTarget(true);

    Tap({300, 300}, {310, 305});
    EXPECT_EQ(clicks, 1);
    Tap({250, 210}, {260, 220});  // on the label
    EXPECT_EQ(clicks, 2);
    Tap({300, 300}, {100, 100});  // released over another widget
    EXPECT_EQ(clicks, 2);
    Tap({100, 100}, {300, 300});  // pressed elsewhere
    EXPECT_EQ(clicks, 2);
    button->SetInteractable(false);
    Tap({300, 300}, {300, 300});
    EXPECT_EQ(clicks, 2) << "a non-interactable button does nothing";
    button->SetInteractable(true);
    // Down and up within one frame still click.
    engine->GetInput().QueuePointer(PointerAction::Down, {300, 300});
    // Both events wait in the queue for the same frame, so they have to be handled in order and
    // not merged into the last state.
    engine->GetInput().QueuePointer(PointerAction::Up, {300, 300});
    RunFrames(1);
    EXPECT_EQ(clicks, 3);
}

class PointerProbe : public engine::Component {
public:
    using Component::Component;
    std::vector<bool> seen;
    void Update() override { seen.push_back(GetEngine().GetEventSystem().IsPointerOverUI()); }
};

TEST_F(EventSystemTest, IsPointerOverUIIsRightDuringUpdate) {
    auto* probe = Scene().CreateObject("Probe")->AddComponent<PointerProbe>();
    engine->GetInput().QueuePointer(PointerAction::Down, {300, 300});
    RunFrames(1);
    // No widget lies at (900, 1500). The false must show in this same frame, so pointer input has
    // to be processed before components update; a frame late, seen would read false, true.
    engine->GetInput().QueuePointer(PointerAction::Move, {900, 1500});
    RunFrames(1);
    ASSERT_EQ(probe->seen.size(), 2u);
    EXPECT_TRUE(probe->seen[0]);
    EXPECT_FALSE(probe->seen[1]);
}

TEST_F(EventSystemTest, DraggingAScrollViewMovesItsContentAndCancelsTheClick) {
    engine::SceneObject* view = ui_test::MakeWidget(*engine, canvas, "View", {600, 0}, {400, 400});
    view->AddComponent<engine::RectMask>();
    auto* scroll = view->AddComponent<engine::ScrollRect>();
    // 1200 high in a view of 400, placed at -800: its top edge is at 400, level with the view's.
    // It can travel up by 800, until y is 0 and the bottom edges meet.
    engine::SceneObject* content = ui_test::MakeWidget(*engine, view, "Content", {0, -800}, {400, 1200}, false);
    auto* crt = content->GetComponent<engine::RectTransform>();
    scroll->SetContent(crt);
    // At 800 in the content, so 0..400 in the view: the press at y 100 lands on this button and
    // the drag has to climb to the scroll view.
    engine::SceneObject* item = ui_test::MakeWidget(*engine, content, "Item", {0, 800}, {400, 400});
    int clicks = 0;
    item->AddComponent<engine::Button>()->onClick.Subscribe([&] { ++clicks; });
    std::vector<engine::Vector2> changes;
    scroll->onValueChanged.Subscribe([&](engine::Vector2 v) { changes.push_back(v); });

    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 1, 1e-4f) << "starts showing the top";
    engine->GetInput().QueuePointer(PointerAction::Down, {800, 100});
    RunFrames(1);
    for (int i = 1; i <= 10; ++i) {
        engine->GetInput().QueuePointer(PointerAction::Move, {800, 100.0f + 20.0f * static_cast<float>(i)});
        RunFrames(1);
    }
    // Ten moves of 20 give -800 + 200 = -600. The first move counts in full, with nothing lost to
    // telling a drag from a click.
    EXPECT_NEAR(crt->AnchoredPosition().y, -600, 1e-3f) << "moved with the finger, 200 up";
    // The item has moved along to 200..600, so the release at y 300 is over the button that was
    // pressed; only the drag keeps it from clicking.
    engine->GetInput().QueuePointer(PointerAction::Up, {800, 300});
    RunFrames(1);
    EXPECT_EQ(clicks, 0) << "a drag is not a click";
    EXPECT_FALSE(changes.empty());
    const float afterDrag = crt->AnchoredPosition().y;
    RunSeconds(1);
    EXPECT_GT(crt->AnchoredPosition().y, afterDrag) << "inertia carries it on";
    EXPECT_LE(crt->AnchoredPosition().y, 0.0f) << "never past the content's bottom edge";
    EXPECT_GE(scroll->VerticalNormalizedPosition(), 0.0f);
    RunSeconds(5);
    EXPECT_EQ(scroll->Velocity(), engine::Vector2(0, 0)) << "coasting ends";
    scroll->SetNormalizedPosition({0, 1});
    EXPECT_NEAR(crt->AnchoredPosition().y, -800, 1e-3f);
}

TEST_F(EventSystemTest, SliderFollowsThePressAndToggleGroupsKeepOneOn) {
    engine::SceneObject* s = ui_test::MakeWidget(*engine, canvas, "Slider", {0, 1000}, {1000, 50});
    auto* slider = s->AddComponent<engine::Slider>();
    // Zero size of its own: the slider sets how far it reaches through its right anchor, which is
    // 1 at full value.
    engine::SceneObject* fill = ui_test::MakeWidget(*engine, s, "Fill", {0, 0}, {0, 0});
    slider->SetFillRect(fill->GetComponent<engine::RectTransform>());
    engine->GetInput().QueuePointer(PointerAction::Down, {250, 1020});
    RunFrames(1);
    EXPECT_NEAR(slider->Value(), 0.25f, 1e-4f);
    // Far outside the widget, but the pointer is still down, so the slider keeps following it.
    engine->GetInput().QueuePointer(PointerAction::Move, {5000, 1020});
    RunFrames(1);
    EXPECT_EQ(slider->Value(), 1.0f) << "clamped";
    EXPECT_EQ(fill->GetComponent<engine::RectTransform>()->AnchorMax().x, 1.0f);
    slider->SetValue(std::nanf(""));
    EXPECT_EQ(slider->Value(), 1.0f) << "NaN is ignored";

    auto* group = Scene().CreateObject("Group")->AddComponent<engine::ToggleGroup>();
    auto* a = ui_test::MakeWidget(*engine, canvas, "A", {0, 1200}, {100, 100})->AddComponent<engine::Toggle>();
    auto* b = ui_test::MakeWidget(*engine, canvas, "B", {200, 1200}, {100, 100})->AddComponent<engine::Toggle>();
    a->SetGroup(group);
    b->SetGroup(group);
    a->SetIsOn(true);
    std::vector<bool> aChanges;
    a->onValueChanged.Subscribe([&](bool on) { aChanges.push_back(on); });
    // Click on b turns a off through the group, with one notification; a second click would leave
    // none on and is refused, which Click reports by returning false.
    EXPECT_TRUE(b->Click());
    EXPECT_TRUE(b->IsOn());
    EXPECT_FALSE(a->IsOn());
    EXPECT_EQ(aChanges, std::vector<bool>{false});
    EXPECT_FALSE(b->Click()) << "the last toggle on stays on";
    EXPECT_TRUE(b->IsOn());
}

}  // namespace
