// The tutorial in a headless engine: where the mask goes in drawing order, the stored counter
// read back from good and bad values, the aim held back while a step guides, and a layout with
// a broken step keeping the tutorial out of the run rather than taking the HUD with it.
// (The whole tutorial through the binary, and its once-only run, is TutorialScenarioTest.)

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/ball/ControllBall.h"
#include "game/core/GameTypes.h"
#include "game/core/ILevelIDHandler.h"
#include "game/economy/GuideManager.h"
#include "game/ui/GameUI.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/GameScene.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// --- mask placement ---------------------------------------------------------------------------

class ShowMaskTest : public testing_support::EngineTest {
protected:
    ShowMaskTest() {
        RegisterGameTypes(*engine);
        canvas = Scene().CreateObject("Canvas");
        canvas->AddComponent<engine::Canvas>();
        screen = Widget("Screen", canvas);
        other = Widget("Other", canvas);
        guide = Scene().CreateObject("Guide")->AddComponent<GuideManager>();
    }
    engine::SceneObject* Widget(const std::string& name, engine::SceneObject* parent) {
        engine::SceneObject* o = Scene().CreateObject(name, parent);
        auto* rt = o->AddComponent<engine::RectTransform>();
        rt->SetAnchors({0, 0}, {1, 1});
        rt->SetSizeDelta({0, 0});
        return o;
    }
    static std::vector<std::string> Names(const engine::SceneObject& parent) {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < parent.ChildCount(); ++i) out.push_back(parent.Child(i)->Name());
        return out;
    }
    engine::SceneObject* canvas = nullptr;
    engine::SceneObject* screen = nullptr;
    engine::SceneObject* other = nullptr;
    GuideManager* guide = nullptr;
};

