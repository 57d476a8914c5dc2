// The committed sound files against the generator: every sound of the list exists, decodes to the
// length and loudness its synthesis has now (encoding is lossy, so the loudness is compared in
// coarse windows), keeps its peak under the limit, starts at once without a click, and the music
// loops without a jump in level.

#include "tools/assets/sound/SoundBank.h"
#include "tools/assets/sound/SoundsCommand.h"
#include "tools/assets/sound/VorbisCodec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>

namespace sound {
// Test names and failures show the sound's name.
void PrintTo(const SoundDef& def, std::ostream* out) { *out << def.name; }
}  // namespace sound

namespace {

std::filesystem::path SoundFile(std::string_view name) {
    return std::filesystem::path(SLINGFALL_SOURCE_DIR) / "assets" / "Sound" / (std::string(name) + ".ogg");
}

std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// RMS over all channels of frames [first, first + count), in dBFS (-200 for silence).
double WindowDb(const sound::Clip& clip, std::size_t first, std::size_t count) {
    const auto ch = static_cast<std::size_t>(clip.channels);
    const std::size_t end = std::min(clip.Frames(), first + count);
    double sum = 0.0;
    for (std::size_t i = first * ch; i < end * ch; ++i) sum += static_cast<double>(clip.samples[i]) * clip.samples[i];
    const double n = static_cast<double>((end - std::min(end, first)) * ch);
    return sum > 0.0 && n > 0.0 ? 10.0 * std::log10(sum / n) : -200.0;
}

double PeakDb(const sound::Clip& clip) {
    float peak = 0.0f;
    for (float v : clip.samples) peak = std::max(peak, std::fabs(v));
    return 20.0 * std::log10(std::max(peak, 1e-10f));
}

class SoundFilesTest : public ::testing::TestWithParam<sound::SoundDef> {};

TEST_P(SoundFilesTest, DecodesToWhatTheGeneratorMakes) {
    const sound::SoundDef& def = GetParam();
    const std::filesystem::path file = SoundFile(def.name);
    ASSERT_TRUE(std::filesystem::exists(file)) << file << " is missing: run slingfall-assets sounds";
    const std::string bytes = ReadBytes(file);
    const bool music = def.kind == sound::ESoundKind::Music;
    EXPECT_LT(bytes.size(), music ? 500u * 1024u : 20u * 1024u) << def.name;

    auto decoded = sound::DecodeVorbis(bytes, file.string());
    ASSERT_TRUE(decoded.Ok()) << decoded.Error();
    const sound::Clip& got = decoded.Value();
    auto made = sound::MakeSoundFile(def);
    ASSERT_TRUE(made.Ok()) << made.Error();
    const sound::Clip& want = made->clip;
    ASSERT_EQ(got.sampleRate, want.sampleRate) << def.name;
    ASSERT_EQ(got.channels, want.channels) << def.name;
    ASSERT_EQ(got.Frames(), want.Frames()) << def.name << ": the file is stale; run slingfall-assets sounds";

    if (music) {
        EXPECT_EQ(got.channels, 2);
        EXPECT_GE(got.Seconds(), 45.0);
        EXPECT_LE(got.Seconds(), 90.0);
    } else {
        EXPECT_EQ(got.channels, 1);
        EXPECT_LE(got.Seconds(), 2.0) << def.name << " is not a short effect";
    }

    // The loudness envelope in coarse windows; quiet windows are mostly coding noise and skipped.
    const auto window = static_cast<std::size_t>((music ? 0.5 : 0.02) * want.sampleRate);
    int compared = 0;
    for (std::size_t at = 0; at + window <= want.Frames(); at += window) {
        const double wantDb = WindowDb(want, at, window);
        if (wantDb < -40.0) continue;
        EXPECT_NEAR(WindowDb(got, at, window), wantDb, 1.5) << def.name << " at " << static_cast<double>(at) / want.sampleRate << " s";
        ++compared;
    }
    EXPECT_GT(compared, 3) << def.name;

    EXPECT_LE(PeakDb(got), -1.0) << def.name;
    EXPECT_GT(PeakDb(got), -6.0) << def.name << " is needlessly quiet";

    // No click: the file starts and ends near zero (the codec rings a little around the ramps).
    const auto ch = static_cast<std::size_t>(got.channels);
    for (std::size_t c = 0; c < ch; ++c) {
        EXPECT_LT(std::fabs(got.samples[c]), 0.05f) << def.name;
        EXPECT_LT(std::fabs(got.samples[got.samples.size() - ch + c]), 0.05f) << def.name;
    }
}

TEST_P(SoundFilesTest, EffectsStartAtOnceAndMusicLoopsAtAnEvenLevel) {
    const sound::SoundDef& def = GetParam();
    auto decoded = sound::DecodeVorbis(ReadBytes(SoundFile(def.name)), def.name);
    ASSERT_TRUE(decoded.Ok()) << decoded.Error();
    const sound::Clip& clip = decoded.Value();
    const auto ms = [&](double m) { return static_cast<std::size_t>(m * clip.sampleRate / 1000.0); };
    if (def.kind == sound::ESoundKind::Effect) {
        // Loud within the first 10 ms: a hit must be heard on the frame it happens.
        EXPECT_GT(WindowDb(clip, 0, ms(10)), -24.0) << def.name << " starts with silence";
        // And it dies away instead of stopping short.
        EXPECT_LT(WindowDb(clip, clip.Frames() - ms(20), ms(20)), WindowDb(clip, 0, ms(50)) - 20.0) << def.name;
        return;
    }
    // Played in a loop, the last second runs into the first: both as loud as the track's middle.
    const std::size_t second = ms(1000);
    const double head = WindowDb(clip, 0, second), tail = WindowDb(clip, clip.Frames() - second, second);
    const double middle = WindowDb(clip, clip.Frames() / 2 - second / 2, second);
    EXPECT_NEAR(head, tail, 3.0) << def.name;
    EXPECT_NEAR(tail, middle, 6.0) << def.name;
    // Around the seam (40 ms each side, skipping the 4 ms ramps) the level carries on too.
    const double before = WindowDb(clip, clip.Frames() - ms(44), ms(40)), after = WindowDb(clip, ms(4), ms(40));
    EXPECT_GT(before, middle - 12.0) << def.name << " goes quiet before the loop point";
    EXPECT_GT(after, middle - 12.0) << def.name << " starts quiet after the loop point";
}

INSTANTIATE_TEST_SUITE_P(AllSounds, SoundFilesTest, ::testing::ValuesIn(sound::AllSounds()),
                         [](const ::testing::TestParamInfo<sound::SoundDef>& p) { return std::string(p.param.name); });

TEST(SoundListTest, HoldsEveryClipTheGamePlays) {
    const char* names[] = {"target_1", "target_2", "target_3", "target_4", "wall_normal", "wall_bounce", "bomb",
                           "level_complete", "diamond", "box", "key", "bgm_1", "bgm_2", "bgm_3"};
    for (const char* name : names) {
        const sound::SoundDef* def = sound::FindSound(name);
        ASSERT_NE(def, nullptr) << name;
        EXPECT_EQ(def->kind, std::string_view(name).starts_with("bgm_") ? sound::ESoundKind::Music : sound::ESoundKind::Effect);
    }
    EXPECT_EQ(sound::AllSounds().size(), std::size(names));
    EXPECT_EQ(sound::FindSound("target_5"), nullptr);
}

}  // namespace
