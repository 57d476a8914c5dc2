#pragma once
// SoundManager: the sound and music switches, their stored values, and the two audio sources
// the game plays through: "_soundSource" (effects) and "_musicSource" (music), child objects
// made at set-up. A switch that is off mutes its source.
//
// Stored as 1 or 0 under "key_soundstate" and "key_musicstate"; a fresh player has both on
// (StoredSwitch says how odd stored values read).

#include "engine/audio/AudioSource.h"
#include "engine/scene/ObjectRef.h"
#include "game/core/MonoSingleton.h"

#include <functional>
#include <string_view>

class SoundManager : public MonoSingleton<SoundManager> {
public:
    using MonoSingleton<SoundManager>::MonoSingleton;

    static constexpr std::string_view key_soundstate = "key_soundstate";
    static constexpr std::string_view key_musicstate = "key_musicstate";

    bool SoundOn = true;
    bool MusicOn = true;
    // The one listener of music switch changes (SoundControl); a new one replaces the old.
    std::function<void(bool)> OnMusicStateChange;

    // Makes the two sources, reads both switches and mutes the sources that are off.
    void Init() override;

    // When music is on: `clip` on the music source, looping.
    void PlayMusic(std::string_view clip);
    void SetSoundState(bool isOn);
    // Also tells OnMusicStateChange (which starts a new track when switched on).
    void SetMusicState(bool isOn);

    engine::AudioSource* SoundSource() const { return _soundSource.Get(); }
    engine::AudioSource* MusicSource() const { return _musicSource.Get(); }

private:
    void MakeSources();

    engine::ObjectRef<engine::AudioSource> _soundSource;
    engine::ObjectRef<engine::AudioSource> _musicSource;
};
