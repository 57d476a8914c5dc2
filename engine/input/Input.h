#pragma once
// Input: the one door for pointer input. The platform (window, script, test) queues events;
// the frame loop applies them at the start of each frame, and the game reads this frame's
// state.
//
// Only one pointer is followed, the first touch: the first pointer to go down while none is
// down is tracked until it goes up, and only its moves and its lift count. Other fingers that
// go down meanwhile are ignored from their down to their up, even when they outlast it (a
// second finger lifted must never read as the first one's lift). The mouse and scripts act as
// a pointer of their own id, `kMousePointer`, so they are that touch when they press first.
//
// Positions are screen pixels with the origin at the BOTTOM-left and y up (the convention of
// the game's camera maths). Platforms that get top-left coordinates convert with
// `FromTopLeft`.

#include "engine/math/Math.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace engine {

enum class PointerAction { Down, Move, Up };

// Who a pointer event comes from: a platform finger id, or kMousePointer.
using PointerId = std::int64_t;
// No finger has it: platforms hand out small or arbitrary ids, never this one.
inline constexpr PointerId kMousePointer = std::numeric_limits<PointerId>::min();

struct PointerEvent {
    PointerAction action = PointerAction::Down;
    Vector2 position{0, 0};
    PointerId pointer = kMousePointer;
};

class Input {
public:
    // --- platform side ---
    // A mouse or scripted pointer event.
    void QueuePointer(PointerAction action, Vector2 position) { QueuePointer(action, position, kMousePointer); }
    // A pointer event of the given pointer (a touch screen's finger id).
    void QueuePointer(PointerAction action, Vector2 position, PointerId pointer) {
        _queue.push_back({action, position, pointer});
    }
    void QueueBack() { _backQueued = true; }
    // A mouse wheel turn at `position` (pixels, bottom-left origin): notches, x to the right,
    // y away from the user (the content above comes into view). Trackpads give fractions.
    void QueueWheel(Vector2 delta, Vector2 position) { _wheelQueue.push_back({delta, position}); }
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
    // The pointer followed as the first touch; nothing while none is down.
    std::optional<PointerId> TrackedPointer() const { return _tracked; }
    // Wheel notches turned during this frame (summed) and where the pointer was at the last
    // turn; (0, 0) in a frame without one. Not part of the pointer events: a turn neither
    // presses nor moves the first touch.
    Vector2 WheelDelta() const { return _wheelDelta; }
    Vector2 WheelPosition() const { return _wheelPosition; }
    // The back key (Escape on desktop) was pressed this frame.
    bool BackPressed() const { return _back; }
    // The events applied at the start of this frame, in the order they were queued (a
    // recording keeps them; a replay queues them again).
    const std::vector<PointerEvent>& AppliedEvents() const { return _applied; }
    // A wheel turn as queued (QueueWheel).
    struct WheelTurn {
        Vector2 delta, position;
    };
    // The wheel turns applied at the start of this frame (a recording keeps them too).
    const std::vector<WheelTurn>& AppliedWheelTurns() const { return _appliedWheel; }

    int ScreenWidth() const { return _width; }
    int ScreenHeight() const { return _height; }

private:
    std::vector<PointerEvent> _queue;
    std::vector<PointerEvent> _applied;
    std::vector<WheelTurn> _wheelQueue;
    std::vector<WheelTurn> _appliedWheel;
    Vector2 _wheelDelta{0, 0};
    Vector2 _wheelPosition{0, 0};
    bool _backQueued = false;
    bool _down = false, _held = false, _up = false, _back = false;
    std::optional<PointerId> _tracked;  // set exactly while _held
    Vector2 _position{0, 0};
    int _width = 1080, _height = 1920;
};

}  // namespace engine
