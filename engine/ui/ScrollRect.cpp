/*
 * Scrolls a content rect inside a viewport by changing the content's anchored position. Drag
 * events move it at once and add up the distance covered; LateUpdate turns that into a speed while
 * the drag lasts and coasts with it afterwards. MoveContent does the clamping for both but raises
 * no event, so its callers take the normalized position beforehand and pass it to Notify.
 */
#include "engine/ui/ScrollRect.h"

#include "engine/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

#include <cmath>

namespace engine {

RectTransform* ScrollRect::Viewport() const {
    if (RectTransform* v = _viewport.Get()) return v;
    return GetComponent<RectTransform>();
}

bool ScrollRect::Rects(Rect& view, Rect& content, float& pixelsPerUnit) const {
    RectTransform* vp = Viewport();
    RectTransform* ct = _content.Get();
    if (!vp || !ct) return false;
    UIFrame vf;
    vp->Resolve(view, vf);
    // The content's rect in the viewport's coordinates.
    content = ct->ComputeRect(view);
    const Canvas* c = vp->GetCanvas();
    // Pointer deltas come in pixels and are divided by this, so a zero or non-finite value is
    // replaced by 1.
    pixelsPerUnit = (c ? c->ScaleFactor() : 1.0f) * vf.scale.y;
    if (pixelsPerUnit == 0 || !std::isfinite(pixelsPerUnit)) pixelsPerUnit = 1;
    return true;
}

Vector2 ScrollRect::NormalizedPosition() const {
    Rect view, content;
    float ppu;
    if (!Rects(view, content, ppu)) return {0, 0};
    const float hiddenX = content.width - view.width;
    const float hiddenY = content.height - view.height;
    Vector2 n{0, 0};
    if (hiddenX > 0) n.x = math::Clamp01((view.x - content.x) / hiddenX);
    // 0 shows the bottom of the content and 1 the top. With a view of 800 at y 0 and a content of
    // 2000 at y -300, 1200 is hidden and the result is 0.25. An axis with nothing hidden reports
    // 0.
    if (hiddenY > 0) n.y = math::Clamp01((view.y - content.y) / hiddenY);
    return n;
}

void ScrollRect::SetNormalizedPosition(Vector2 p) {
    Rect view, content;
    float ppu;
    if (!Rects(view, content, ppu) || !std::isfinite(p.x) || !std::isfinite(p.y)) return;
    const Vector2 before = NormalizedPosition();
    RectTransform* ct = _content.Get();
    Vector2 pos = ct->AnchoredPosition();
    const float hiddenX = content.width - view.width;
    const float hiddenY = content.height - view.height;
    // The difference between the wanted and the present edge is added to the anchored position,
    // which works whatever the content's anchors and pivot are.
    if (hiddenX > 0) pos.x += (view.x - math::Clamp01(p.x) * hiddenX) - content.x;
    if (hiddenY > 0) pos.y += (view.y - math::Clamp01(p.y) * hiddenY) - content.y;
    ct->SetAnchoredPosition(pos);
    Notify(before);
}

// Returns the part of the move the limits refused, or the whole delta when there is no viewport or
// content. A locked axis gets no movement but is still clamped into range.
Vector2 ScrollRect::MoveContent(Vector2 delta) {
    Rect view, content;
    float ppu;
    if (!Rects(view, content, ppu)) return delta;
    if (!_horizontal) delta.x = 0;
    if (!_vertical) delta.y = 0;
    RectTransform* ct = _content.Get();
    Vector2 pos = ct->AnchoredPosition();
    Vector2 refused{0, 0};
    for (int axis = 0; axis < 2; ++axis) {
        const float cMin = axis == 0 ? content.x : content.y;
        const float cSize = axis == 0 ? content.width : content.height;
        const float vMin = axis == 0 ? view.x : view.y;
        const float vSize = axis == 0 ? view.width : view.height;
        float lo, hi;  // allowed range of the content's min edge
        if (cSize <= vSize) {
            // Fits: pinned to the top (vertical) or left (horizontal) edge.
            lo = hi = axis == 0 ? vMin : vMin + vSize - cSize;
        } else {
            // A content of 2000 in a view of 800 at 0 may have its edge from -1200 to 0. At -100,
            // a move of 150 wants 50, gets 0 and returns 50 as refused.
            lo = vMin + vSize - cSize;
            hi = vMin;
        }
        const float wanted = cMin + delta[axis];
        const float got = math::Clamp(wanted, lo, hi);
        refused[axis] = wanted - got;
        pos[axis] += got - cMin;
    }
    ct->SetAnchoredPosition(pos);
    return refused;
}

void ScrollRect::Notify(Vector2 before) {
    const Vector2 now = NormalizedPosition();
    if (now != before) onValueChanged.Invoke(now);
}

void ScrollRect::OnBeginDrag(const PointerEventData&) {
    _dragging = true;
    _velocity = {0, 0};
}

void ScrollRect::OnDrag(const PointerEventData& e) {
    Rect view, content;
    float ppu;
    if (!_dragging || !Rects(view, content, ppu)) return;
    const Vector2 before = NormalizedPosition();
    const Vector2 delta = e.delta / ppu;
    const Vector2 refused = MoveContent(delta);
    // The refused part is left out, so pushing against an edge builds up no coasting speed.
    _dragDelta += delta - refused;
    Notify(before);
}

void ScrollRect::OnEndDrag(const PointerEventData&) { _dragging = false; }

void ScrollRect::LateUpdate() {
    const float dt = GetEngine().GetClock().DeltaTime();
    if (dt <= 0) return;
    if (_dragging) {
        // The drag's speed, smoothed over a few frames, becomes the coasting speed.
        const Vector2 v = _dragDelta / dt;
        // At dt 0.02 the new speed weighs 0.2, and from 0.1 seconds up it replaces the old one.
        // Holding the pointer still feeds in zeros, so the speed fades before release.
        _velocity = _velocity + (v - _velocity) * math::Clamp01(dt * 10);
        _dragDelta = {0, 0};
        return;
    }
    _dragDelta = {0, 0};
    if (!_inertia) {
        _velocity = {0, 0};
        return;
    }
    if (_velocity == Vector2(0, 0)) return;
    const Vector2 before = NormalizedPosition();
    const Vector2 refused = MoveContent(_velocity * dt);
    // Raising the rate to dt makes the slowdown independent of the frame rate: one second of
    // frames multiplies the speed by the rate once.
    _velocity *= std::pow(_decelerationRate, dt);
    // An axis stops when it meets its limit or falls below 1 unit per second; otherwise the decay
    // would go on without ever reaching zero promptly.
    for (int axis = 0; axis < 2; ++axis)
        if (refused[axis] != 0 || std::fabs(_velocity[axis]) < 1) _velocity[axis] = 0;
    Notify(before);
}

}  // namespace engine
