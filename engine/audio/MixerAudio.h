#pragma once
// MixerAudio: the audio service on SDL_mixer (44.1 kHz stereo, buffers of 512 frames, about
// 12 ms). Effects are decoded into chunks once; each plays on one of `kVoices` channels, fading
// in over 4 ms and, when it gives way to a newer one, fading out over 30 ms on its channel while
// the newcomer starts on a spare one, so no voice starts or stops with a click.
// The music streams from its bytes at 60 % volume, under the effects, fading in over 40 ms and
// out over 40 ms when it stops.
//
// Open() is the one place where the audio device is opened: the browser build, which may open
// it only after the first touch, calls it from there.

#include "engine/audio/Audio.h"

#include <cstdint>
#include <memory>

namespace engine {

class MixerAudio : public Audio {
public:
    static constexpr int kRate = 44100;
    static constexpr int kBufferFrames = 512;

    // Opens the device; the error says why there is none (no driver, no device).
    static std::unique_ptr<MixerAudio> Open(Log& log, std::string* whyNot);
    ~MixerAudio() override;

    std::string DeviceName() const override;
    bool HasDevice() const override { return true; }

    // Voices sounding now.
    int Playing() const;
    // Buffers the mixer has filled since the device opened (counted on the audio thread): an
    // effect started now is in the next buffer filled, so the wait for this count to move is
    // the latency from a call to the mixer.
    std::uint64_t MixedBuffers() const;
    // Sample frames of one device buffer (what is queued ahead of the speaker).
    int BufferFrames() const;

protected:
    bool DeviceLoadEffect(const std::string& name, const Sound& sound) override;
    bool DevicePlayEffect(const std::string& name, float volume, int priority) override;
    bool DevicePlayMusic(const std::string& name, const Sound& sound, bool loop) override;
    void DeviceStopMusic() override;
    void DeviceMuteEffects(bool muted) override;
    void DeviceMuteMusic(bool muted) override;

private:
    struct Impl;
    explicit MixerAudio(Log& log);
    // The mixer's post-mix hook (audio thread): counts the buffers filled.
    static void CountMix(void* impl, unsigned char* stream, int len);
    std::unique_ptr<Impl> _impl;
};

}  // namespace engine
