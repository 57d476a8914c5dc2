// The shared widgets of the screen manager: delayed button, hint line, diamond counter, key
// bag, rewarded-video button colour.

#include "game/economy/PlayerData.h"
#include "game/ui/DiamondUI.h"
#include "game/ui/HintManager.h"
#include "game/ui/HintUI.h"
#include "game/ui/KeyBagUI.h"
#include "game/ui/RewardBtnColor.h"
#include "game/ui/UIBtnDelay.h"
#include "tests/game/ui/UITestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A game-over-like screen with a delayed continue button.
class DelayedUI : public UIBase {
public:
    using UIBase::UIBase;
    engine::ObjectRef<engine::SceneObject> Btn_Continue;
    // Created in Init, so Open and Close may run only after Init and while this is still set.
    std::unique_ptr<UIBtnDelay> _btnDelay;
    void BindWidgets(engine::WidgetBinder& b) override { b.BindObject("Btn_Continue", Btn_Continue); }
    // Btn_Continue must be bound before this runs, since the button is fetched here. The final 0
    // is the delay used when the host gives no value.
    void Init() override { _btnDelay = std::make_unique<UIBtnDelay>(Btn_Continue.Get(), "adReviveLag", 0); }
    void Open() override { _btnDelay->Open(); }
    void Close() override { _btnDelay->Close(); }
};

