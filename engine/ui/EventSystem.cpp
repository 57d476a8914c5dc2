/*
 * Turns pointer and wheel input into press, drag, click and scroll calls on the components under
 * the pointer. Each tick reads the input and runs press, move, release and scroll in that order. A
 * raycast finds the topmost graphic, and the handler is then looked up from its object through the
 * parents. The click and drag targets are chosen at the press and kept until the release, so a
 * drag goes on after the pointer leaves its widget.
 */
#include "engine/ui/EventSystem.h"

#include "engine/input/Input.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Graphic.h"

#include <algorithm>

namespace engine {

EventSystem::EventSystem(Scene& scene, Input& input) : _scene(scene), _input(input) {}

std::vector<Canvas*> EventSystem::SortedCanvases() const {
    std::vector<Canvas*> canvases;
    for (Canvas* c : _scene.FindObjectsOfType<Canvas>())
        if (c->Enabled() && c->IsRootCanvas()) canvases.push_back(c);
    // Canvases of equal order keep the order they were found in, and the reverse walk in
    // ForEachHit then tries the later one first.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->SortOrder() < b->SortOrder(); });
    return canvases;
}

// Calls `hit` for every graphic taking hits under `pixel`, topmost first, until it answers false.
template <typename F>
void EventSystem::ForEachHit(Vector2 pixel, F&& hit) const {
    const auto canvases = SortedCanvases();
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        // The buffer is shared by all raycasts, so `hit` must not start another one: that would
        // refill the list being walked.
        _scratch.clear();
        (*it)->BuildDrawList(_scratch);
        // Rects are in canvas units: at a scale factor of 0.5, pixel 270 is unit 540.
        const Vector2 p = pixel / (*it)->ScaleFactor();
        for (auto d = _scratch.rbegin(); d != _scratch.rend(); ++d) {
            if (!d->graphic->RaycastTarget() || !d->rect.Contains(p)) continue;
            if (d->clipped && !d->clip.Contains(p)) continue;
            if (!hit(const_cast<Graphic*>(d->graphic))) return;
        }
    }
}

std::vector<Graphic*> EventSystem::RaycastAll(Vector2 pixel) const {
    std::vector<Graphic*> hits;
    ForEachHit(pixel, [&](Graphic* g) {
        hits.push_back(g);
        return true;
    });
    return hits;
}

Graphic* EventSystem::Raycast(Vector2 pixel) const {
    Graphic* top = nullptr;
    ForEachHit(pixel, [&](Graphic* g) {
        top = g;
        return false;
    });
    return top;
}

// Takes the nearest object, starting with `from` itself, that has an active and enabled component
// implementing H. A null `from` gives null.
template <typename H>
Component* EventSystem::FindHandler(SceneObject* from) {
    for (SceneObject* o = from; o; o = o->Parent())
        for (const auto& c : o->Components())
            if (dynamic_cast<H*>(c.get()) && c->IsActiveAndEnabled()) return c.get();
    return nullptr;
}

SceneObject* EventSystem::PressedObject() const {
    if (Component* c = _clickTarget.Get()) return &c->GetObject();
    if (Component* c = _dragTarget.Get()) return &c->GetObject();
    return nullptr;
}

void EventSystem::Press(Vector2 pos) {
    _pressing = true;
    _dragging = false;
    _pressPos = pos;
    _lastPos = pos;
    Graphic* hit = Raycast(pos);
    SceneObject* obj = hit ? &hit->GetObject() : nullptr;
    _clickTarget = FindHandler<IPointerClickHandler>(obj);
    _dragTarget = FindHandler<IDragHandler>(obj);
    const PointerEventData e{pos, pos, {0, 0}};
    if (Component* c = FindHandler<IPointerDownHandler>(obj))
        _scene.Call(*c, "OnPointerDown", [&](Component& comp) { dynamic_cast<IPointerDownHandler&>(comp).OnPointerDown(e); });
    // The target is read again because OnPointerDown may have destroyed it. A handler without a
    // threshold starts dragging at once, and Release then sends no click.
    if (Component* c = _dragTarget.Get(); c && !dynamic_cast<IDragHandler*>(c)->UseDragThreshold()) {
        _dragging = true;
        _scene.Call(*c, "OnBeginDrag", [&](Component& comp) { dynamic_cast<IDragHandler&>(comp).OnBeginDrag(e); });
    }
}

