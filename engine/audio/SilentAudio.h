#pragma once
// SilentAudio: the audio service without a device (headless runs, CI, no sound card). It
// plays nothing and keeps only the record every Audio keeps. It has no voices to run out of:
// every effect that exists and is not muted is recorded as played.

#include "engine/audio/Audio.h"

namespace engine {

class SilentAudio : public Audio {
public:
    explicit SilentAudio(Log& log) : Audio(log) {}

    std::string DeviceName() const override { return "silent"; }
    bool HasDevice() const override { return false; }

protected:
    bool DeviceLoadEffect(const std::string&, const Sound&) override { return true; }
    bool DevicePlayEffect(const std::string&, float, int) override { return true; }
    bool DevicePlayMusic(const std::string&, const Sound&, bool) override { return true; }
    void DeviceStopMusic() override {}
    void DeviceMuteEffects(bool) override {}
    void DeviceMuteMusic(bool) override {}
};

}  // namespace engine
