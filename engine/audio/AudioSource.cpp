/*
 * Forwards each call to the engine's shared Audio, choosing effects or music by `channel`; no mute
 * state is kept here, so sources on one channel agree.
 */
#include "engine/audio/AudioSource.h"

#include "engine/Engine.h"

namespace engine {

bool AudioSource::Mute() const {
    Audio& audio = GetEngine().GetAudio();
    return channel == Channel::Music ? audio.MusicMuted() : audio.EffectsMuted();
}

void AudioSource::SetMute(bool muted) {
    Audio& audio = GetEngine().GetAudio();
    if (channel == Channel::Music) audio.SetMusicMuted(muted);
    else audio.SetEffectsMuted(muted);
}

bool AudioSource::Play(std::string_view clip) {
    Audio& audio = GetEngine().GetAudio();
    // `loop` counts only for music; effects use the default priority 0.
    return channel == Channel::Music ? audio.PlayMusic(clip, loop) : audio.PlayEffect(clip);
}

void AudioSource::Stop() {
    if (channel == Channel::Music) GetEngine().GetAudio().StopMusic();
}

}  // namespace engine
