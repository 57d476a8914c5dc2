#pragma once
// Input: the one door for pointer input. The platform (window, script, test) queues events;
// the frame loop applies them at the start of each frame, and the game reads this frame's
// state. Only the first touch is tracked; a mouse acts as that touch.
//
// Positions are screen pixels with the origin at the BOTTOM-left and y up (the convention of
// the game's camera maths). Platforms that get top-left coordinates convert with
// `FromTopLeft`.

#include "engine/math/Math.h"

#include <vector>

namespace engine {

enum class PointerAction { Down, Move, Up };

struct PointerEvent {
    PointerAction action = PointerAction::Down;
    Vector2 position{0, 0};
};

class Input {
public:
    // --- platform side ---
    void QueuePointer(PointerAction action, Vector2 position) { _queue.push_back({action, position}); }
    void QueueBack() { _backQueued = true; }
    void SetScreenSize(int width, int height);
    Vector2 FromTopLeft(float x, float y) const { return {x, static_cast<float>(_height) - y}; }

    // Applies the queued events: called by the frame loop at the start of a frame.
    void BeginFrame();

    // --- game side ---
    // Pointer went down / is held / went up during this frame (button 0 = the first touch).
    bool GetMouseButtonDown(int button = 0) const { return button == 0 && _down; }
    bool GetMouseButton(int button = 0) const { return button == 0 && (_held || _down); }
    bool GetMouseButtonUp(int button = 0) const { return button == 0 && _up; }
    Vector2 MousePosition() const { return _position; }
    // 1 while the first touch is down, else 0.
    int TouchCount() const { return _held ? 1 : 0; }
    // The back key (Escape on desktop) was pressed this frame.
    bool BackPressed() const { return _back; }

    int ScreenWidth() const { return _width; }
    int ScreenHeight() const { return _height; }

private:
    std::vector<PointerEvent> _queue;
    bool _backQueued = false;
    bool _down = false, _held = false, _up = false, _back = false;
    Vector2 _position{0, 0};
    int _width = 1080, _height = 1920;
};

}  // namespace engine
