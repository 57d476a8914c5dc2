#pragma once
// Interfaces a widget component implements to take pointer events from the EventSystem.
// The EventSystem looks for a handler from the hit graphic's object upwards, so a button's
// label or icon passes its press to the button.

#include "engine/math/Math.h"

namespace engine {

struct PointerEventData {
    Vector2 position{0, 0};       // pixels, bottom-left origin
    Vector2 pressPosition{0, 0};  // where the press began
    Vector2 delta{0, 0};          // pixels moved since the last event
    Vector2 scrollDelta{0, 0};    // wheel notches (IScrollHandler): y > 0 away from the user
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& e) = 0;
};

// A press and release over the same handler, without a drag in between.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& e) = 0;
};

class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    // False: the drag starts with the press (sliders); true: once the pointer has moved
    // EventSystem::kDragThreshold pixels (scroll views), which also cancels the click.
    virtual bool UseDragThreshold() const { return true; }
    virtual void OnBeginDrag(const PointerEventData& e) = 0;
    virtual void OnDrag(const PointerEventData& e) = 0;
    virtual void OnEndDrag(const PointerEventData& e) = 0;
};

// A mouse wheel turned over the widget (desktop); found from the hit object upwards.
class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(const PointerEventData& e) = 0;
};

}  // namespace engine
