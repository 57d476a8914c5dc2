/*
 * Finds the lowest and highest vertex in one pass, then tints each vertex by its relative height
 * in a second. With bottom 10 and top 30, a vertex at 15 gets t = 0.25.
 */
#include "game/effects/Gradient.h"

#include <algorithm>

void Gradient::ModifyMesh(std::vector<engine::UIVertex>& vertices) {
    if (vertices.empty()) return;
    float bottom = vertices.front().position.y, top = bottom;
    for (const auto& v : vertices) {
        bottom = std::min(bottom, v.position.y);
        top = std::max(top, v.position.y);
    }
    const float height = top - bottom;
    for (auto& v : vertices) {
        // A flat element (no height) takes the bottom colour throughout.
        const float t = height > 0 ? (v.position.y - bottom) / height : 0.0f;
        const engine::Color g = engine::Color::Lerp(bottomColor, topColor, t);
        // Multiplying alpha as well lets the gradient fade an element out.
        v.color = {v.color.r * g.r, v.color.g * g.g, v.color.b * g.b, v.color.a * g.a};
    }
}
