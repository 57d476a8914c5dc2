#pragma once
// ScrollRect: moves its Content inside its Viewport by dragging and by the mouse wheel, with
// inertia. Clamped: the content stops at its edges. Elastic: a drag pulls it past an edge
// against a rubber band (the further, the harder) and, let go, it springs back in about
// Elasticity() seconds; coasting past an edge bounces back the same way. The wheel never
// goes past an edge. Normalised position: (0, 0) shows the bottom-left end of the content,
// (1, 1) the top-right; an axis on which the content fits the viewport reads 0 and keeps the
// content at the viewport's top (vertical) or left (horizontal) edge.
// Put a RectMask on the viewport so hidden content is neither drawn nor hit.
// The content should be a direct child of the viewport with scale 1.

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/ObjectRef.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Rect.h"

namespace engine {

class ComponentRegistry;
void RegisterUIComponents(ComponentRegistry& registry);


enum class ScrollMovement { Clamped, Elastic };

class ScrollRect : public Component, public IDragHandler, public IScrollHandler {
    friend void RegisterUIComponents(ComponentRegistry& registry);  // the layout readers
public:
    using Component::Component;

    Event<Vector2> onValueChanged;

    RectTransform* Content() const { return _content.Get(); }
    void SetContent(RectTransform* c) { _content = c; }
    // The viewport; its own rect when not set.
    RectTransform* Viewport() const;
    void SetViewport(RectTransform* v) { _viewport = v; }
    bool Horizontal() const { return _horizontal; }
    bool Vertical() const { return _vertical; }
    void SetHorizontal(bool on) { _horizontal = on; }
    void SetVertical(bool on) { _vertical = on; }
    bool Inertia() const { return _inertia; }
    void SetInertia(bool on) { _inertia = on; }
    // Fraction of the velocity left after one second of coasting (0..1).
    float DecelerationRate() const { return _decelerationRate; }
    void SetDecelerationRate(float r) { _decelerationRate = std::isfinite(r) ? math::Clamp01(r) : 0.135f; }
    // Canvas units per second, in the viewport's coordinates.
    Vector2 Velocity() const { return _velocity; }
    void StopMovement() { _velocity = {0, 0}; }
    bool Dragging() const { return _dragging; }

    ScrollMovement MovementType() const { return _movement; }
    void SetMovementType(ScrollMovement m) { _movement = m; }
    // Seconds an elastic end takes to spring back (about; it is a damped spring).
    float Elasticity() const { return _elasticity; }
    void SetElasticity(float s) { _elasticity = std::isfinite(s) && s > 0 ? s : 0.1f; }
    // Canvas units the content moves per wheel notch.
    float ScrollSensitivity() const { return _scrollSensitivity; }
    void SetScrollSensitivity(float s) { _scrollSensitivity = std::isfinite(s) && s >= 0 ? s : 60.0f; }
    // How far the content lies past its edges (viewport units, signed per axis; 0 when inside).
    Vector2 Overshoot() const;

    Vector2 NormalizedPosition() const;
    void SetNormalizedPosition(Vector2 p);
    float VerticalNormalizedPosition() const { return NormalizedPosition().y; }
    float HorizontalNormalizedPosition() const { return NormalizedPosition().x; }

    void OnBeginDrag(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnEndDrag(const PointerEventData& e) override;
    void OnScroll(const PointerEventData& e) override;
    // Coasting with inertia, springing back from elastic ends.
    void LateUpdate() override;

private:
    bool Rects(Rect& view, Rect& content, float& pixelsPerUnit) const;
    // Moves the content by `delta` (viewport units), clamped; answers the part refused.
    Vector2 MoveContent(Vector2 delta);
    // Allowed range of the content's min edge on `axis` and where it is now.
    static void Range(const Rect& view, const Rect& content, int axis, float& lo, float& hi, float& now);
    // Moves the content's min edges to `edge` (per enabled axis, viewport units).
    void PlaceContent(const Rect& content, Vector2 edge);
    void Notify(Vector2 before);

    ObjectRef<RectTransform> _content;
    ObjectRef<RectTransform> _viewport;
    bool _horizontal = false;
    bool _vertical = true;
    bool _inertia = true;
    float _decelerationRate = 0.135f;
    Vector2 _velocity{0, 0};
    bool _dragging = false;
    Vector2 _dragDelta{0, 0};  // viewport units moved by the drag this frame
    ScrollMovement _movement = ScrollMovement::Clamped;
    float _elasticity = 0.1f;
    float _scrollSensitivity = 60.0f;
    // Elastic drags: the content's min edge when the drag began, and the pointer's travel since
    // (viewport units), so a pull past the edge and back returns to the same place.
    Vector2 _dragStartEdge{0, 0};
    Vector2 _dragTravel{0, 0};
};

// RectMask: children are drawn and hit only inside this object's rect.
class RectMask : public Component {
public:
    using Component::Component;
};

}  // namespace engine
