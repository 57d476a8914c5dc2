// The screen manager: registry, Open/Close/IsOpening and their edge cases, layout loading and
// binding errors.

#include "engine/ui/Selectable.h"
#include "game/ui/UIManager.h"
#include "tests/game/ui/UITestSupport.h"

#include <gtest/gtest.h>

namespace {

// A screen that counts its calls.
class CountingUI : public UIBase {
public:
    using UIBase::UIBase;
    int inits = 0, opens = 0, closes = 0;
    // Both start at the opposite of what the tests expect, so a callback that never ran cannot
    // pass for one that saw the right state.
    bool activeAtOpen = false, activeAtClose = true;
    void Init() override { ++inits; }
    void Open() override { ++opens; activeAtOpen = GetObject().ActiveSelf(); }
    void Close() override { ++closes; activeAtClose = GetObject().ActiveSelf(); }
};

class NeedsCloseUI : public UIBase {
public:
    using UIBase::UIBase;
    // A required widget: a screen whose layout lacks the object, or whose object has no Button, is
    // not registered.
    engine::ObjectRef<engine::Button> Btn_Close;
    void BindWidgets(engine::WidgetBinder& b) override { b.Bind("Btn_Close", Btn_Close, "Button"); }
};

class UIManagerTest : public ui_test::UITest {
protected:
    UIManagerTest() {
        (void)engine->GetRegistry().Register<CountingUI>("CountingUI");
        (void)engine->GetRegistry().Register<NeedsCloseUI>("NeedsCloseUI");
        // Both screens use the same component type and differ only in name, so a lookup has to go
        // by the object's name and not by its type.
        WriteLayout("AUI", ui_test::ScreenJson("AUI", "CountingUI"));
        WriteLayout("BUI", ui_test::ScreenJson("BUI", "CountingUI"));
    }
    CountingUI* Screen(UIManager* m, const char* name) { return m->Find<CountingUI>(name); }
};

TEST_F(UIManagerTest, UnregisteredNamesLogTheErrorLineAndChangeNothing) {
    UIManager* m = MakeManager({"AUI"});
    struct Case {
        const char* what;
        std::function<void()> call;
    };
    const Case cases[] = {
        {"Open", [&] { m->Open("NoSuchUI"); }},
        {"Close", [&] { m->Close("NoSuchUI"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without clearing, the line logged by Open would also satisfy the check for Close.
        engine->GetLog().ClearLines();
        c.call();
        EXPECT_TRUE(engine->GetLog().Contains("Can't find ui with name:NoSuchUI", engine::LogLevel::Error));
        // A failed call must not touch the registered screen: it is neither initialised nor made
        // visible.
        EXPECT_EQ(Screen(m, "AUI")->inits, 0);
        EXPECT_FALSE(Screen(m, "AUI")->GetObject().ActiveSelf());
    }
    engine->GetLog().ClearLines();
    EXPECT_FALSE(m->IsOpening("NoSuchUI"));
    EXPECT_EQ(engine->GetLog().Lines().size(), 0u) << "IsOpening logs nothing";
}

TEST_F(UIManagerTest, InitOnceBeforeTheFirstOpenAndOpenCloseEveryTime) {
    UIManager* m = MakeManager({"AUI", "BUI"});
    CountingUI* a = Screen(m, "AUI");
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(m->IsOpening("AUI")) << "closed until first opened";
    m->Open("AUI");
    // A second Open without a Close runs the screen's Open again but not its Init, which gives the
    // counts 1 and 2 below.
    m->Open("AUI");
    EXPECT_EQ(a->inits, 1);
    EXPECT_EQ(a->opens, 2);
    EXPECT_TRUE(a->activeAtOpen) << "Open runs after the screen became visible";
    EXPECT_TRUE(m->IsOpening("AUI"));
    m->Close("AUI");
    m->Close("AUI");
    EXPECT_EQ(a->closes, 2) << "closing a closed screen runs Close again";
    EXPECT_FALSE(a->activeAtClose) << "Close runs after the screen became hidden";
    EXPECT_FALSE(m->IsOpening("AUI"));
    m->Open("AUI");
    // Closing does not reset the initialised state, so reopening skips Init.
    EXPECT_EQ(a->inits, 1);
    // Init waits for a screen's own first Open; being registered next to an opened screen does not
    // trigger it.
    EXPECT_EQ(Screen(m, "BUI")->inits, 0);
}

TEST_F(UIManagerTest, IsOpeningAsksTheScreensOwnFlagOnly) {
    UIManager* m = MakeManager({"AUI"});
    m->Open("AUI");
    // The canvas is the parent of the screens, so the screen is now hidden although its own active
    // flag is still set, and that flag is what IsOpening reads.
    canvas->SetActive(false);
    EXPECT_TRUE(m->IsOpening("AUI")) << "a screen under an inactive parent still counts as open";
}

TEST_F(UIManagerTest, ADuplicateScreenNameStopsTheRegistration) {
    // The file is called AUI2 but its root object is named AUI. Screens are registered under the
    // object's name, so this one collides with the first.
    WriteLayout("AUI2", ui_test::ScreenJson("AUI", "CountingUI"));
    // The order matters: BUI comes after the duplicate and is lost with it, while the AUI
    // registered before it stays.
    UIManager* m = MakeManager({"AUI", "AUI2", "BUI"});
    EXPECT_TRUE(engine->GetLog().Contains("a second screen is named \"AUI\"", engine::LogLevel::Error));
    EXPECT_NE(m->Find("AUI"), nullptr);
    EXPECT_EQ(m->Find("BUI"), nullptr) << "registration stopped at the duplicate";
    EXPECT_EQ(m->RegisteredCount(), 1u);
}

TEST_F(UIManagerTest, LayoutsThatCannotBeUsedAreLeftOutWithTheirPlace) {
    // Each layout fails at a different stage: a widget that is absent, a widget without the needed
    // component, a root without a screen component, and an unknown component type. MissingUI is
    // never written, so there is no file to load.
    WriteLayout("NoCloseUI", ui_test::ScreenJson("NoCloseUI", "NeedsCloseUI"));
    WriteLayout("WrongKindUI", ui_test::ScreenJson("WrongKindUI", "NeedsCloseUI",
                                                   R"({"name": "Btn_Close", "components": [{"type": "RectTransform"}]})"));
    WriteLayout("NotAScreen", R"({"name": "NotAScreen", "components": [{"type": "RectTransform"}]})");
    WriteLayout("BrokenUI", R"({"name": "BrokenUI", "components": [{"type": "Imag"}]})");
    // Taken before the manager exists, so the later count includes the manager's own object.
    const std::size_t before = Scene().ObjectCount();
    // The usable layout comes last on purpose: unlike a duplicate name, an unusable layout is
    // skipped and loading goes on.
    UIManager* m = MakeManager({"NoCloseUI", "WrongKindUI", "NotAScreen", "BrokenUI", "MissingUI", "AUI"});
    const auto& log = engine->GetLog();
    EXPECT_TRUE(log.Contains("UI/NoCloseUI.json: screen NoCloseUI: field Btn_Close: no object of that name", engine::LogLevel::Error));
    EXPECT_TRUE(log.Contains("UI/WrongKindUI.json: screen WrongKindUI: field Btn_Close: the object has no Button", engine::LogLevel::Error));
    EXPECT_TRUE(log.Contains("UI/NotAScreen.json: /components: the root object 'NotAScreen' has no screen component", engine::LogLevel::Error));
    EXPECT_TRUE(log.Contains("UI/BrokenUI.json: /components/0/type: unknown component type 'Imag'", engine::LogLevel::Error));
    EXPECT_TRUE(log.Contains("UI/MissingUI: the layout could not be loaded", engine::LogLevel::Error));
    EXPECT_EQ(m->RegisteredCount(), 1u) << "the good layout is still there";
    // One object for the manager and one for AUI, whose layout has no children. Objects created
    // for a rejected layout must be gone again.
    EXPECT_EQ(Scene().ObjectCount(), before + 2) << "only the manager and the good screen remain";
    // A rejected layout is treated like an unknown name, so opening it only logs the error.
    m->Open("NoCloseUI");
    EXPECT_TRUE(log.Contains("Can't find ui with name:NoCloseUI", engine::LogLevel::Error));
}

TEST_F(UIManagerTest, ScreensPlacedInTheScenePrefabAreRegisteredFromUIList) {
    // InlineUI is part of the prefab and is named in UIList, while AUI comes from a layout file,
    // so one manager gets screens from both sources.
    auto prefab = engine::Prefab::Parse(R"({"name": "Root", "children": [
        {"name": "InlineUI", "active": false, "components": [{"type": "CountingUI"}]},
        {"name": "Mgr", "components": [{"type": "UIManager", "UIList": ["InlineUI"], "Canvas": "", "Layouts": ["AUI"]}]}]})",
                                        "Scenes/Test");
    ASSERT_TRUE(prefab);
    auto root = prefab.Value().Instantiate(Scene(), canvas);
    ASSERT_TRUE(root) << root.Error();
    // No frame is run in between: the manager is available and its screens are registered once
    // Instantiate returns.
    UIManager* m = UIManager::Instance();
    ASSERT_NE(m, nullptr);
    EXPECT_NE(m->Find("InlineUI"), nullptr);
    EXPECT_NE(m->Find("AUI"), nullptr) << "layouts follow the placed screens";
    // UIList held one entry in the prefab. The loaded layout is appended to it, so the placed
    // screen keeps index 0.
    ASSERT_EQ(m->UIList.size(), 2u);
    EXPECT_EQ(m->UIList[0]->GetObject().Name(), "InlineUI");
}

}  // namespace
