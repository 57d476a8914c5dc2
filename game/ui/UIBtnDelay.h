#pragma once
// UIBtnDelay: hides a screen's button for a while each time the screen opens (a close or
// "no thanks" button revealed only after the offer had a moment). The delay in seconds is the
// host setting named by the screen; 0 (absent) shows the button at once.
// Owned by its screen; made in the screen's Init, Open/Close called from the screen's.

#include "engine/scene/ObjectRef.h"
#include "engine/scene/SceneObject.h"

#include <string_view>

class UIBtnDelay {
public:
    UIBtnDelay(engine::SceneObject* btn, std::string_view showTimerKey, int defaultTimer);
    ~UIBtnDelay();
    UIBtnDelay(const UIBtnDelay&) = delete;
    UIBtnDelay& operator=(const UIBtnDelay&) = delete;

    // Hides the button and schedules its reveal after the delay (at once for none).
    void Open();
    // Hides the button and cancels a pending reveal.
    void Close();
    void DelayShowBtn();

    int ShowTimer() const { return _showTimer; }

private:
    engine::ObjectRef<engine::SceneObject> _closeBtn;
    int _showTimer = 0;  // seconds
};
