/*
 * Plays effects and one music track through SDL_mixer, whose state is global to the process. Open
 * brings up SDL audio, then the mixer, then the object, and the destructor takes them down again.
 * Effects are decoded into `chunks` once, and each play picks a mixer channel with the help of
 * `voices`, which remembers what the mixer does not: priority, age and whether the channel is
 * fading out. Channels end on their own, so the code asks Mix_Playing each time. Of the Impl, the
 * audio thread touches only `mixed`.
 */
#include "engine/audio/MixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <map>

namespace engine {

namespace {
constexpr int kFadeInMs = 4;
constexpr int kGiveWayMs = 30;
constexpr int kMusicFadeMs = 40;
// The music sits under the effects: about 60 % of full volume.
constexpr int kMusicVolume = MIX_MAX_VOLUME * 3 / 5;
// Twice the voices: a voice that gives way fades out on its channel while the newcomer starts on
// a spare one.
constexpr int kChannels = Audio::kVoices * 2;
}  // namespace

// `voices` is indexed by mixer channel, so it has kChannels (32) entries although only kVoices
// (16) are meant to sound at full strength.
struct MixerAudio::Impl {
    struct Voice {
        int priority = 0;
        std::uint64_t started = 0;  // serial of the play that took it
        bool givingWay = false;     // fading out for a newer effect
    };
    std::map<std::string, Mix_Chunk*, std::less<>> chunks;
    std::array<Voice, kChannels> voices{};
    // Counts up with each effect started, so a smaller `started` means an older voice and two
    // voices never tie.
    std::uint64_t serial = 0;
    Mix_Music* music = nullptr;
    bool effectsMuted = false;
    bool musicMuted = false;
    std::string driver;
    int bufferFrames = kBufferFrames;
    // Written on the audio thread and read elsewhere, hence atomic; relaxed order is enough
    // because no other data depends on it.
    std::atomic<std::uint64_t> mixed{0};
};

void MixerAudio::CountMix(void* impl, unsigned char* /*stream*/, int /*len*/) {
    static_cast<Impl*>(impl)->mixed.fetch_add(1, std::memory_order_relaxed);
}

MixerAudio::MixerAudio(Log& log) : Audio(log), _impl(std::make_unique<Impl>()) {}

std::unique_ptr<MixerAudio> MixerAudio::Open(Log& log, std::string* whyNot) {
    auto fail = [&](std::string why) -> std::unique_ptr<MixerAudio> {
        if (whyNot) *whyNot = std::move(why);
        return nullptr;
    };
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail(SDL_GetError());
    // Ogg Vorbis only (the game's sounds); WAVE needs no decoder library.
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(kRate, MIX_DEFAULT_FORMAT, 2, kBufferFrames) != 0) {
        // Copied before the shutdown calls below, which could change the mixer's error text.
        std::string why = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return fail(why);
    }
    Mix_AllocateChannels(kChannels);
    // Constructed only once the device is open, because the destructor closes it unconditionally.
    std::unique_ptr<MixerAudio> audio(new MixerAudio(log));
    const char* driver = SDL_GetCurrentAudioDriver();
    audio->_impl->driver = driver ? driver : "?";
    // The hook gets the Impl's heap address, which stays the same when the unique_ptr to the
    // MixerAudio is moved.
    Mix_SetPostMix(&MixerAudio::CountMix, audio->_impl.get());
    return audio;
}

MixerAudio::~MixerAudio() {
    // The hook goes first, since it points into the Impl that is about to be destroyed. Playback
    // is then halted before chunks and music are freed, and both are freed before the mixer
    // closes. The sound bytes belong to the base class and outlive this body.
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (_impl->music) Mix_FreeMusic(_impl->music);
    for (auto& [name, chunk] : _impl->chunks) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::string MixerAudio::DeviceName() const { return "SDL_mixer (" + _impl->driver + ")"; }

int MixerAudio::Playing() const { return Mix_Playing(-1); }

std::uint64_t MixerAudio::MixedBuffers() const { return _impl->mixed.load(std::memory_order_relaxed); }

int MixerAudio::BufferFrames() const { return _impl->bufferFrames; }

bool MixerAudio::DeviceLoadEffect(const std::string& name, const Sound& sound) {
    SDL_RWops* rw = SDL_RWFromConstMem(sound.bytes.data(), static_cast<int>(sound.bytes.size()));
    // The 1 makes the mixer close `rw` itself, on failure too.
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk) {
        _log.Error("Audio: \"Sound/{}\" cannot be decoded ({}); it stays silent", name, Mix_GetError());
        return false;
    }
    _impl->chunks[name] = chunk;
    return true;
}

