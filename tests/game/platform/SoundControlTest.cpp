// The sound board and the vibration in the real game scene, with a host that plays the
// plugins' part: what reaches the plugins, the throttles, the switches and what they store.

#include "game/platform/AndroidSoundTool.h"
#include "game/platform/SoundControl.h"
#include "game/platform/SoundManager.h"
#include "game/platform/VibratorTool.h"
#include "tests/game/platform/AdScenarioFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class SoundControlTest : public ad_testing::AdScenarioTest {
protected:
    SoundControl& Board() { return *SoundControl::Instance(); }
    // The priorities of the "playSound" calls from call `from` on.
    std::vector<int> Played(std::size_t from = 0) const {
        std::vector<int> out;
        for (std::size_t i = from; i < host->pluginCalls.size(); ++i)
            if (host->pluginCalls[i].method == "playSound") out.push_back(std::get<int>(host->pluginCalls[i].args[2]));
        return out;
    }
    int Shocks() const { return host->PluginCount("StartShock"); }
};

TEST_F(SoundControlTest, EveryEffectIsLoadedOnceAtSetUpWithTheTypeMp3) {
    BootDefault();
    std::vector<std::string> loaded;
    for (const auto& c : host->pluginCalls) {
        if (c.method == "loadSound") loaded.push_back(std::get<std::string>(c.args[0]));
        EXPECT_EQ(c.method == "<init>" ? std::get<int>(c.args[0]) : AndroidSoundTool::kStreams, AndroidSoundTool::kStreams);
    }
    EXPECT_EQ(loaded, (std::vector<std::string>{"target_1.mp3", "target_2.mp3", "target_3.mp3", "target_4.mp3",
                                                 "diamond.mp3", "wall_normal.mp3", "wall_bounce.mp3", "bomb.mp3",
                                                 "level_complete.mp3", "box.mp3", "key.mp3"}));
    EXPECT_EQ(host->PluginCount("<init>"), 1);
    EXPECT_EQ(AndroidSoundTool::Instance()->LoadSound("bomb", "mp3"), 8) << "a second load is the first's id";
    EXPECT_EQ(host->PluginCount("loadSound"), 11);
}

// Each operation's clip goes out with its priority; the target and diamond sounds at most once
// in two consecutive frames, the others every time.
TEST_F(SoundControlTest, PrioritiesAndTheTwoFrameThrottles) {
    BootDefault();
    struct Case {
        const char* what;
        void (SoundControl::*play)();
        int priority;
        bool throttled;
    };
    const Case cases[] = {
        {"target", &SoundControl::PlayTargetSound, 1, true},     {"diamond", &SoundControl::PlayDiamondSound, 1, true},
        {"normal wall", &SoundControl::PlayNormalWallSound, 2, false}, {"bounce wall", &SoundControl::PlayBounceWallSound, 2, false},
        {"bomb", &SoundControl::PlayBombSound, 2, false},        {"key", &SoundControl::PlayKeySound, 3, false},
        {"chest", &SoundControl::PlayBoxSound, 3, false},        {"complete", &SoundControl::PlayCompleteSound, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunFrames(3);
        const std::size_t from = host->pluginCalls.size();
        for (int i = 0; i < 3; ++i) (Board().*c.play)();  // three in one frame
        const int first = c.throttled ? 1 : 3;
        EXPECT_EQ(Played(from), std::vector<int>(static_cast<std::size_t>(first), c.priority));
        RunFrames(1);
        (Board().*c.play)();  // the next frame: still held for a throttled sound
        RunFrames(1);
        (Board().*c.play)();  // two frames on: plays
        EXPECT_EQ(Played(from).size(), static_cast<std::size_t>(first + (c.throttled ? 1 : 2)));
    }
}

TEST_F(SoundControlTest, WithEffectsOffNothingReachesThePlugin) {
    BootDefault();
    SoundManager::Instance()->SetSoundState(false);
    const std::size_t from = host->pluginCalls.size();
    Board().PlayBombSound();
    Board().PlayTargetSound();
    EXPECT_TRUE(Played(from).empty());
    EXPECT_TRUE(engine->GetAudio().EffectsMuted());
    EXPECT_EQ(engine->GetStore().GetInt(SoundManager::key_soundstate, -1), 0);
}

// A ball rattling between two walls asks every frame: at most one pulse in two frames; with
// the switch off, none.
TEST_F(SoundControlTest, VibrationAtMostEverySecondFrameAndNoneWhenOff) {
    BootDefault();
    VibratorTool& v = *VibratorTool::Instance();
    const int before = Shocks();
    for (int i = 0; i < 10; ++i) {
        v.StartVibrator(10, 1);
        RunFrames(1);
    }
    EXPECT_EQ(Shocks() - before, 5);
    const auto& last = host->pluginCalls.back();
    EXPECT_EQ(last.method, "StartShock");
    EXPECT_EQ(last.args, (std::vector<engine::PluginArg>{std::int64_t{10}, 1}));
    v.SetVibatorState(false);
    for (int i = 0; i < 10; ++i) {
        v.StartVibrator(10, 1);
        RunFrames(1);
    }
    EXPECT_EQ(Shocks() - before, 5);
    EXPECT_EQ(engine->GetStore().GetInt(VibratorTool::key_VibatorState, -1), 0);
}

// What an earlier run stored: 1 and 0 as they are; a fresh store all on; any other value on,
// with one warning naming the key.
TEST_F(SoundControlTest, StoredSwitchesReadAsOnUnlessZero) {
    struct Case {
        int stored;  // -1: not stored
        bool on;
        bool warned;
    };
    for (const Case c : {Case{-1, true, false}, Case{1, true, false}, Case{0, false, false}, Case{7, true, true},
                         Case{-3, true, true}}) {
        SCOPED_TRACE(c.stored);
        storedInts.clear();
        if (c.stored != -1)
            for (std::string_view key : {SoundManager::key_soundstate, SoundManager::key_musicstate, VibratorTool::key_VibatorState})
                storedInts.emplace_back(std::string(key), c.stored);
        BootDefault();
        EXPECT_EQ(SoundManager::Instance()->SoundOn, c.on);
        EXPECT_EQ(SoundManager::Instance()->MusicOn, c.on);
        EXPECT_EQ(VibratorTool::Instance()->GetVibatorState(), c.on);
        EXPECT_EQ(engine->GetAudio().EffectsMuted(), !c.on);
        EXPECT_EQ(engine->GetAudio().MusicMuted(), !c.on);
        const std::string warnings = Lines(engine::LogLevel::Warning);
        EXPECT_EQ(warnings.find("\"key_soundstate\" = ") != std::string::npos, c.warned) << warnings;
        EXPECT_EQ(warnings.find("\"key_VibatorState\" = ") != std::string::npos, c.warned) << warnings;
    }
    // Not a number at all.
    storedInts.clear();
    BootDefault();
    engine->GetStore().SetString(SoundManager::key_musicstate, "off");
    SoundManager::Instance()->Init();
    EXPECT_TRUE(SoundManager::Instance()->MusicOn);
    EXPECT_NE(Lines().find("\"key_musicstate\" holds a string, not 0 or 1; read as on"), std::string::npos) << Lines();
}

}  // namespace
