#pragma once
// Graphic: the base of every widget that draws (Image, RawImage, Text). It carries the tint
// and whether the widget takes pointer hits.

#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class ComponentRegistry;
void RegisterUIComponents(ComponentRegistry& registry);

class RectTransform;

class Graphic : public Component {
    friend void RegisterUIComponents(ComponentRegistry& registry);  // the layout readers
public:
    using Component::Component;

    const Color& GetColor() const { return _color; }
    void SetColor(const Color& c) { _color = c; }
    // A graphic that takes hits blocks the pointer for everything below it.
    bool RaycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool on) { _raycastTarget = on; }
    RectTransform* GetRectTransform() const;

protected:
    Color _color = Color::White();
    bool _raycastTarget = true;
};

}  // namespace engine
