// The sound files load in SDL_mixer, the library the game plays them with: effects as chunks
// of the right length, music as streams. Runs on SDL's dummy audio driver (no device needed).

#ifdef SLINGFALL_HAVE_SDL_MIXER

#include "tools/assets/sound/SoundBank.h"
#include "tools/assets/sound/VorbisCodec.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

class SoundMixerTest : public ::testing::Test {
protected:
    static constexpr int kRate = 22050;
    void SetUp() override {
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
        ASSERT_EQ(Mix_OpenAudio(kRate, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
        _open = true;
    }
    void TearDown() override {
        if (_open) Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    bool _open = false;
};

TEST_F(SoundMixerTest, LoadsEveryEffectAndTrack) {
    int freq = 0, channels = 0;
    Uint16 format = 0;
    ASSERT_EQ(Mix_QuerySpec(&freq, &format, &channels), 1);
    ASSERT_EQ(freq, kRate) << "the dummy driver opens at the rate asked for";
    for (const sound::SoundDef& def : sound::AllSounds()) {
        const std::string path =
            (std::filesystem::path(SLINGFALL_SOURCE_DIR) / "assets" / "Sound" / (std::string(def.name) + ".ogg")).string();
        if (def.kind == sound::ESoundKind::Music) {
            Mix_Music* music = Mix_LoadMUS(path.c_str());
            EXPECT_NE(music, nullptr) << def.name << ": " << Mix_GetError();
            if (music) {
                EXPECT_EQ(Mix_GetMusicType(music), MUS_OGG) << def.name;
                Mix_FreeMusic(music);
            }
            continue;
        }
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        ASSERT_NE(chunk, nullptr) << def.name << ": " << Mix_GetError();
        // Effects are written at the mixer's rate, so the chunk holds every frame, unconverted.
        const std::size_t frames = def.make().Frames();
        const std::size_t bytesPerFrame = static_cast<std::size_t>(channels) * SDL_AUDIO_BITSIZE(format) / 8;
        EXPECT_EQ(chunk->alen, frames * bytesPerFrame) << def.name;
        Mix_FreeChunk(chunk);
    }
}

}  // namespace

#endif  // SLINGFALL_HAVE_SDL_MIXER