// Works in three steps: make room among the sounding voices, find a channel, start the effect
// there. False means that nothing was started.
bool MixerAudio::DevicePlayEffect(const std::string& name, float volume, int priority) {
    auto it = _impl->chunks.find(name);
    if (it == _impl->chunks.end()) return false;
    auto& voices = _impl->voices;
    // Voices that sound and are not on their way out.
    int sounding = 0;
    for (int c = 0; c < kChannels; ++c) {
        Impl::Voice& v = voices[static_cast<std::size_t>(c)];
        // A voice on its way out is still playing for the mixer but no longer counts towards
        // kVoices.
        if (!Mix_Playing(c)) v.givingWay = false;
        else if (!v.givingWay) ++sounding;
    }
    if (sounding >= kVoices) {
        // The oldest of the least important at or below this one fades out for the newcomer.
        int victim = -1;
        for (int c = 0; c < kChannels; ++c) {
            const Impl::Voice& v = voices[static_cast<std::size_t>(c)];
            if (!Mix_Playing(c) || v.givingWay || v.priority > priority) continue;
            const Impl::Voice* best = victim < 0 ? nullptr : &voices[static_cast<std::size_t>(victim)];
            // Lowest priority wins first, then age. For a newcomer of priority 1 and voices of
            // priority 1 (started 1), 0 (started 5) and 0 (started 3), the last one gives way,
            // although the first is older.
            if (!best || v.priority < best->priority || (v.priority == best->priority && v.started < best->started))
                victim = c;
        }
        if (victim < 0) return false;
        Mix_FadeOutChannel(victim, kGiveWayMs);
        // Without this mark the next play would count the fading voice again and could choose it a
        // second time.
        voices[static_cast<std::size_t>(victim)].givingWay = true;
    }
    int channel = -1;
    for (int c = 0; c < kChannels && channel < 0; ++c)
        if (!Mix_Playing(c)) channel = c;
    if (channel < 0) {
        // Every spare channel is still fading: the oldest fade is cut short.
        for (int c = 0; c < kChannels; ++c)
            if (voices[static_cast<std::size_t>(c)].givingWay &&
                (channel < 0 || voices[static_cast<std::size_t>(c)].started < voices[static_cast<std::size_t>(channel)].started))
                channel = c;
        if (channel < 0) return false;
        // Frees the channel at once, without waiting for the rest of its fade.
        Mix_HaltChannel(channel);
    }
    // Set before the fade-in, which rises to the channel's volume, and set on each play because a
    // channel keeps the volume of its last effect. The 0.5 rounds to nearest: 0.7 of 128 is 89.6,
    // which becomes 90.
    Mix_Volume(channel, _impl->effectsMuted ? 0 : static_cast<int>(volume * MIX_MAX_VOLUME + 0.5f));
    if (Mix_FadeInChannel(channel, it->second, 0, kFadeInMs) < 0) return false;
    voices[static_cast<std::size_t>(channel)] = {priority, ++_impl->serial, false};
    return true;
}

// The new track is opened before the old one is touched, so a file that cannot be decoded leaves
// the current music playing. The music streams from `sound.bytes`, which must stay in place while
// it plays.
bool MixerAudio::DevicePlayMusic(const std::string& name, const Sound& sound, bool loop) {
    SDL_RWops* rw = SDL_RWFromConstMem(sound.bytes.data(), static_cast<int>(sound.bytes.size()));
    Mix_Music* next = rw ? Mix_LoadMUS_RW(rw, 1) : nullptr;
    if (!next) {
        _log.Error("Audio: \"Sound/{}\" cannot be decoded as music ({}); it stays silent", name, Mix_GetError());
        return false;
    }
    // The old track fades out before the new one fades in (Mix_FadeInMusic waits for the fade).
    if (_impl->music) {
        if (Mix_PlayingMusic()) Mix_FadeOutMusic(kMusicFadeMs);
        Mix_FadeInMusic(next, loop ? -1 : 1, kMusicFadeMs);
        // Freed only after the new track has taken over, so the old fade is not cut off.
        Mix_FreeMusic(_impl->music);
    } else {
        Mix_FadeInMusic(next, loop ? -1 : 1, kMusicFadeMs);
    }
    _impl->music = next;
    Mix_VolumeMusic(_impl->musicMuted ? 0 : kMusicVolume);
    return true;
}

void MixerAudio::DeviceStopMusic() {
    // Only starts the fade and returns. `music` stays set, and the track is freed by the next
    // DevicePlayMusic or the destructor.
    if (Mix_PlayingMusic()) Mix_FadeOutMusic(kMusicFadeMs);
}

void MixerAudio::DeviceMuteEffects(bool muted) {
    _impl->effectsMuted = muted;
    Mix_Volume(-1, muted ? 0 : MIX_MAX_VOLUME);
}

void MixerAudio::DeviceMuteMusic(bool muted) {
    _impl->musicMuted = muted;
    // Only the volume changes, so a muted track keeps its position.
    Mix_VolumeMusic(muted ? 0 : kMusicVolume);
}

}  // namespace engine
