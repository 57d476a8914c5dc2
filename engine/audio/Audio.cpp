/*
 * Turns requests for sounds into cached file reads, device calls and a record of what happened. A
 * play goes through Read, which loads the file once, then to the virtual Device* methods, and ends
 * in Record whatever the outcome. Both caches keep failures as well as successes, so a bad file is
 * neither read nor reported again. The mute flags live here, and the device is told only when one
 * changes.
 */
#include "engine/audio/Audio.h"

#include "engine/audio/OggInfo.h"
#include "engine/core/InputFile.h"
#include "engine/resources/Resources.h"
#include "engine/time/Clock.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace engine {

std::string_view AudioCallKindName(AudioCall::Kind kind) {
    switch (kind) {
        case AudioCall::Kind::Effect: return "effect";
        case AudioCall::Kind::Music: return "music";
        case AudioCall::Kind::StopMusic: return "stopMusic";
        case AudioCall::Kind::MuteEffects: return "muteEffects";
        case AudioCall::Kind::MuteMusic: return "muteMusic";
    }
    // Reached only by a value outside the enum, since the switch has a case for each kind.
    return "?";
}

std::string_view AudioOutcomeName(AudioCall::Outcome outcome) {
    switch (outcome) {
        case AudioCall::Outcome::Played: return "played";
        case AudioCall::Outcome::Muted: return "muted";
        case AudioCall::Outcome::Dropped: return "dropped";
        case AudioCall::Outcome::Missing: return "missing";
    }
    return "?";
}

// The returned pointer stays valid as long as this Audio: the map owns each Sound on the heap and
// no entry is erased. Devices may therefore keep reading from `bytes` after the call.
const Audio::Sound* Audio::Read(const std::string& name) {
    // A hit may hold null, which is an earlier failure; it is handed back without a second error
    // line.
    if (auto it = _sounds.find(name); it != _sounds.end()) return it->second.get();
    std::unique_ptr<Sound> sound;
    const std::string path = "Sound/" + name;
    if (std::string why = Resources::CheckPath(path); !why.empty()) {
        _log.Error("Audio: \"{}\": {}; it stays silent", path, why);
    } else if (auto file = _resources ? _resources->Locate(path, {".ogg", ".wav"}) : std::nullopt; !file) {
        _log.Error("Audio: \"{}\": no such sound (.ogg or .wav); it stays silent", path);
    } else {
        // In one read, with the checks of every outside file (a music track is megabytes, and
        // every forked judge of a shot reads the sounds it meets first).
        auto text = ReadInputFile(*file);
        auto s = std::make_unique<Sound>();
        if (text) {
            const auto* first = reinterpret_cast<const std::byte*>(text.Value().data());
            s->bytes.assign(first, first + text.Value().size());
        }
        // The length doubles as the format check: bytes without a readable header never reach the
        // device.
        const auto seconds = text ? SoundFileSeconds(s->bytes) : std::nullopt;
        if (!text) {
            _log.Error("Audio: {}; it stays silent", text.Error());
        } else if (!seconds) {
            _log.Error("Audio: {}: not an Ogg Vorbis or PCM WAVE sound; it stays silent", file->string());
        } else {
            s->seconds = *seconds;
            sound = std::move(s);
        }
    }
    // Taken before the move, which leaves `sound` null; the Sound itself stays at the same
    // address.
    const Sound* result = sound.get();
    _sounds.emplace(name, std::move(sound));
    return result;
}

// Stamps the call with the current frame, or 0 while no clock is attached.
void Audio::Record(AudioCall call) {
    call.frame = _clock ? _clock->FrameCount() : 0;
    // Dropping before adding keeps the deque at kKeptCalls or fewer: the 4097th call pushes out
    // the first.
    if (_calls.size() >= kKeptCalls) _calls.pop_front();
    _calls.push_back(std::move(call));
}

bool Audio::LoadEffect(std::string_view name) {
    if (auto it = _effects.find(name); it != _effects.end()) return it->second;
    const std::string key(name);
    const Sound* sound = Read(key);
    // False covers both an unreadable file and one the device refused, and either answer is final
    // for this name.
    const bool ok = sound && DeviceLoadEffect(key, *sound);
    _effects.emplace(key, ok);
    return ok;
}

bool Audio::PlayEffect(std::string_view name, float volume, int priority) {
    AudioCall call{.kind = AudioCall::Kind::Effect, .name = std::string(name),
                   .volume = std::clamp(volume, 0.0f, 1.0f), .priority = priority};
    // Loading comes before the mute test, so a missing sound is recorded as missing even while
    // effects are muted. A muted effect never reaches the device and takes no voice.
    if (!LoadEffect(name))
        call.outcome = AudioCall::Outcome::Missing;
    else if (_effectsMuted)
        call.outcome = AudioCall::Outcome::Muted;
    else if (!DevicePlayEffect(call.name, call.volume, priority))
        call.outcome = AudioCall::Outcome::Dropped;
    // Read out now because the next line moves `call` away.
    const bool played = call.outcome == AudioCall::Outcome::Played;
    Record(std::move(call));
    return played;
}

void Audio::SetEffectsMuted(bool muted) {
    Record({.kind = AudioCall::Kind::MuteEffects, .name = {}, .on = muted});
    // A repeated setting is recorded but goes no further.
    if (muted == _effectsMuted) return;
    _effectsMuted = muted;
    DeviceMuteEffects(muted);
}

// Unlike PlayEffect, this starts the track on the device even when muted and answers true, with
// the outcome recorded as muted.
bool Audio::PlayMusic(std::string_view name, bool loop) {
    AudioCall call{.kind = AudioCall::Kind::Music, .name = std::string(name), .loop = loop};
    const Sound* sound = Read(call.name);
    if (!sound || !DevicePlayMusic(call.name, *sound, loop)) {
        call.outcome = AudioCall::Outcome::Missing;
    } else {
        // Set only on success, so after a failed request CurrentMusic() still names the previous
        // track.
        _music = call.name;
        if (_musicMuted) call.outcome = AudioCall::Outcome::Muted;
    }
    const bool ok = call.outcome != AudioCall::Outcome::Missing;
    Record(std::move(call));
    return ok;
}

void Audio::StopMusic() {
    Record({.kind = AudioCall::Kind::StopMusic, .name = {}});
    // `_music` is not cleared when a track ends by itself, so a stop after that still reaches the
    // device.
    if (_music.empty()) return;
    _music.clear();
    DeviceStopMusic();
}

void Audio::SetMusicMuted(bool muted) {
    Record({.kind = AudioCall::Kind::MuteMusic, .name = {}, .on = muted});
    if (muted == _musicMuted) return;
    _musicMuted = muted;
    DeviceMuteMusic(muted);
}

// Reads and keeps the whole file on first use, so a later PlayMusic of the same name finds it in
// memory.
std::optional<double> Audio::TrackLength(std::string_view name) {
    const Sound* sound = Read(std::string(name));
    if (!sound) return std::nullopt;
    return sound->seconds;
}

// Relies on frame numbers never falling along the deque, because the walk stops at the first older
// call. With frames 5, 6, 6, 7 and `frame` 6 it skips the 7, takes both 6s and stops at the 5.
// Calls already pushed out by Record are not found.
std::vector<AudioCall> Audio::CallsOfFrame(std::uint64_t frame) const {
    std::vector<AudioCall> out;
    // Newest last: walk back while the frame matches.
    for (auto it = _calls.rbegin(); it != _calls.rend() && it->frame >= frame; ++it)
        if (it->frame == frame) out.push_back(*it);
    std::reverse(out.begin(), out.end());
    return out;
}

}  // namespace engine
