/*
 * Replaces the engine's audio with a mixer-backed one if a device opens, and otherwise leaves the
 * current one in place.
 */
#include "engine/audio/AudioDevice.h"

#include "engine/Engine.h"
#include "engine/audio/MixerAudio.h"

namespace engine {

bool OpenAudioDevice(Engine& engine) {
    // Makes repeated calls harmless: an open device is kept.
    if (engine.GetAudio().HasDevice()) return true;
    std::string why;
    auto audio = MixerAudio::Open(engine.GetLog(), &why);
    if (!audio) {
        engine.GetLog().Info("Audio: no sound device ({}); the game runs silent", why);
        return false;
    }
    engine.GetLog().Info("Audio: {}", audio->DeviceName());
    engine.SetAudio(std::move(audio));
    return true;
}

}  // namespace engine
