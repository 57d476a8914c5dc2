/*
 * Creates the two audio sources once, sets them up from the stored switches, and on each later
 * change updates flag, source and store together. Init has to run before the setters for the
 * sources to follow them.
 */
#include "game/platform/SoundManager.h"

#include "game/platform/StoredSwitch.h"

void SoundManager::MakeSources() {
    if (_soundSource && _musicSource) return;
    engine::Scene& scene = GetScene();
    engine::SceneObject* sound = scene.CreateObject("_soundSource", &GetObject());
    _soundSource = sound->AddComponent<engine::AudioSource>();
    engine::SceneObject* music = scene.CreateObject("_musicSource", &GetObject());
    engine::AudioSource* m = music->AddComponent<engine::AudioSource>();
    m->channel = engine::AudioSource::Channel::Music;
    m->loop = true;
    _musicSource = m;
}

void SoundManager::Init() {
    MakeSources();
    engine::Engine& e = GetEngine();
    SoundOn = ReadStoredSwitch(e, key_soundstate);
    MusicOn = ReadStoredSwitch(e, key_musicstate);
    // Only an off switch needs a call here; the setters pass both states on.
    if (!SoundOn) _soundSource->SetMute(true);
    if (!MusicOn) _musicSource->SetMute(true);
}

void SoundManager::PlayMusic(std::string_view clip) {
    // A clip asked for while music is off is dropped, not remembered for later.
    if (!MusicOn) return;
    if (engine::AudioSource* m = _musicSource.Get()) m->Play(clip);
}

void SoundManager::SetSoundState(bool isOn) {
    SoundOn = isOn;
    if (engine::AudioSource* s = _soundSource.Get()) s->SetMute(!isOn);
    WriteStoredSwitch(GetEngine(), key_soundstate, isOn);
}

void SoundManager::SetMusicState(bool isOn) {
    MusicOn = isOn;
    if (engine::AudioSource* m = _musicSource.Get()) m->SetMute(!isOn);
    WriteStoredSwitch(GetEngine(), key_musicstate, isOn);
    // Told last, so a listener that calls PlayMusic from here already finds MusicOn set and the
    // source unmuted.
    if (OnMusicStateChange) OnMusicStateChange(isOn);
}
