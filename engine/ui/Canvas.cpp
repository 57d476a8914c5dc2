/*
 * Sizes the canvas in its own units and flattens the objects below it into a list of graphics with
 * their rectangles and clips. ScaleFactor compares the screen with the reference resolution, Size
 * divides the screen by that factor, and BuildDrawList lays out the tree within the result. The
 * walk is depth first, so a parent's graphics come before those of its children.
 */
#include "engine/ui/Canvas.h"

#include "engine/Engine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

#include <cmath>

namespace engine {

void Canvas::Awake() {
    if (!GetComponent<RectTransform>()) GetObject().AddComponent<RectTransform>();
}

void Canvas::SetReferenceResolution(Vector2 r) {
    // Both sides are divisors inside a logarithm in ScaleFactor; a bad value leaves the previous
    // resolution in place.
    if (r.x > 0 && r.y > 0 && std::isfinite(r.x) && std::isfinite(r.y)) _referenceResolution = r;
}

float Canvas::ScaleFactor() const {
    const Input& in = GetEngine().GetInput();
    const float w = static_cast<float>(in.ScreenWidth() > 0 ? in.ScreenWidth() : 1);
    const float h = static_cast<float>(in.ScreenHeight() > 0 ? in.ScreenHeight() : 1);
    // Blending logarithms balances doubling against halving: ratios 2 and 0.5 with _match 0.5 give
    // 1 and -1, mean 0, factor 1, where a plain average would give 1.25.
    const float logW = std::log2(w / _referenceResolution.x);
    const float logH = std::log2(h / _referenceResolution.y);
    return std::exp2(math::Lerp(logW, logH, _match));
}

Vector2 Canvas::Size() const {
    const Input& in = GetEngine().GetInput();
    const float s = ScaleFactor();
    return {static_cast<float>(in.ScreenWidth()) / s, static_cast<float>(in.ScreenHeight()) / s};
}

bool Canvas::IsRootCanvas() const {
    for (SceneObject* p = GetObject().Parent(); p; p = p->Parent())
        if (p->GetComponent<Canvas>()) return false;
    return true;
}

namespace {

void Visit(const SceneObject& obj, const Rect& parentRect, const UIFrame& parentFrame, Rect clip, bool clipped,
           std::vector<UIDrawItem>& out) {
    // Skips the whole subtree, not just this object.
    if (!obj.ActiveSelf() || obj.IsDestroyRequested()) return;
    Rect rect = parentRect;
    UIFrame frame = parentFrame;
    bool masks = false;
    const RectTransform* rt = nullptr;
    // A separate first pass, because the items need the final rectangle whatever order the
    // components are in. Without a RectTransform the object passes on its parent's rectangle and
    // frame.
    for (const auto& c : obj.Components()) {
        if (c->IsDestroyRequested()) continue;
        if (!rt) rt = dynamic_cast<const RectTransform*>(c.get());
        if (!masks && c->Enabled() && dynamic_cast<const RectMask*>(c.get())) masks = true;
    }
    if (rt) rt->Layout(parentRect, parentFrame, rect, frame);
    const Rect world = frame.Apply(rect);
    for (const auto& c : obj.Components()) {
        if (c->IsDestroyRequested() || !c->Enabled()) continue;
        if (const auto* g = dynamic_cast<const Graphic*>(c.get())) out.push_back({g, world, clip, clipped});
    }
    // Applied after the object's own graphics are listed, so a mask clips only descendants. Nested
    // masks narrow the clip; being a by-value parameter, it doesn't affect siblings.
    if (masks) {
        clip = clipped ? clip.Intersect(world) : world;
        clipped = true;
    }
    for (std::size_t i = 0; i < obj.ChildCount(); ++i) Visit(*obj.Child(i), rect, frame, clip, clipped, out);
}

}  // namespace

void Canvas::BuildDrawList(std::vector<UIDrawItem>& out) const {
    const SceneObject& self = GetObject();
    // Covers the ancestors too, which is why Visit need only test ActiveSelf.
    if (!self.ActiveInHierarchy()) return;
    const Vector2 size = Size();
    const Rect rect{0, 0, size.x, size.y};
    const UIFrame identity;
    bool masks = false;
    for (const auto& c : self.Components()) {
        if (c->IsDestroyRequested() || !c->Enabled()) continue;
        if (const auto* g = dynamic_cast<const Graphic*>(c.get())) out.push_back({g, rect, {}, false});
        if (dynamic_cast<const RectMask*>(c.get())) masks = true;
    }
    for (std::size_t i = 0; i < self.ChildCount(); ++i) Visit(*self.Child(i), rect, identity, rect, masks, out);
}

}  // namespace engine
