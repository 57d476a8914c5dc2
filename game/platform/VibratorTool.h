#pragma once
// VibratorTool: the short buzz on ball collisions, through the maker's vibration plugin
// ("com.plugins.plexa.vibrator.VibratorActivity", reached through the host; on the desktop the
// view shakes). At most one pulse in any two consecutive frames: a request arms a two-frame
// counter, the frame's update sends the pulse when the counter is fresh and lowers it.
//
// The switch is stored as 1 or 0 under "key_VibatorState"; a fresh player has it on.

#include "engine/core/Event.h"
#include "game/core/MonoSingleton.h"

#include <cstdint>
#include <string_view>

class VibratorTool : public MonoSingleton<VibratorTool> {
public:
    using MonoSingleton<VibratorTool>::MonoSingleton;

    static constexpr std::string_view kPluginClass = "com.plugins.plexa.vibrator.VibratorActivity";
    static constexpr std::string_view key_VibatorState = "key_VibatorState";
    static constexpr std::int64_t kPulseMilliseconds = 10;
    static constexpr int kPulseAmplitude = 1;

    // Its own creation step: reads the switch and takes the plugin object. (Registered by the
    // first Instance().)
    void Awake() override;
    void Update() override;

    // Asks for a pulse (callers pass 10 ms and amplitude 1; the pulse is always that).
    void StartVibrator(std::int64_t time = kPulseMilliseconds, int amplitude = kPulseAmplitude);
    // The plugin's "StartShock".
    void SetVibrator(std::int64_t time, int amplitude);
    bool GetVibatorState() const { return _vibatorState; }
    // Stores the switch and tells every toggle showing it (the menu's, the HUD's, the panel's).
    void SetVibatorState(bool state);
    engine::Event<bool> OnVibatorStateChange;

    // Pulses sent in this run (the trace and tests count them).
    int PulseCount() const { return _pulses; }
    std::uint64_t LastPulseFrame() const { return _lastPulseFrame; }

private:
    bool _vibatorState = true;
    int _needVivrate = 0;
    int _pulses = 0;
    std::uint64_t _lastPulseFrame = 0;
};
