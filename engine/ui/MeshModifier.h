#pragma once
// Mesh effects: a component on a UI element that reworks the element's vertices after the
// element has built them (Image and RawImage quads, Text glyph quads) and before they are drawn.
// A gradient tint, a shadow, a skew are mesh effects.
//
//     class Gradient : public engine::Component, public engine::IMeshModifier {
//         void ModifyMesh(std::vector<engine::UIVertex>& vertices) override { ... }
//     };
//
// The UI pass calls every enabled modifier of the element's object, in component order, each
// frame it draws the element. A disabled modifier (or one on an inactive object) is skipped, so
// the element draws as it would without it.

#include "engine/math/Math.h"

#include <vector>

namespace engine {

class Graphic;

// One vertex of a UI element. `position` is in canvas units with y up (the bottom of the
// canvas is the lowest); `color` already carries the element's own tint.
struct UIVertex {
    Vector2 position{0};
    Color color{1, 1, 1, 1};
    Vector2 uv{0};
};

class IMeshModifier {
public:
    virtual ~IMeshModifier() = default;
    // May change colours, positions and uvs; the vertex count must stay (extra or missing
    // vertices are ignored).
    virtual void ModifyMesh(std::vector<UIVertex>& vertices) = 0;
};

// True when `graphic`'s object has at least one enabled mesh modifier.
bool HasMeshModifiers(const Graphic& graphic);
// Runs every enabled mesh modifier of `graphic`'s object over `vertices`; answers how many ran.
// A modifier that throws is logged as an error with the object's path; the others still run.
int ApplyMeshModifiers(const Graphic& graphic, std::vector<UIVertex>& vertices);

}  // namespace engine