TEST_F(ShowMaskTest, TheMaskGoesDirectlyBeneathItsTargetFromAnyPlace) {
    struct Case {
        const char* what;
        std::vector<std::string> before;  // the screen's children; "mask" absent: under Other
        std::vector<std::string> after;
    };
    const Case cases[] = {
        {"further up the order: just before it", {"mask", "a", "b", "target", "c"}, {"a", "b", "mask", "target", "c"}},
        {"already just before: left there", {"a", "mask", "target", "b"}, {"a", "mask", "target", "b"}},
        {"after it: into its place", {"a", "target", "b", "mask"}, {"a", "mask", "target", "b"}},
        {"right after it", {"target", "mask", "a"}, {"mask", "target", "a"}},
        {"under another parent: moved in at its place", {"a", "target", "b"}, {"a", "mask", "target", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        while (screen->ChildCount() > 0) Scene().DestroyImmediate(screen->Child(0));
        while (other->ChildCount() > 0) Scene().DestroyImmediate(other->Child(0));
        engine::SceneObject* target = nullptr;
        engine::SceneObject* mask = nullptr;
        for (const std::string& n : c.before) {
            engine::SceneObject* o = Widget(n, screen);
            if (n == "target") target = o;
            if (n == "mask") mask = o;
        }
        if (!mask) mask = Widget("mask", other);
        guide->Img_Mask = mask->AddComponent<engine::Image>();
        guide->ShowMask(target);
        EXPECT_TRUE(mask->ActiveSelf());
        EXPECT_EQ(mask->Parent(), screen);
        EXPECT_EQ(Names(*screen), c.after);
        guide->HideMask();
        EXPECT_FALSE(mask->ActiveSelf());
    }
}

// Inside a small button the mask still darkens the whole screen, and while it shows its screen
// is drawn over the screens after it (but for the hint line), and goes back when it hides.
TEST_F(ShowMaskTest, TheMaskCoversTheScreenFromInsideASmallElementAndLiftsItsScreen) {
    Widget("HintUI", canvas);
    engine::SceneObject* button = Widget("Button", screen);
    auto* brt = button->GetComponent<engine::RectTransform>();
    brt->SetAnchors({1, 0}, {1, 0});
    brt->SetPivot({1, 0});
    brt->SetAnchoredPosition({-60, 210});
    brt->SetSizeDelta({210, 210});
    engine::SceneObject* fill = Widget("Fill", button);
    engine::SceneObject* mask = Widget("Img_Mask", screen);
    guide->Img_Mask = mask->AddComponent<engine::Image>();

    guide->ShowMask(fill);
    ASSERT_EQ(mask->Parent(), button);
    const engine::Rect world = mask->GetComponent<engine::RectTransform>()->WorldRect();
    const engine::Vector2 size = canvas->GetComponent<engine::Canvas>()->Size();
    EXPECT_NEAR(world.Min().x, 0, 1e-3);
    EXPECT_NEAR(world.Min().y, 0, 1e-3);
    EXPECT_NEAR(world.Max().x, size.x, 1e-3);
    EXPECT_NEAR(world.Max().y, size.y, 1e-3);
    EXPECT_EQ(Names(*canvas), (std::vector<std::string>{"Other", "Screen", "HintUI"}));

    guide->HideMask();
    EXPECT_EQ(Names(*canvas), (std::vector<std::string>{"Screen", "Other", "HintUI"}));
}

// --- the game scene -------------------------------------------------------------------------

class GuideSceneTest : public testing_support::GameSceneTest {
protected:
    GuideSceneTest() { playTutorial = true; }
    // Boots with the store holding `setUp`'s values before start-up reads them.
    template <typename F>
    void BootWithStore(F setUp) {
        Boot(false);
        setUp(engine->GetStore());
        RunFrames(1);
    }
    GuideManager& Guide() { return *GuideManager::Instance(); }
    GameUI& Hud() { return *UIManager::Instance()->Find<GameUI>("GameUI"); }
    static bool Shown(const engine::Button* b) { return b && b->GetObject().ActiveInHierarchy(); }
    int Warnings() const {
        int n = 0;
        for (const auto& l : engine->GetLog().Lines())
            if (l.level == engine::LogLevel::Warning && l.text.find(GuideManager::kStepKey) != std::string::npos) ++n;
        return n;
    }
    // Puts `id` in view as the current level, waiting for the start tap.
    void PlaceLevel(LevelID id) {
        Levels().DestroyLevelRoot(true);
        Levels().CurLvIDHandler->SetCurLevelID(id);
        Levels().LoadLevel(true);
        RunFrames(1);
    }
};

TEST_F(GuideSceneTest, TheStoredCounterReadsBackOrFallsToItsSoundDefaultWithOneWarning) {
    struct Case {
        const char* what;
        std::function<void(engine::KeyValueStore&)> store;
        int step;
        int warnings;
    };
    const Case cases[] = {
        {"a fresh store", [](engine::KeyValueStore&) {}, 0, 0},
        {"a step in the middle", [](engine::KeyValueStore& s) { s.SetInt(GuideManager::kStepKey, 2); }, 2, 0},
        {"below the first step", [](engine::KeyValueStore& s) { s.SetInt(GuideManager::kStepKey, -4); }, 0, 1},
        {"beyond the last step: done", [](engine::KeyValueStore& s) { s.SetInt(GuideManager::kStepKey, 9); }, 3, 1},
        {"not an int", [](engine::KeyValueStore& s) { s.SetString(GuideManager::kStepKey, "two"); }, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BootWithStore(c.store);
        EXPECT_EQ(Guide().CurStep(), c.step);
        EXPECT_EQ(engine->GetStore().GetInt(GuideManager::kStepKey, -100), c.step) << "stored back";
        EXPECT_EQ(Warnings(), c.warnings) << Lines();
        EXPECT_TRUE(Guide().InPlay());
    }
}

// A step holds the aim back until it is followed; the skill button's press ends step 0 and
// starts step 1, a press on the mask ends that one, and the ball shoots again.
TEST_F(GuideSceneTest, AStepHoldsTheAimUntilThePlayerPressesWhatItUncovers) {
    Boot();
    PlaceLevel({0, 2});
    TapField();
    ASSERT_TRUE(Guide().IsGuiding());
    EXPECT_EQ(Guide().CurGuide()->MaskPos->Name(), "Btn_Skill");
    EXPECT_TRUE(Shown(Hud().Btn_Skill.Get()));
    EXPECT_FALSE(Shown(Hud().Btn_Line.Get()));
    // The HUD opened again meanwhile (as a revive does) keeps the button the step points at:
    // hidden under the mask it would leave the player stuck for good.
    UIManager::Instance()->Open("GameUI");
    EXPECT_TRUE(Shown(Hud().Btn_Skill.Get()));
    RunSeconds(0.5);
    ASSERT_TRUE(Shoot(90, 4)) << shootError;
    RunFrames(5);
    EXPECT_FALSE(Ball().Controller()->IsControl()) << "no shot while a step guides";

    ASSERT_TRUE(Click("GameUI", "Btn_Skill"));
    EXPECT_EQ(Guide().CurStep(), 1);
    ASSERT_TRUE(Guide().IsGuiding());
    EXPECT_EQ(Guide().CurGuide()->MaskPos->Name(), "Img_SkillProgress");
    ASSERT_TRUE(Click("GameUI", "Btn_Mask"));
    EXPECT_EQ(Guide().CurStep(), 2);
    EXPECT_FALSE(Guide().IsGuiding());
    EXPECT_FALSE(Shown(Hud().Btn_Line.Get())) << "the line button waits for its own step";

    ASSERT_TRUE(Shoot(90, 4)) << shootError;
    RunFrames(2);
    EXPECT_TRUE(Ball().Controller()->IsControl());
}

TEST_F(GuideSceneTest, TriggersAfterTheTutorialIsDoneChangeNothing) {
    BootWithStore([](engine::KeyValueStore& s) { s.SetInt(GuideManager::kStepKey, 3); });
    PlaceLevel({0, 3});
    TapField();
    for (EGuideTrigger t : {EGuideTrigger::LevelStart, EGuideTrigger::ClickMask, EGuideTrigger::ClickSkill,
                            EGuideTrigger::ClickLine}) {
        Guide().StepTrigger(t);
        EXPECT_EQ(Guide().CurStep(), 3) << GuideTriggerName(t);
        EXPECT_FALSE(Guide().IsGuiding()) << GuideTriggerName(t);
        EXPECT_FALSE(Guide().Img_Mask->GetObject().ActiveSelf()) << GuideTriggerName(t);
    }
    EXPECT_EQ(engine->GetStore().GetInt(GuideManager::kStepKey), 3);
    EXPECT_TRUE(Shown(Hud().Btn_Skill.Get()));
    EXPECT_TRUE(Shown(Hud().Btn_Line.Get()));
}

// The shipped layout with a step naming an element that is not there, one with a trigger of no
// known name, and one that could never be left.
TEST_F(GuideSceneTest, ABrokenStepIsNamedAndTheTutorialStaysOutWithTheHudWhole) {
    std::ifstream in(std::string(SLINGFALL_SOURCE_DIR) + "/assets/UI/GameUI.json");
    nlohmann::json layout = nlohmann::json::parse(in);
    std::string guidePath;
    for (std::size_t i = 0; i < layout["children"].size(); ++i) {
        auto& child = layout["children"][i];
        if (child["name"] != "GuideManager") continue;
        for (std::size_t k = 0; k < child["components"].size(); ++k) {
            auto& comp = child["components"][k];
            if (comp["type"] != "GuideManager") continue;
            comp["GuideStep"][1]["MaskPos"] = "Btn_Nope";
            comp["GuideStep"][2]["EnterTrigger"] = "Tap";
            comp["GuideStep"][0]["ExitTrigger"] = "LevelStart";
            guidePath = "/children/" + std::to_string(i) + "/components/" + std::to_string(k) + "/GuideStep/";
        }
    }
    ASSERT_FALSE(guidePath.empty());
    Overlay("UI/GameUI.json", layout.dump());
    BootWithStore([](engine::KeyValueStore& s) { s.SetInt(GuideManager::kStepKey, 1); });

    const std::string errors = Lines(engine::LogLevel::Error);
    EXPECT_NE(errors.find("UI/GameUI.json: " + guidePath + "1/MaskPos: no object 'Btn_Nope'"), std::string::npos) << errors;
    EXPECT_NE(errors.find(guidePath + "2/EnterTrigger"), std::string::npos) << errors;
    EXPECT_NE(errors.find("guide step 0: ExitTrigger: LevelStart never comes"), std::string::npos) << errors;
    EXPECT_NE(errors.find("the tutorial is skipped"), std::string::npos) << errors;
    EXPECT_FALSE(Guide().InPlay());

    ASSERT_NE(UIManager::Instance()->Find<GameUI>("GameUI"), nullptr) << "the HUD is there";
    PlaceLevel({0, 2});
    TapField();
    Guide().StepTrigger(EGuideTrigger::ClickSkill);
    EXPECT_FALSE(Guide().IsGuiding());
    EXPECT_TRUE(Shown(Hud().Btn_Skill.Get()));
    EXPECT_TRUE(Shown(Hud().Btn_Line.Get()));
    EXPECT_EQ(engine->GetStore().GetInt(GuideManager::kStepKey), 1) << "the player's progress is kept";
    RunSeconds(0.5);
    ASSERT_TRUE(Shoot(90, 4)) << shootError;
    RunFrames(2);
    EXPECT_TRUE(Ball().Controller()->IsControl());
}

}  // namespace
