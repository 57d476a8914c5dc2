#pragma once
// Widget-tree helpers for UI tests: a canvas and widgets built in code.

#include "engine/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace ui_test {

inline engine::SceneObject* MakeCanvas(engine::Engine& e, const char* name = "Canvas") {
    engine::SceneObject* o = e.GetScene().CreateObject(name);
    o->AddComponent<engine::Canvas>();
    return o;
}

// A widget with a RectTransform at `pos` (anchored at the parent's bottom-left, pivot at its
// own bottom-left) of `size`, optionally with an Image taking hits.
inline engine::SceneObject* MakeWidget(engine::Engine& e, engine::SceneObject* parent, const char* name,
                                       engine::Vector2 pos, engine::Vector2 size, bool image = true) {
    engine::SceneObject* o = e.GetScene().CreateObject(name, parent);
    auto* rt = o->AddComponent<engine::RectTransform>();
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetPivot({0, 0});
    rt->SetAnchoredPosition(pos);
    rt->SetSizeDelta(size);
    if (image) o->AddComponent<engine::Image>();
    return o;
}

}  // namespace ui_test
