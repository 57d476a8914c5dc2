#pragma once
// Canvas: the root of a widget tree. Its layout space is a portrait reference resolution
// (1080 x 1920 canvas units) scaled to the screen the way a "match width or height" canvas
// scaler does: the scale factor is 2^lerp(log2(screenW / refW), log2(screenH / refH), match).
// The game's canvas matches the width (match = 0): a layout keeps its full width on every
// phone and a taller screen simply gets more canvas height.
//
// Canvas coordinates have their origin at the bottom-left of the screen, y up, like the
// engine's pointer positions: pixels = canvas units * ScaleFactor().

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/Rect.h"

#include <vector>

namespace engine {

class ComponentRegistry;
void RegisterUIComponents(ComponentRegistry& registry);

class Graphic;

// One graphic in drawing order with where it lands.
struct UIDrawItem {
    const Graphic* graphic = nullptr;
    Rect rect;              // canvas units
    Rect clip;              // canvas units; meaningful only when `clipped`
    bool clipped = false;   // inside a RectMask: draw and hit only the part inside `clip`
};

class Canvas : public Component {
    friend void RegisterUIComponents(ComponentRegistry& registry);  // the layout readers
public:
    using Component::Component;

    void Awake() override;  // adds the RectTransform its children lay out against, if missing

    Vector2 ReferenceResolution() const { return _referenceResolution; }
    void SetReferenceResolution(Vector2 r);
    // 0 matches the width, 1 the height, in between blends in log space.
    float MatchWidthOrHeight() const { return _match; }
    void SetMatchWidthOrHeight(float m) { _match = math::Clamp01(m); }
    // Canvases with a higher order are drawn later and hit first.
    int SortOrder() const { return _sortOrder; }
    void SetSortOrder(int order) { _sortOrder = order; }

    // Pixels per canvas unit for the engine's current screen size.
    float ScaleFactor() const;
    // The canvas in canvas units: the screen size divided by the scale factor.
    Vector2 Size() const;
    // A root canvas has no canvas above it; only root canvases define a layout space.
    bool IsRootCanvas() const;

    // Every enabled graphic of the active tree in drawing order (sibling order, parents
    // before children, components in their order on an object), laid out now.
    void BuildDrawList(std::vector<UIDrawItem>& out) const;

private:
    Vector2 _referenceResolution{1080, 1920};
    float _match = 0;
    int _sortOrder = 0;
};

}  // namespace engine
