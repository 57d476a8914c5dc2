/*
 * Turns vibration requests into spaced pulses: StartVibrator arms a counter, and Update sends the
 * pulse and counts down. Awake has to run first, as it reads the switch and fetches the plugin
 * object.
 */
#include "game/platform/VibratorTool.h"

#include "game/platform/StoredSwitch.h"
#include "game/platform/TraceFields.h"

void VibratorTool::Awake() {
    engine::Engine& e = GetEngine();
    _vibatorState = ReadStoredSwitch(e, key_VibatorState);
    e.GetHost().CallPlugin(kPluginClass, "getInstance", {std::string("Main")});
    _needVivrate = 0;
    engine::ObjectRef<VibratorTool> self(this);
    // True in the frames a pulse went out.
    TraceFields::Instance().Register("vibrate", [self]() -> nlohmann::json {
        return self && self->_pulses > 0 && self->_lastPulseFrame == self->GetEngine().GetClock().FrameCount();
    });
}

void VibratorTool::StartVibrator(std::int64_t /*time*/, int /*amplitude*/) {
    // Requests made while the counter is armed are dropped, not queued.
    if (_vibatorState && _needVivrate <= 0) _needVivrate = 2;
}

void VibratorTool::Update() {
    if (_needVivrate <= 0) return;
    // Armed at 2, the first Update sends the pulse and leaves 1; the second only lowers it to 0,
    // after which a new request is accepted.
    if (_needVivrate == 2) SetVibrator(kPulseMilliseconds, kPulseAmplitude);
    --_needVivrate;
}

void VibratorTool::SetVibrator(std::int64_t time, int amplitude) {
    ++_pulses;
    // The trace field compares this with the current frame, so it reads true only in the frame of
    // the pulse.
    _lastPulseFrame = GetEngine().GetClock().FrameCount();
    GetEngine().GetHost().CallPlugin(kPluginClass, "StartShock", {time, amplitude});
}

void VibratorTool::SetVibatorState(bool state) {
    _vibatorState = state;
    WriteStoredSwitch(GetEngine(), key_VibatorState, state);
    OnVibatorStateChange.Invoke(state);
}