class SharedWidgetsTest : public ui_test::UITest {
protected:
    // The component type and the layout files must exist before MakeManager is called, because the
    // manager loads its layouts as it wakes.
    SharedWidgetsTest() {
        (void)engine->GetRegistry().Register<DelayedUI>("DelayedUI");
        WriteLayout("GameOverUI", ui_test::ScreenJson("GameOverUI", "DelayedUI",
                                                      R"({"name": "Btn_Continue", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}]})"));
        WriteLayout("HintUI", ui_test::ScreenJson("HintUI", "HintUI", R"(
            {"name": "HintItemObj", "active": false, "components": [{"type": "RectTransform"}, {"type": "HintUI_Item", "Txt_Content": "HintItemObj/Txt_Content"}],
             "children": [{"name": "Txt_Content", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]})"));
        WriteLayout("DiamondUI", ui_test::ScreenJson("DiamondUI", "DiamondUI",
                                                     R"({"name": "DiamondCount", "components": [{"type": "RectTransform"}, {"type": "Text", "Text": "0"}]})"));
        // Four lights, one more than the shipped layout has, show that the bag takes its slots
        // from the layout and not from a fixed count.
        WriteLayout("KeyBagUI", ui_test::ScreenJson("KeyBagUI", "KeyBagUI", R"({"name": "keyLights", "children": [
            {"name": "L1", "components": [{"type": "Image"}]}, {"name": "L2", "components": [{"type": "Image"}]},
            {"name": "L3", "components": [{"type": "Image"}]}, {"name": "L4", "components": [{"type": "Image"}]}]})"));
    }
    // Needs GameOverUI to be registered, as the result of Find is used without a null check.
    engine::SceneObject* Continue(UIManager* m) { return m->Find<DelayedUI>("GameOverUI")->Btn_Continue.Get(); }
};

TEST_F(SharedWidgetsTest, DelayedButtonHidesForTheHostsSecondsAndCloseCancelsTheReveal) {
    hostPtr->configInt["adReviveLag"] = 3;
    UIManager* m = MakeManager({"GameOverUI"});
    m->Open("GameOverUI");
    EXPECT_FALSE(Continue(m)->ActiveSelf());
    // At 60 frames a second this is 174 frames, just short of the 180 that make 3 s. The next 0.15
    // s adds 9 and ends at frame 183, so the reveal must fall between the two checks.
    RunSeconds(2.9);
    EXPECT_FALSE(Continue(m)->ActiveSelf());
    RunSeconds(0.15);
    EXPECT_TRUE(Continue(m)->ActiveSelf()) << "shown 3 s after opening";

    m->Close("GameOverUI");
    m->Open("GameOverUI");
    RunSeconds(1);
    m->Close("GameOverUI");
    m->Find<DelayedUI>("GameOverUI")->GetObject().SetActive(true);  // look at the button only
    // The screen was activated directly and not through the manager, so DelayedUI::Open did not
    // start a new countdown. This wait ends 4 s after the last Open, past the moment the cancelled
    // reveal was due.
    RunSeconds(3);
    EXPECT_FALSE(Continue(m)->ActiveSelf()) << "closing within the 3 s cancelled the reveal";
}

TEST_F(SharedWidgetsTest, DelayedButtonWithoutAHostValueShowsAtOnce) {
    UIManager* m = MakeManager({"GameOverUI"});
    // No adReviveLag is configured, so the host answers 0, the default of 0 applies and nothing is
    // scheduled.
    m->Open("GameOverUI");
    EXPECT_TRUE(Continue(m)->ActiveSelf());
    EXPECT_EQ(m->Find<DelayedUI>("GameOverUI")->_btnDelay->ShowTimer(), 0);
}

TEST_F(SharedWidgetsTest, DelayedButtonOutlivedByItsScheduledRevealIsNeverCalled) {
    hostPtr->configInt["adReviveLag"] = 1;
    UIManager* m = MakeManager({"GameOverUI"});
    m->Open("GameOverUI");
    // Destroys the delay object while its reveal is still 1 s away. The screen must not be closed
    // after this, because Close uses the pointer.
    m->Find<DelayedUI>("GameOverUI")->_btnDelay.reset();
    RunSeconds(2);  // ASan would catch a call into the destroyed delay object
    EXPECT_TRUE(Scheduler::Instance().TimeSchedulers().empty());
}

TEST_F(SharedWidgetsTest, HintsShowAtOnceReplaceEachOtherAndLastOneSecond) {
    HintManager::AddHint("dropped: the hint screen was never opened");
    UIManager* m = MakeManager({"HintUI"});
    m->Open("HintUI");
    auto* hint = m->Find<HintUI>("HintUI");
    HintManager::AddHint("钻石不足");
    // Both hints arrive in the same frame, and the second takes the place of the first instead of
    // waiting for its turn.
    HintManager::AddHint("广告尚在准备中");
    ASSERT_NE(hint->Content.Get(), nullptr);
    EXPECT_EQ(hint->Content->GetText(), "广告尚在准备中") << "only the second is visible";
    EXPECT_TRUE(hint->HintItemObj->ActiveSelf());
    EXPECT_TRUE(hint->isShowing);
    EXPECT_TRUE(hint->hintList.empty()) << "nothing queued behind it";
    // 57 frames, then 6 more below: the hint must still be there at frame 57 and be gone by frame
    // 63, around the 60 frames of its one second.
    RunSeconds(0.95);
    EXPECT_TRUE(hint->HintItemObj->ActiveSelf());
    RunSeconds(0.1);
    EXPECT_FALSE(hint->HintItemObj->ActiveSelf()) << "gone 1.0 s after it came";
    EXPECT_FALSE(hint->isShowing);
}

TEST_F(SharedWidgetsTest, DiamondCounterCountsUpFrameByFrameAndJumpsDown) {
    UIManager* m = MakeManager({"DiamondUI"});
    m->Open("DiamondUI");
    auto* ui = m->Find<DiamondUI>("DiamondUI");
    auto shown = [&] { return ui->DiamondCount->GetText(); };
    EXPECT_EQ(shown(), "0");

    PlayerData::Instance().AddDiamond(25);
    EXPECT_TRUE(ui->Punching()) << "counting up pulses the text";
    // A step every 0.1 s = 6 frames at 60 fps: 2, 4, 6 (steps of 2), then 7 .. 25 (steps of 1).
    std::vector<std::string> expected = {"2", "4", "6"};
    for (int n = 7; n <= 25; ++n) expected.push_back(std::to_string(n));
    std::vector<std::string> seen;
    // 22 expected values at 6 frames each make 132 frames. The 12 extra frames would reveal a
    // count that runs past 25.
    for (int frame = 1; frame <= 6 * static_cast<int>(expected.size()) + 12; ++frame) {
        const std::string before = shown();
        RunFrames(1);
        if (shown() != before) {
            // Frames are numbered from 1 and the diamonds were added before the first, so changes
            // must land on frames 6, 12, 18 and so on.
            EXPECT_EQ(frame % 6, 0) << "changed off the 0.1 s beat at frame " << frame;
            seen.push_back(shown());
        }
    }
    EXPECT_EQ(seen, expected);
    EXPECT_FALSE(ui->Counting());
    RunFrames(12);
    EXPECT_FALSE(ui->Punching()) << "the pulse stops once the count is reached";

    PlayerData::Instance().ReduceDiamond(20);
    EXPECT_FALSE(ui->Punching()) << "a decrease does not pulse";
    // The decrease also waits for the 0.1 s beat: nothing changes for five frames, and the sixth
    // goes straight from 25 to 5.
    RunFrames(5);
    EXPECT_EQ(shown(), "25");
    RunFrames(1);
    EXPECT_EQ(shown(), "5") << "jumps to the new value 0.1 s after the change";
    EXPECT_FALSE(ui->Counting());
}

TEST_F(SharedWidgetsTest, DiamondCounterRetargetsWhileCounting) {
    UIManager* m = MakeManager({"DiamondUI"});
    m->Open("DiamondUI");
    auto* ui = m->Find<DiamondUI>("DiamondUI");
    PlayerData::Instance().AddDiamond(1000);
    // One beat of six frames: a tenth of 1000 is added, so the counter shows 100 when the target
    // changes.
    RunFrames(6);
    EXPECT_EQ(ui->DiamondCount->GetText(), "100");
    // The target is now below the shown 100, so the running count turns into a decrease and the
    // next beat jumps to 0.
    PlayerData::Instance().ReduceDiamond(1000);  // back to 0 while counting
    RunFrames(6);
    EXPECT_EQ(ui->DiamondCount->GetText(), "0");
    EXPECT_FALSE(ui->Counting());
}

class TestKeyCounter : public IKeyCounter {
public:
    int count = 0;
    engine::Event<int> changed;
    int KeyCount() const override { return count; }
    engine::Event<int>& OnKeyCountChange() override { return changed; }
    // The count is stored before the event goes out, so a listener that reads KeyCount sees the
    // same number it was passed. Writing count directly notifies nobody.
    void Set(int n) { count = n; changed.Invoke(n); }
};

TEST_F(SharedWidgetsTest, KeyBagLightsOneSlotPerKeyWhileOpen) {
    TestKeyCounter counter;
    counter.count = 2;
    // The shared source holds a plain pointer to a local object, so it has to be cleared before
    // this test returns.
    KeyCounterSource::Instance().Counter = &counter;
    UIManager* m = MakeManager({"KeyBagUI"});
    m->Open("KeyBagUI");
    auto* bag = m->Find<KeyBagUI>("KeyBagUI");
    // A light is on when its Image is enabled; the slot objects themselves stay active.
    auto lit = [&] {
        std::vector<bool> v;
        for (auto& l : bag->keyLights) v.push_back(l->Enabled());
        return v;
    };
    // The two keys were set before opening and without an event, so the bag must read the current
    // count when it opens.
    EXPECT_EQ(lit(), (std::vector<bool>{true, true, false, false})) << "four lights, two keys";
    counter.Set(3);
    EXPECT_EQ(lit(), (std::vector<bool>{true, true, true, false}));
    m->Close("KeyBagUI");
    counter.Set(0);
    EXPECT_EQ(lit(), (std::vector<bool>{true, true, true, false})) << "closed: no longer listening";
    EXPECT_EQ(counter.changed.Count(), 0u);
    m->Open("KeyBagUI");
    m->Open("KeyBagUI");
    EXPECT_EQ(counter.changed.Count(), 1u) << "opened twice: still one subscription";
    // The change to 0 was missed while the bag was closed, and reopening reads the count again.
    EXPECT_EQ(lit(), (std::vector<bool>{false, false, false, false}));
    KeyCounterSource::Instance().Counter = nullptr;
    m->Close("KeyBagUI");
}

TEST_F(SharedWidgetsTest, RewardButtonIsWhiteWhenAVideoIsReadyAndGreyOtherwise) {
    engine::SceneObject* btn = Scene().CreateObject("Btn_Skip", canvas);
    // The object stays inactive while it is put together, so RewardBtnColor first becomes active
    // with the Image and the Button already in place.
    btn->SetActive(false);
    btn->AddComponent<engine::RectTransform>();
    auto* image = btn->AddComponent<engine::Image>();
    btn->AddComponent<engine::Button>();
    auto* color = btn->AddComponent<RewardBtnColor>();
    btn->SetActive(true);
    EXPECT_EQ(image->GetColor(), RewardBtnColor::kNotReady);
    EXPECT_EQ(color->Btn.Get(), btn->GetComponent<engine::Button>());
    hostPtr->videoReady = true;
    RunFrames(1);
    EXPECT_EQ(image->GetColor(), RewardBtnColor::kNotReady) << "not refreshed while it stays active";
    // The colour is chosen when the button becomes active, so switching it off and on picks up the
    // new video state.
    btn->SetActive(false);
    btn->SetActive(true);
    EXPECT_EQ(image->GetColor(), RewardBtnColor::kReady);
}

}  // namespace
