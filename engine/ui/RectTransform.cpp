/*
 * Computes widget rects on demand by recursing up to a root canvas or, without one, the screen.
 * Rects stay unscaled in layout coordinates, while a UIFrame carries the accumulated scale and
 * offset; WorldRect, ScreenRect and ScreenToLocal combine the two.
 */
#include "engine/ui/RectTransform.h"

#include "engine/Engine.h"
#include "engine/ui/Canvas.h"

namespace engine {

RectTransform* RectTransform::ParentRect() const {
    for (SceneObject* p = GetObject().Parent(); p; p = p->Parent())
        if (auto* rt = p->GetComponent<RectTransform>()) return rt;
    return nullptr;
}

Canvas* RectTransform::GetCanvas() const {
    for (SceneObject* p = &GetObject(); p; p = p->Parent())
        if (auto* c = p->GetComponent<Canvas>()) return c;
    return nullptr;
}

// In a 1000 x 2000 parent at the origin, anchors and pivot of 0.5 with a SizeDelta of 100 put the
// pivot at (500, 1000) and the rect's corner at (450, 950).
Rect RectTransform::ComputeRect(const Rect& parentRect) const {
    const Vector2 pMin = parentRect.Min();
    const Vector2 pSize = parentRect.Size();
    const Vector2 boxMin = pMin + pSize * _anchorMin;
    const Vector2 boxMax = pMin + pSize * _anchorMax;
    const Vector2 size = (boxMax - boxMin) + _sizeDelta;
    const Vector3& lp = GetTransform().LocalPosition();
    const Vector2 pivotPoint = boxMin + (boxMax - boxMin) * _pivot + _anchoredPosition + Vector2(lp.x, lp.y);
    const Vector2 min = pivotPoint - size * _pivot;
    return Rect{min.x, min.y, size.x, size.y};
}

void RectTransform::Layout(const Rect& parentRect, const UIFrame& parentFrame, Rect& rect, UIFrame& frame) const {
    rect = ComputeRect(parentRect);
    const Vector3& ls = GetTransform().LocalScale();
    const Vector2 s{ls.x, ls.y};
    const Vector2 pivotPoint = rect.Min() + rect.Size() * _pivot;
    // p -> parentFrame(pivot + (p - pivot) * s)
    frame.scale = parentFrame.scale * s;
    // Keeps the pivot fixed under scaling. With an identity parent, pivot 500 and scale 2 the
    // offset is -500: 500 maps to 500, and 450 to 400.
    frame.offset = parentFrame.offset + parentFrame.scale * (pivotPoint * (Vector2(1, 1) - s));
}

void RectTransform::Resolve(Rect& rect, UIFrame& frame) const {
    // A root canvas ends the recursion and takes its rect from the screen; its own anchors,
    // position and scale are ignored.
    if (const Canvas* c = GetComponent<Canvas>(); c && c->IsRootCanvas()) {
        const Vector2 size = c->Size();
        rect = {0, 0, size.x, size.y};
        frame = {};
        return;
    }
    Rect parentRect;
    UIFrame parentFrame;
    if (const RectTransform* p = ParentRect()) {
        p->Resolve(parentRect, parentFrame);
    } else {
        // Not under a canvas: lay out against the screen at one unit per pixel.
        const Input& in = GetEngine().GetInput();
        parentRect = {0, 0, static_cast<float>(in.ScreenWidth()), static_cast<float>(in.ScreenHeight())};
    }
    Layout(parentRect, parentFrame, rect, frame);
}

Rect RectTransform::WorldRect() const {
    Rect r;
    UIFrame f;
    Resolve(r, f);
    return f.Apply(r);
}

Rect RectTransform::ScreenRect() const {
    const Rect w = WorldRect();
    const Canvas* c = GetCanvas();
    const float s = c ? c->ScaleFactor() : 1.0f;
    return {w.x * s, w.y * s, w.width * s, w.height * s};
}

Vector2 RectTransform::ScreenToLocal(Vector2 pixel) const {
    Rect r;
    UIFrame f;
    Resolve(r, f);
    const Canvas* c = GetCanvas();
    const float s = c ? c->ScaleFactor() : 1.0f;
    const Vector2 canvasPoint = pixel / s;
    // A widget scaled to zero on an axis has no inverse there, so that axis is divided by 1 to
    // keep the result finite.
    const auto safe = [](float v) { return v != 0 ? v : 1.0f; };
    return {(canvasPoint.x - f.offset.x) / safe(f.scale.x), (canvasPoint.y - f.offset.y) / safe(f.scale.y)};
}

}  // namespace engine
