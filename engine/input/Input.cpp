/*
 * Folds the pointer events queued since the last frame into one state: down, up and back last a
 * single frame, while held and position carry over.
 */
#include "engine/input/Input.h"

namespace engine {

void Input::SetScreenSize(int width, int height) {
    if (width > 0) _width = width;
    if (height > 0) _height = height;
}

void Input::BeginFrame() {
    _down = _up = false;
    _back = _backQueued;
    _backQueued = false;
    for (const PointerEvent& e : _queue) {
        if (!math::IsFinite(e.position.x) || !math::IsFinite(e.position.y)) continue;
        _position = e.position;
        switch (e.action) {
            case PointerAction::Down:
                if (!_held) _down = true;
                _held = true;
                break;
            case PointerAction::Move:
                break;
            case PointerAction::Up:
                // A Down and Up queued together report both edges in this frame and leave held
                // false.
                if (_held || _down) _up = true;
                _held = false;
                break;
        }
    }
    _queue.clear();
}

}  // namespace engine
