// The settings corner, the menu's vibration switch, the age tip and the rating prompt in the
// real game scene, driven by taps on their widgets.

#include "engine/ui/Image.h"
#include "game/platform/SoundManager.h"
#include "game/platform/VibratorTool.h"
#include "game/ui/GameUI.h"
#include "game/ui/RateManager.h"
#include "game/ui/RateUI.h"
#include "game/ui/SettingUI.h"
#include "tests/game/platform/AdScenarioFixture.h"

#include <gtest/gtest.h>

namespace {

// Taps widgets by screen and widget name, then checks the effect where it should arrive: in the
// tool singletons, the engine's audio and store, the host's call record or another screen's
// toggle. Each fixture test boots before it looks up a screen. The rating tests build on the same
// fixture but choose at boot whether the host offers a market, which decides whether the prompt
// opens at all.
class SettingUITest : public ad_testing::AdScenarioTest {
protected:
    // Dereferences the lookup, so the game must have been booted.
    SettingUI& Settings() { return *UIManager::Instance()->Find<SettingUI>("SettingUI"); }
    bool Unfolded() { return Settings().OptionRoot->ActiveInHierarchy(); }
    // The last music call of the audio record, if any.
    std::string LastMusic() {
        const auto& calls = engine->GetAudio().Calls();
        // Walks from the newest call back, skipping other kinds of audio. The frame is part of the
        // text, so a track named "a" started at frame 10 and again at frame 50 gives "a@10" and
        // "a@50", which differ. With no music call the result is empty.
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            if (it->kind == engine::AudioCall::Kind::Music) return it->name + "@" + std::to_string(it->frame);
        return "";
    }
};

TEST_F(SettingUITest, TheCornerUnfoldsWithoutStartingPlayAndATapOnTheFieldFoldsIt) {
    BootDefault();
    EXPECT_FALSE(Unfolded());
    ASSERT_TRUE(Click("SettingUI", "Tog_Setting"));
    EXPECT_TRUE(Unfolded());
    EXPECT_TRUE(IsOpen("MenuUI")) << "a tap on the corner does not start the game";
    EXPECT_EQ(Levels().LevelState(), ELevelState::None);
    // One tap on the field does two things, checked below: it folds the corner and starts play.
    TapField();
    RunFrames(1);
    EXPECT_FALSE(Unfolded());
    EXPECT_EQ(Levels().LevelState(), ELevelState::Playing) << "a tap on the field does";
}

TEST_F(SettingUITest, TheSwitchesWorkAtOnceAndTheUserCentreButtonCallsTheHost) {
    BootDefault();
    ASSERT_TRUE(Click("SettingUI", "Tog_Setting"));
    ASSERT_TRUE(Click("SettingUI", "Tog_Sound"));
    EXPECT_FALSE(SoundManager::Instance()->SoundOn);
    EXPECT_TRUE(engine->GetAudio().EffectsMuted());
    ASSERT_TRUE(Click("SettingUI", "Tog_Music"));
    EXPECT_TRUE(engine->GetAudio().MusicMuted());
    // Taken while the music is muted, so the comparison below shows a music call made by switching
    // it back on.
    const std::string before = LastMusic();
    ASSERT_TRUE(Click("SettingUI", "Tog_Music"));
    EXPECT_FALSE(engine->GetAudio().MusicMuted());
    EXPECT_NE(LastMusic(), before) << "switched on: a new track at once";
    ASSERT_TRUE(Click("SettingUI", "Tog_Vibrate"));
    EXPECT_FALSE(VibratorTool::Instance()->GetVibatorState());
    const auto& store = engine->GetStore();
    // The default of -1 is neither stored state, so a missing key cannot pass for "off". Sound and
    // vibration were tapped once and hold 0; music was tapped twice and is back at 1.
    EXPECT_EQ(store.GetInt(SoundManager::key_soundstate, -1), 0);
    EXPECT_EQ(store.GetInt(SoundManager::key_musicstate, -1), 1);
    EXPECT_EQ(store.GetInt(VibratorTool::key_VibatorState, -1), 0);
    ASSERT_TRUE(Click("SettingUI", "BtnPlayer"));
    EXPECT_EQ(host->Count("showUserCenter"), 1);
}

// One switch, three toggles: the menu's, the panel's and the HUD's show the same state
// whichever of them changed it.
TEST_F(SettingUITest, TheVibrationTogglesFollowEachOther) {
    BootDefault();
    ASSERT_TRUE(Click("MenuUI", "Tog_Vibrate"));
    EXPECT_FALSE(VibratorTool::Instance()->GetVibatorState());
    EXPECT_FALSE(Settings().Tog_Vibrate->IsOn());
    StartPlay();
    // Looked up after play has started, so its toggle must show a change made in the menu before
    // that.
    GameUI& hud = *UIManager::Instance()->Find<GameUI>("GameUI");
    EXPECT_FALSE(hud.Tog_Vibrate->IsOn());
    // Now the other way round: the HUD switches vibration back on and the settings panel has to
    // follow.
    ASSERT_TRUE(Click("GameUI", "Tog_Vibrate"));
    EXPECT_TRUE(VibratorTool::Instance()->GetVibatorState());
    EXPECT_TRUE(Settings().Tog_Vibrate->IsOn());
}

TEST_F(SettingUITest, TheAgeTipOpensFromTheMenuAndCloses) {
    BootDefault();
    ASSERT_TRUE(Click("MenuUI", "Btn_AgeTip"));
    EXPECT_TRUE(IsOpen("AgeTipUI"));
    EXPECT_TRUE(IsOpen("MenuUI"));
    ASSERT_TRUE(Click("AgeTipUI", "Btn_BtnClose"));
    EXPECT_FALSE(IsOpen("AgeTipUI"));
}

TEST(RateManagerTest, TheQualifyingLevels) {
    struct Case {
        LevelID id;
        bool rate;
    };
    // Both refused neighbours change one number of 4-1: 4-2 the second, 5-1 the first. The
    // accepted levels lie five apart in the first number, and 0-1 shows that the row does not
    // start at zero.
    for (const Case c : {Case{{4, 1}, true}, Case{{9, 1}, true}, Case{{4, 2}, false}, Case{{5, 1}, false}, Case{{0, 1}, false}})
        EXPECT_EQ(RateManager::IsRateLevel(c.id), c.rate) << c.id.FirID << "-" << c.id.SecID;
}

class RateUITest : public SettingUITest {
protected:
    void BootRating(bool market = true) {
        // The answer is set on the host as part of booting, before the prompt is asked for.
        BootWith([market](testing_support::AdTestHost& h) { h.showMarket = market; });
    }
    RateUI& Rate() { return *UIManager::Instance()->Find<RateUI>("RateUI"); }
    std::vector<float> StarAlphas() {
        std::vector<float> out;
        // A star counts as lit by the alpha of its image, 1 for lit and 0 for dark, listed in
        // button order.
        for (auto& b : Rate().Btn_star) out.push_back(b->GetObject().Find("Img_Star")->GetComponent<engine::Image>()->GetColor().a);
        return out;
    }
};

TEST_F(RateUITest, StarsLightUpToThePickedOne) {
    BootRating();
    RateManager::Instance()->ShowRateUI();
    ASSERT_TRUE(IsOpen("RateUI"));
    // The prompt opens with all five lit, which is why confirming without touching a star counts
    // as five stars further down.
    EXPECT_EQ(StarAlphas(), (std::vector<float>{1, 1, 1, 1, 1}));
    ASSERT_TRUE(Click("RateUI", "Btn_star2"));
    EXPECT_EQ(StarAlphas(), (std::vector<float>{1, 1, 0, 0, 0}));
    // Going up from two checks that dark stars light again, not only that lit ones go out.
    ASSERT_TRUE(Click("RateUI", "Btn_star4"));
    EXPECT_EQ(Rate().CurStarNum(), 4);
}

TEST_F(RateUITest, ConfirmLaterAndTheHostsAnswer) {
    {
        SCOPED_TRACE("later: nothing recorded, still eligible");
        // Each block boots again, because the confirming ones leave CanShow false and the next
        // block needs a fresh start.
        BootRating();
        RateManager::Instance()->ShowRateUI();
        ASSERT_TRUE(Click("RateUI", "Btn_Later"));
        EXPECT_FALSE(IsOpen("RateUI"));
        EXPECT_TRUE(RateManager::Instance()->CanShow());
    }
    {
        SCOPED_TRACE("four stars: no store page, not again in this run, nothing stored");
        BootRating();
        RateManager::Instance()->ShowRateUI();
        ASSERT_TRUE(Click("RateUI", "Btn_star4"));
        ASSERT_TRUE(Click("RateUI", "Btn_Confirm"));
        EXPECT_FALSE(IsOpen("RateUI"));
        EXPECT_EQ(host->Count("gotoMarket"), 0);
        // Refused although the key below is absent, so this answer is held in memory and not in
        // the store.
        EXPECT_FALSE(RateManager::Instance()->CanShow());
        EXPECT_FALSE(engine->GetStore().HasKey(RateManager::key_rateSucceed));
    }
    {
        SCOPED_TRACE("five stars: the store page, stored, never again");
        BootRating();
        RateManager::Instance()->ShowRateUI();
        // No star is tapped first; the initial five are what gets confirmed.
        ASSERT_TRUE(Click("RateUI", "Btn_Confirm"));
        EXPECT_EQ(host->Count("gotoMarket"), 1);
        EXPECT_EQ(engine->GetStore().GetInt(RateManager::key_rateSucceed, 0), 1);
        EXPECT_FALSE(RateManager::Instance()->CanShow());
    }
    {
        SCOPED_TRACE("the host says no");
        // Here the host answers false to showMarket, and asking for the prompt must open nothing.
        BootRating(false);
        RateManager::Instance()->ShowRateUI();
        EXPECT_FALSE(IsOpen("RateUI"));
    }
}

}  // namespace
