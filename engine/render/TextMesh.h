#pragma once
// TextMesh: one or more lines of 3D text in the object's XY plane (reading along +x, facing -z).
// One font pixel is `characterSize` / 10 world units, so the defaults (size 1, font size 10)
// give lines 1 unit high; the block is placed by `anchor`. The glyphs
// come from the renderer's font; headless runs keep the state only.

#include "engine/render/RenderComponent.h"
#include "engine/render/TextAnchor.h"

#include <string>

namespace engine {

class TextMesh : public RenderComponent {
public:
    explicit TextMesh(SceneObject& owner);
    void CollectDraws(const RenderView& view, std::vector<DrawItem>& out) override;

    // World units per font pixel.
    float WorldPerPixel() const { return characterSize / 10.0f; }

    std::string text;
    float characterSize = 1;
    int fontSize = 10;
    Color color = Color::White();
    // A rim round every glyph, `outlineWidth` font pixels wide (0, or a clear colour: none),
    // so the text reads on any ground.
    Color outlineColor{0, 0, 0, 0};
    float outlineWidth = 0;
    TextAnchor anchor = TextAnchor::MiddleCenter;
};

}  // namespace engine