void EventSystem::Move(Vector2 pos) {
    if (!_pressing || pos == _lastPos) return;
    const PointerEventData e{pos, _pressPos, pos - _lastPos};
    Component* drag = _dragTarget.Get();
    if (drag && !_dragging && glm::length(pos - _pressPos) >= kDragThreshold) {
        _dragging = true;
        _clickTarget.Reset();  // a drag is not a click
        // The first delta covers the whole way from the press, so the movement made below the
        // threshold is not lost to the handler.
        const PointerEventData begin{pos, _pressPos, pos - _pressPos};
        _scene.Call(*drag, "OnBeginDrag", [&](Component& comp) { dynamic_cast<IDragHandler&>(comp).OnBeginDrag(begin); });
        // OnBeginDrag may destroy the component, so the reference is read again before OnDrag.
        drag = _dragTarget.Get();
        if (drag) _scene.Call(*drag, "OnDrag", [&](Component& comp) { dynamic_cast<IDragHandler&>(comp).OnDrag(begin); });
    } else if (drag && _dragging) {
        _scene.Call(*drag, "OnDrag", [&](Component& comp) { dynamic_cast<IDragHandler&>(comp).OnDrag(e); });
    }
    _lastPos = pos;
}

void EventSystem::Release(Vector2 pos) {
    if (!_pressing) return;
    // Delivers the last stretch first, which may itself begin a drag and cancel the click. It
    // leaves _lastPos at `pos`, so the delta of the end event is zero.
    Move(pos);
    const PointerEventData e{pos, _pressPos, pos - _lastPos};
    if (_dragging) {
        if (Component* drag = _dragTarget.Get())
            _scene.Call(*drag, "OnEndDrag", [&](Component& comp) { dynamic_cast<IDragHandler&>(comp).OnEndDrag(e); });
    } else if (Component* click = _clickTarget.Get()) {
        // The click counts only if the pointer is released over something that leads to the same
        // handler; another child of the same button will do.
        Graphic* hit = Raycast(pos);
        if (hit && FindHandler<IPointerClickHandler>(&hit->GetObject()) == click)
            _scene.Call(*click, "OnPointerClick",
                        [&](Component& comp) { dynamic_cast<IPointerClickHandler&>(comp).OnPointerClick(e); });
    }
    _pressing = false;
    _dragging = false;
    _clickTarget.Reset();
    _dragTarget.Reset();
}

// The wheel acts on whatever lies under `pos`, independent of a press or drag in progress.
void EventSystem::Scroll(Vector2 pos, Vector2 wheel) {
    Graphic* hit = Raycast(pos);
    Component* c = FindHandler<IScrollHandler>(hit ? &hit->GetObject() : nullptr);
    if (!c) return;
    PointerEventData e{pos, pos, {0, 0}};
    e.scrollDelta = wheel;
    _scene.Call(*c, "OnScroll", [&](Component& comp) { dynamic_cast<IScrollHandler&>(comp).OnScroll(e); });
}

void EventSystem::Tick() {
    const Vector2 pos = _input.MousePosition();
    if (_input.GetMouseButtonDown()) Press(pos);
    // Skipped in the frame of the press, which has already recorded this position. A press and
    // release within one frame still run both Press and Release, so a quick tap clicks.
    if (_input.GetMouseButton() && !_input.GetMouseButtonDown()) Move(pos);
    if (_input.GetMouseButtonUp()) Release(pos);
    if (const Vector2 wheel = _input.WheelDelta(); wheel != Vector2(0, 0)) Scroll(_input.WheelPosition(), wheel);
    _tickPointer = pos;
    // The answer is worked out on the first question after a tick and then kept, so ticks where
    // nobody asks cost no extra raycast.
    _pointerOverUIKnown = false;
}

bool EventSystem::IsPointerOverUI() const {
    if (!_pointerOverUIKnown) {
        _pointerOverUI = Raycast(_tickPointer) != nullptr;
        _pointerOverUIKnown = true;
    }
    return _pointerOverUI;
}

// Calls the click handler directly, with no raycast, press or release, so a widget covered by
// another still gets it. The handler may sit on a parent; false means the widget is inactive or no
// handler was found.
bool EventSystem::Click(SceneObject& widget) {
    if (!widget.ActiveInHierarchy()) return false;
    Component* c = FindHandler<IPointerClickHandler>(&widget);
    if (!c) return false;
    const Vector2 center{0, 0};
    const PointerEventData e{center, center, {0, 0}};
    _scene.Call(*c, "OnPointerClick", [&](Component& comp) { dynamic_cast<IPointerClickHandler&>(comp).OnPointerClick(e); });
    return true;
}

}  // namespace engine
