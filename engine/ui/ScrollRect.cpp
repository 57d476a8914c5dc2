/*
 * Turns drags, wheel turns and leftover speed into changes of the content's anchored position.
 * Each of these paths measures the content in the viewport's coordinates, works out the range its
 * min edge may take, and shifts the anchored position by the difference. Drag events only gather
 * movement; LateUpdate turns it into a speed and, once the drag is over, spends that speed on
 * coasting or springing back. Listeners are told through a before and after comparison, so the old
 * normalised position has to be read before the content is moved.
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

// The other methods measure through here. On false the outputs must not be used; on true
// pixelsPerUnit is finite and not zero, so OnDrag can divide by it.
bool ScrollRect::Rects(Rect& view, Rect& content, float& pixelsPerUnit) const {
    RectTransform* vp = Viewport();
    RectTransform* ct = _content.Get();
    if (!vp || !ct) return false;
    UIFrame vf;
    vp->Resolve(view, vf);
    // The content's rect in the viewport's coordinates.
    content = ct->ComputeRect(view);
    const Canvas* c = vp->GetCanvas();
    // The viewport's vertical scale stands for both axes when pixels are turned into units.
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
    // With a view at x 0, 100 wide, and content 300 wide at x -50, 200 units are hidden and this
    // gives 50 / 200 = 0.25. The clamp hides any overshoot.
    if (hiddenX > 0) n.x = math::Clamp01((view.x - content.x) / hiddenX);
    if (hiddenY > 0) n.y = math::Clamp01((view.y - content.y) / hiddenY);
    return n;
}

// Works on both axes even when dragging is switched off for one, and leaves an axis that fits
// where it is. The velocity is kept, so a coasting list goes on from the new place.
void ScrollRect::SetNormalizedPosition(Vector2 p) {
    Rect view, content;
    float ppu;
    if (!Rects(view, content, ppu) || !std::isfinite(p.x) || !std::isfinite(p.y)) return;
    const Vector2 before = NormalizedPosition();
    RectTransform* ct = _content.Get();
    Vector2 pos = ct->AnchoredPosition();
    const float hiddenX = content.width - view.width;
    const float hiddenY = content.height - view.height;
    if (hiddenX > 0) pos.x += (view.x - math::Clamp01(p.x) * hiddenX) - content.x;
    // Only the difference is added, because the anchored position is measured from the anchors and
    // not from the viewport's corner. With 200 units hidden, view.y 0, content.y -200 and p.y
    // 0.25, the target edge is -50 and the shift +150.
    if (hiddenY > 0) pos.y += (view.y - math::Clamp01(p.y) * hiddenY) - content.y;
    ct->SetAnchoredPosition(pos);
    Notify(before);
}

void ScrollRect::Range(const Rect& view, const Rect& content, int axis, float& lo, float& hi, float& now) {
    now = axis == 0 ? content.x : content.y;
    const float cSize = axis == 0 ? content.width : content.height;
    const float vMin = axis == 0 ? view.x : view.y;
    const float vSize = axis == 0 ? view.width : view.height;
    if (cSize <= vSize) {
        // Fits: pinned to the top (vertical) or left (horizontal) edge.
        lo = hi = axis == 0 ? vMin : vMin + vSize - cSize;
    } else {
        // At lo the far edges (top or right) meet, at hi the near ones. A view at 0 of size 100
        // with content of size 300 gives -200 to 0.
        lo = vMin + vSize - cSize;
        hi = vMin;
    }
}

void ScrollRect::PlaceContent(const Rect& content, Vector2 edge) {
    RectTransform* ct = _content.Get();
    Vector2 pos = ct->AnchoredPosition();
    if (_horizontal) pos.x += edge.x - content.x;
    if (_vertical) pos.y += edge.y - content.y;
    ct->SetAnchoredPosition(pos);
}

Vector2 ScrollRect::Overshoot() const {
    Rect view, content;
    float ppu;
    if (!Rects(view, content, ppu)) return {0, 0};
    Vector2 over{0, 0};
    for (int axis = 0; axis < 2; ++axis) {
        float lo, hi, now;
        Range(view, content, axis, lo, hi, now);
        // Positive past hi, negative past lo: with a range of -200 to 0, an edge at 20 gives 20
        // and one at -230 gives -30.
        over[axis] = now < lo ? now - lo : now > hi ? now - hi : 0.0f;
    }
    return over;
}

Vector2 ScrollRect::MoveContent(Vector2 delta) {
    Rect view, content;
    float ppu;
    // Nothing could be moved, so the whole delta counts as refused.
    if (!Rects(view, content, ppu)) return delta;
    if (!_horizontal) delta.x = 0;
    if (!_vertical) delta.y = 0;
    Vector2 edge{content.x, content.y};
    Vector2 refused{0, 0};
    for (int axis = 0; axis < 2; ++axis) {
        float lo, hi, now;
        Range(view, content, axis, lo, hi, now);
        const float wanted = now + delta[axis];
        // Elastic and already past an edge: it may come back in but go no further out.
        const bool elastic = _movement == ScrollMovement::Elastic;
        // With a range of -200 to 0 and an elastic edge at 20, a delta of +10 is held at 20 and
        // refused, while -10 goes through to 10.
        const float got = math::Clamp(wanted, elastic ? std::min(lo, now) : lo, elastic ? std::max(hi, now) : hi);
        refused[axis] = wanted - got;
        edge[axis] = got;
    }
    PlaceContent(content, edge);
    return refused;
}

// Compares clamped positions, so movement wholly past an end raises no event.
void ScrollRect::Notify(Vector2 before) {
    const Vector2 now = NormalizedPosition();
    if (now != before) onValueChanged.Invoke(now);
}

namespace {

// The rubber band of an elastic end: `over` units of pull show as less, never more than the
// view's size, however far the finger goes.
float RubberDelta(float over, float viewSize) {
    if (viewSize <= 0) return 0;
    // With a view of 100, a pull of 100 shows as about 35 and one of 200 as about 52.
    return (1 - 1 / (std::fabs(over) * 0.55f / viewSize + 1)) * viewSize * (over < 0 ? -1.0f : 1.0f);
}

// A critically damped spring from `current` to `target` reaching it in about `smoothTime`.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // smoothTime must be above 0; SetElasticity keeps it so.
    const float omega = 2 / smoothTime;
    const float x = omega * dt;
    const float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    return target + (change + temp) * decay;
}

}  // namespace

void ScrollRect::OnBeginDrag(const PointerEventData&) {
    _dragging = true;
    // Taking hold of a coasting list stops it at once.
    _velocity = {0, 0};
    _dragTravel = {0, 0};
    Rect view, content;
    float ppu;
    if (Rects(view, content, ppu)) _dragStartEdge = {content.x, content.y};
}

void ScrollRect::OnDrag(const PointerEventData& e) {
    Rect view, content;
    float ppu;
    if (!_dragging || !Rects(view, content, ppu)) return;
    const Vector2 before = NormalizedPosition();
    const Vector2 delta = e.delta / ppu;
    if (_movement == ScrollMovement::Clamped) {
        const Vector2 refused = MoveContent(delta);
        // Only the part really moved counts towards the speed, so pushing against an edge builds
        // up none.
        _dragDelta += delta - refused;
    } else {
        _dragTravel += delta;
        Vector2 edge{content.x, content.y};
        for (int axis = 0; axis < 2; ++axis) {
            float lo, hi, now;
            Range(view, content, axis, lo, hi, now);
            // Measured from the start of the drag, not from the current edge, which may already be
            // shortened by the rubber band; shortening it again with each event would make the
            // result depend on how many events arrive.
            const float wanted = _dragStartEdge[axis] + _dragTravel[axis];
            const float viewSize = axis == 0 ? view.width : view.height;
            if (wanted < lo) edge[axis] = lo + RubberDelta(wanted - lo, viewSize);
            else if (wanted > hi) edge[axis] = hi + RubberDelta(wanted - hi, viewSize);
            else edge[axis] = wanted;
        }
        // Reset before the movement is recorded, so a locked axis gathers no speed.
        if (!_horizontal) edge.x = content.x;
        if (!_vertical) edge.y = content.y;
        _dragDelta += edge - Vector2(content.x, content.y);
        PlaceContent(content, edge);
    }
    Notify(before);
}

void ScrollRect::OnEndDrag(const PointerEventData&) { _dragging = false; }

void ScrollRect::OnScroll(const PointerEventData& e) {
    Vector2 wheel = e.scrollDelta;
    // A list that only scrolls sideways takes the ordinary wheel as its sideways one.
    if (_horizontal && !_vertical && wheel.x == 0) wheel.x = -wheel.y;
    // Turning the wheel away from the user shows what lies above: the content moves down.
    const Vector2 delta{-wheel.x * _scrollSensitivity, -wheel.y * _scrollSensitivity};
    const Vector2 before = NormalizedPosition();
    // Otherwise old coasting speed would carry on after the wheel step.
    StopMovement();
    MoveContent(delta);
    Notify(before);
}

void ScrollRect::LateUpdate() {
    const float dt = GetEngine().GetClock().DeltaTime();
    // The speed below is a division by dt.
    if (dt <= 0) return;
    if (_dragging) {
        // The drag's speed, smoothed over a few frames, becomes the coasting speed.
        const Vector2 v = _dragDelta / dt;
        // At dt 0.02 a fifth of the gap is closed, and from 0.1 on all of it. A pointer held still
        // feeds in zeros, so the speed fades before release.
        _velocity = _velocity + (v - _velocity) * math::Clamp01(dt * 10);
        _dragDelta = {0, 0};
        return;
    }
    _dragDelta = {0, 0};
    if (_movement == ScrollMovement::Elastic) {
        Rect view, content;
        float ppu;
        if (!Rects(view, content, ppu)) return;
        const Vector2 before = NormalizedPosition();
        Vector2 edge{content.x, content.y};
        for (int axis = 0; axis < 2; ++axis) {
            if (axis == 0 ? !_horizontal : !_vertical) {
                _velocity[axis] = 0;
                continue;
            }
            float lo, hi, now;
            Range(view, content, axis, lo, hi, now);
            if (now < lo || now > hi) {
                // Past an end: spring back, the coasting speed carried into the spring.
                const float bound = now < lo ? lo : hi;
                float v = _inertia ? _velocity[axis] : 0.0f;
                edge[axis] = SmoothDamp(now, bound, v, _elasticity, dt);
                _velocity[axis] = v;
                // The spring only creeps closer to its bound; the snap ends it.
                if (std::fabs(edge[axis] - bound) < 0.01f) {
                    edge[axis] = bound;
                    _velocity[axis] = 0;
                }
            } else if (_inertia && _velocity[axis] != 0) {
                // Not clamped: a step may cross the end, and the next frame then takes the spring
                // branch.
                edge[axis] = now + _velocity[axis] * dt;
                // The power makes the slowdown independent of frame rate: at 0.135, two
                // half-second steps leave 0.367 * 0.367, the same as one full second.
                _velocity[axis] *= std::pow(_decelerationRate, dt);
                if (std::fabs(_velocity[axis]) < 1) _velocity[axis] = 0;
            } else {
                _velocity[axis] = 0;
            }
        }
        if (edge != Vector2(content.x, content.y)) PlaceContent(content, edge);
        Notify(before);
        return;
    }
    if (!_inertia) {
        _velocity = {0, 0};
        return;
    }
    if (_velocity == Vector2(0, 0)) return;
    const Vector2 before = NormalizedPosition();
    const Vector2 refused = MoveContent(_velocity * dt);
    _velocity *= std::pow(_decelerationRate, dt);
    // An axis stops when it hits its edge or drops below 1 unit per second, since the decay alone
    // would hardly ever reach zero.
    for (int axis = 0; axis < 2; ++axis)
        if (refused[axis] != 0 || std::fabs(_velocity[axis]) < 1) _velocity[axis] = 0;
    Notify(before);
}

}  // namespace engine
