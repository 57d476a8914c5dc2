#pragma once
// Audio: the engine's sound service, one per Engine (`engine.GetAudio()`). Two sources, as on a
// phone: short effects, many at once, and one music track that may loop. A sound is a resource
// path under "Sound/" (effect "target_1" is the file "Sound/target_1.ogg" or ".wav").
//
// Two forms behind this class: `MixerAudio` plays through SDL_mixer; `SilentAudio` has no
// device and plays nothing (headless runs, CI, a machine without sound). Both record every call
// with its frame in `Calls()`, so tests and the trace see what would sound.
//
// The calls are the same on both: effects are read and checked once, on first use, and kept;
// a missing or unreadable file is one error line at that first use and silence after it,
// never a failure of the caller. A track's length comes from the file's own header, so it is
// the same with and without a device.
//
// Voices: `kVoices` effects sound together. When all are busy a new effect takes the voice of
// the oldest effect of a priority at or below its own (higher numbers matter more); when every
// voice holds a more important effect, the new one is dropped (and recorded as dropped).

#include "engine/log/Log.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Clock;
class Resources;

struct AudioCall {
    enum class Kind { Effect, Music, StopMusic, MuteEffects, MuteMusic };
    enum class Outcome { Played, Muted, Dropped, Missing };
    std::uint64_t frame = 0;  // the engine's frame when the call was made
    Kind kind = Kind::Effect;
    std::string name;         // the sound (Effect, Music)
    float volume = 1;         // 0..1 (Effect)
    int priority = 0;         // (Effect)
    bool loop = false;        // (Music)
    bool on = false;          // muted (MuteEffects, MuteMusic)
    Outcome outcome = Outcome::Played;
};

std::string_view AudioCallKindName(AudioCall::Kind kind);
std::string_view AudioOutcomeName(AudioCall::Outcome outcome);

class Audio {
public:
    static constexpr int kVoices = 16;
    // Calls kept for Calls(): the most recent ones (a long session plays many thousands).
    static constexpr std::size_t kKeptCalls = 4096;

    explicit Audio(Log& log) : _log(log) {}
    virtual ~Audio() = default;
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // Where sounds are read from and where the frame number comes from; the engine sets both.
    void Attach(const Resources& resources, const Clock& clock) {
        _resources = &resources;
        _clock = &clock;
    }

    // "SDL_mixer (driver)" or "silent".
    virtual std::string DeviceName() const = 0;
    virtual bool HasDevice() const = 0;

    // --- effects ---------------------------------------------------------------------------
    // Reads and decodes "Sound/<name>" once. False when it is missing or unreadable (said
    // once, at the first try).
    bool LoadEffect(std::string_view name);
    // Starts the effect at `volume` (0..1). Answers whether it sounds: false when the effects
    // are muted, the sound is missing, or every voice holds a more important effect.
    bool PlayEffect(std::string_view name, float volume = 1, int priority = 0);
    void SetEffectsMuted(bool muted);
    bool EffectsMuted() const { return _effectsMuted; }

    // --- music -----------------------------------------------------------------------------
    // Starts the track (replacing the one playing), looping when `loop`. False when it is
    // missing or unreadable. A muted music source still "plays" the track, silently, so
    // unmuting is heard at once.
    bool PlayMusic(std::string_view name, bool loop);
    void StopMusic();
    void SetMusicMuted(bool muted);
    bool MusicMuted() const { return _musicMuted; }
    // The track started last (empty after StopMusic or before any).
    const std::string& CurrentMusic() const { return _music; }
    // Seconds of "Sound/<name>" from its header; nothing when missing or unreadable.
    std::optional<double> TrackLength(std::string_view name);

    // --- the record ------------------------------------------------------------------------
    const std::deque<AudioCall>& Calls() const { return _calls; }
    // The calls made during `frame`, oldest first.
    std::vector<AudioCall> CallsOfFrame(std::uint64_t frame) const;
    void ClearCalls() { _calls.clear(); }

protected:
    struct Sound {
        std::vector<std::byte> bytes;
        double seconds = 0;
    };
    // The device's part. Load answers false (after logging why) when it cannot decode.
    virtual bool DeviceLoadEffect(const std::string& name, const Sound& sound) = 0;
    // False: every voice is busy with a more important effect.
    virtual bool DevicePlayEffect(const std::string& name, float volume, int priority) = 0;
    virtual bool DevicePlayMusic(const std::string& name, const Sound& sound, bool loop) = 0;
    virtual void DeviceStopMusic() = 0;
    virtual void DeviceMuteEffects(bool muted) = 0;
    virtual void DeviceMuteMusic(bool muted) = 0;

    Log& _log;

private:
    // The file's bytes and length, read once; null after the one error line.
    const Sound* Read(const std::string& name);
    void Record(AudioCall call);

    const Resources* _resources = nullptr;
    const Clock* _clock = nullptr;
    std::map<std::string, std::unique_ptr<Sound>, std::less<>> _sounds;  // null: missing or broken
    std::map<std::string, bool, std::less<>> _effects;                 // decoded by the device, or not
    std::deque<AudioCall> _calls;
    std::string _music;
    bool _effectsMuted = false;
    bool _musicMuted = false;
};

}  // namespace engine
