#pragma once
// Gradient: a vertical colour gradient over a UI element (a title, a button face). Every vertex
// of the element is tinted by the colour interpolated by its height between the lowest vertex
// (bottomColor) and the highest (topColor), multiplied with the element's own colour as a tint.
// Only while the component is enabled. Layout/prefab type "Gradient":
//   {"type": "Gradient", "topColor": [1, 0.9, 0.2, 1], "bottomColor": [1, 0.4, 0, 1]}

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/MeshModifier.h"

#include <vector>

class Gradient : public engine::Component, public engine::IMeshModifier {
public:
    using Component::Component;

    engine::Color topColor{1, 1, 1, 1};
    engine::Color bottomColor{0, 0, 0, 1};

    void ModifyMesh(std::vector<engine::UIVertex>& vertices) override;
};
