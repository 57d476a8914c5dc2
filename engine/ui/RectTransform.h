#pragma once
// RectTransform: the 2D layout of a widget inside its parent's rect.
//
//   anchor box = parent rect spanned by AnchorMin..AnchorMax (fractions 0..1 of the parent)
//   size       = anchor box size + SizeDelta
//   pivot      = anchor box point at Pivot + AnchoredPosition (+ the object's local position)
//   rect       = size placed so that its own Pivot fraction sits on that point
//
// The object's Transform local position (x, y) adds to the anchored position, so position
// tweens move widgets; layouts keep it 0. Its local scale (x, y) scales the widget and its
// children about the pivot, so scale tweens and punches show. Rotation is not used by the UI.
// Layout is computed on demand from the parents (nothing cached, nothing to go stale).

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/Rect.h"

namespace engine {

class ComponentRegistry;
void RegisterUIComponents(ComponentRegistry& registry);

class Canvas;

// Maps a widget's own layout coordinates to canvas units: p -> offset + scale * p.
struct UIFrame {
    Vector2 offset{0, 0};
    Vector2 scale{1, 1};
    Vector2 Apply(Vector2 p) const { return offset + scale * p; }
    Rect Apply(const Rect& r) const { return Rect::FromMinMax(Apply(r.Min()), Apply(r.Max())); }
};

class RectTransform : public Component {
    friend void RegisterUIComponents(ComponentRegistry& registry);  // the layout readers
public:
    using Component::Component;

    Vector2 AnchorMin() const { return _anchorMin; }
    Vector2 AnchorMax() const { return _anchorMax; }
    Vector2 Pivot() const { return _pivot; }
    Vector2 AnchoredPosition() const { return _anchoredPosition; }
    Vector2 SizeDelta() const { return _sizeDelta; }
    void SetAnchorMin(Vector2 v) { _anchorMin = v; }
    void SetAnchorMax(Vector2 v) { _anchorMax = v; }
    void SetAnchors(Vector2 min, Vector2 max) { _anchorMin = min; _anchorMax = max; }
    void SetPivot(Vector2 v) { _pivot = v; }
    void SetAnchoredPosition(Vector2 v) { _anchoredPosition = v; }
    void SetSizeDelta(Vector2 v) { _sizeDelta = v; }

    // The nearest RectTransform above (objects without one are passed through).
    RectTransform* ParentRect() const;
    // The nearest canvas at or above this object, or null.
    Canvas* GetCanvas() const;

    // This rect laid out in `parentRect` (the parent's coordinates).
    Rect ComputeRect(const Rect& parentRect) const;
    // Lays this widget out in its parent: its rect and its own frame.
    void Layout(const Rect& parentRect, const UIFrame& parentFrame, Rect& rect, UIFrame& frame) const;
    // Rect and frame of this widget, resolved through its parents.
    void Resolve(Rect& rect, UIFrame& frame) const;

    // Where the widget is, in canvas units and in screen pixels (bottom-left origin).
    Rect WorldRect() const;
    Rect ScreenRect() const;
    // A screen pixel in this widget's layout coordinates (those of its rect).
    Vector2 ScreenToLocal(Vector2 pixel) const;

private:
    Vector2 _anchorMin{0.5f, 0.5f};
    Vector2 _anchorMax{0.5f, 0.5f};
    Vector2 _pivot{0.5f, 0.5f};
    Vector2 _anchoredPosition{0, 0};
    Vector2 _sizeDelta{100, 100};
};

}  // namespace engine
