// The audio service: lengths read from the files' own headers, the record of calls, a missing or
// broken sound said once and silent after, the two mutes; and SDL_mixer's form on the dummy
// driver: many effects at once, and the voice rule when they run out.

#include "engine/audio/MixerAudio.h"
#include "engine/audio/OggInfo.h"
#include "engine/audio/SilentAudio.h"
#include "engine/resources/Resources.h"
#include "engine/time/Clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

namespace fs = std::filesystem;
const fs::path kSource = SLINGFALL_SOURCE_DIR;

std::vector<std::byte> ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> c((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::byte> out(c.size());
    for (std::size_t i = 0; i < c.size(); ++i) out[i] = static_cast<std::byte>(c[i]);
    return out;
}

// A PCM WAVE file of `seconds` of silence, 8 kHz mono 16-bit.
std::vector<std::byte> Wave(double seconds) {
    const std::uint32_t data = static_cast<std::uint32_t>(seconds * 8000) * 2;
    std::vector<std::byte> b;
    auto text = [&](const char* t) { for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::byte>(t[i])); };
    auto u32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::byte>(v >> (8 * i))); };
    auto u16 = [&](std::uint16_t v) { for (int i = 0; i < 2; ++i) b.push_back(static_cast<std::byte>(v >> (8 * i))); };
    text("RIFF"), u32(36 + data), text("WAVE"), text("fmt "), u32(16), u16(1), u16(1), u32(8000), u32(16000), u16(2), u16(16);
    text("data"), u32(data);
    b.resize(b.size() + data);
    return b;
}

TEST(SoundFileSecondsTest, OggAndWaveLengthsFromTheirHeaders) {
    const auto bgm = ReadAll(kSource / "assets/Sound/bgm_1.ogg");
    EXPECT_NEAR(*engine::SoundFileSeconds(bgm), 64.0, 1e-3);
    EXPECT_NEAR(*engine::SoundFileSeconds(ReadAll(kSource / "tests/fixtures/audio/Sound/bgm_2.ogg")), 0.6, 1e-3);
    EXPECT_NEAR(*engine::SoundFileSeconds(Wave(0.25)), 0.25, 1e-6);
    // Not a sound, or cut short before anything can be read: no length, and no read past the end.
    const std::vector<std::byte> cut(bgm.begin(), bgm.begin() + 40);
    auto wave = Wave(0.1);
    wave[20] = std::byte{3};  // not PCM
    for (const auto& bytes : {ReadAll(kSource / "tests/fixtures/audio/Sound/broken.ogg"), cut, wave, std::vector<std::byte>{}})
        EXPECT_FALSE(engine::SoundFileSeconds(bytes).has_value());
}

class AudioTest : public ::testing::Test {
protected:
    AudioTest() : resources(log) {
        resources.SetRoot(kSource / "assets");
        resources.SetOverlay(kSource / "tests/fixtures/audio");  // "Sound/broken" lives there
        audio.Attach(resources, clock);
    }
    int Errors() const {
        int n = 0;
        for (const auto& l : log.Lines()) n += l.level == engine::LogLevel::Error;
        return n;
    }
    engine::Log log;
    engine::Resources resources;
    engine::Clock clock;
    engine::SilentAudio audio{log};
};

TEST_F(AudioTest, AMissingOrBrokenSoundIsOneErrorAtFirstUseAndSilenceAfter) {
    for (const char* name : {"no_such_sound", "broken", "../Config/GameParams"}) {
        SCOPED_TRACE(name);
        const int before = Errors();
        EXPECT_FALSE(audio.PlayEffect(name));
        EXPECT_FALSE(audio.PlayEffect(name));
        EXPECT_FALSE(audio.PlayMusic(name, true));
        EXPECT_FALSE(audio.TrackLength(name).has_value());
        EXPECT_EQ(Errors() - before, 1) << log.Lines().back().text;
        EXPECT_EQ(audio.Calls().back().outcome, engine::AudioCall::Outcome::Missing);
    }
    EXPECT_TRUE(audio.CurrentMusic().empty());
    EXPECT_TRUE(audio.PlayEffect("bomb")) << "the others still sound";
}

TEST_F(AudioTest, EveryCallIsRecordedWithItsFrameAndOutcome) {
    clock.BeginFrame(engine::Clock::kFrameTime);
    EXPECT_TRUE(audio.PlayEffect("target_1", 1, 1));
    EXPECT_TRUE(audio.PlayMusic("bgm_2", true));
    audio.SetEffectsMuted(true);
    EXPECT_FALSE(audio.PlayEffect("bomb", 1, 2));
    clock.BeginFrame(engine::Clock::kFrameTime);
    audio.SetMusicMuted(true);
    EXPECT_TRUE(audio.PlayMusic("bgm_3", true)) << "a muted music source keeps its track";
    using K = engine::AudioCall::Kind;
    using O = engine::AudioCall::Outcome;
    const auto first = audio.CallsOfFrame(1);
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(first[0].kind, K::Effect);
    EXPECT_EQ(first[0].priority, 1);
    EXPECT_EQ(first[1].kind, K::Music);
    EXPECT_EQ(first[3].outcome, O::Muted);
    const auto second = audio.CallsOfFrame(2);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[1].outcome, O::Muted);
    EXPECT_EQ(audio.CurrentMusic(), "bgm_3");
    EXPECT_NEAR(*audio.TrackLength("bgm_3"), 0.7, 1e-3);  // the overlay's short track
    EXPECT_EQ(Errors(), 0);
}

// SDL_mixer on its dummy driver (the real mixer, no sound card): twenty effects at once all
// sound; past the voices, a newcomer takes the oldest of the least important voice at or below
// its own priority and is dropped when every voice matters more.
TEST(MixerAudioTest, ManyEffectsAtOnceAndTheVoiceRule) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::Log log;
    std::string why;
    auto audio = engine::MixerAudio::Open(log, &why);
    if (!audio) GTEST_SKIP() << "no dummy audio driver: " << why;
    engine::Resources resources(log);
    resources.SetRoot(kSource / "assets");
    engine::Clock clock;
    audio->Attach(resources, clock);
    EXPECT_EQ(audio->DeviceName(), "SDL_mixer (dummy)");
    for (int i = 0; i < engine::Audio::kVoices; ++i) EXPECT_TRUE(audio->PlayEffect("level_complete", 1, 2)) << i;
    EXPECT_EQ(audio->Playing(), engine::Audio::kVoices);
    EXPECT_FALSE(audio->PlayEffect("target_1", 1, 1)) << "every voice matters more";
    EXPECT_TRUE(audio->PlayEffect("key", 1, 3)) << "the oldest voice of priority 2 gives way";
    EXPECT_TRUE(audio->PlayEffect("box", 1, 2)) << "an equal priority takes the oldest";
    EXPECT_EQ(audio->Calls()[static_cast<std::size_t>(engine::Audio::kVoices)].outcome, engine::AudioCall::Outcome::Dropped);
    EXPECT_TRUE(audio->PlayMusic("bgm_1", true));
    audio->SetMusicMuted(true);
    audio->StopMusic();
    for (const auto& l : log.Lines()) EXPECT_NE(l.level, engine::LogLevel::Error) << l.text;
}

}  // namespace
