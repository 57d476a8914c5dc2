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
    _wheelDelta = {0, 0};
    _appliedWheel.clear();
    for (const WheelTurn& w : _wheelQueue) {
        // A NaN or an endless turn from a broken driver would carry into every scroll view.
        if (!math::IsFinite(w.delta.x) || !math::IsFinite(w.delta.y) || !math::IsFinite(w.position.x) ||
            !math::IsFinite(w.position.y))
            continue;
        _wheelDelta += w.delta;
        _wheelPosition = w.position;
        _appliedWheel.push_back(w);
    }
    _wheelQueue.clear();
    for (const PointerEvent& e : _queue) {
        if (!math::IsFinite(e.position.x) || !math::IsFinite(e.position.y)) continue;
        const bool tracked = _tracked && *_tracked == e.pointer;
        switch (e.action) {
            case PointerAction::Down:
                // A second finger while the first is down is not a touch of its own.
                if (_held) break;
                _tracked = e.pointer;
                _held = _down = true;
                _position = e.position;
                break;
            case PointerAction::Move:
                // A mouse moving with no button down still says where the pointer is.
                if (tracked || (!_held && e.pointer == kMousePointer)) _position = e.position;
                break;
            case PointerAction::Up:
                if (!tracked) break;
                _position = e.position;
                _up = true;
                _held = false;
                _tracked.reset();
                break;
        }
    }
    _applied.swap(_queue);
    _queue.clear();
}

}  // namespace engine
