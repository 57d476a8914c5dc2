/*
 * Holds the out-of-line parts of Graphic and Image: the lookup of the layout component, the
 * cleaning of fill and border values, and the cut of a linear fill.
 */
#include "engine/ui/Graphic.h"

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform* Graphic::GetRectTransform() const { return GetComponent<RectTransform>(); }

// Finiteness is tested before clamping, so positive infinity gives 0 rather than 1.
void Image::SetFillAmount(float amount) { _fillAmount = std::isfinite(amount) ? math::Clamp01(amount) : 0.0f; }

void Image::SetBorder(const Vector4& border) {
    for (int i = 0; i < 4; ++i) _border[i] = border[i] > 0 && std::isfinite(border[i]) ? border[i] : 0.0f;
}

Rect Image::FilledRect(const Rect& r) const {
    if (_type != ImageType::Filled) return r;
    switch (_fillMethod) {
        case FillMethod::Horizontal: {
            const float w = r.width * _fillAmount;
            // A fill from the far side moves the start: width 200 at 0.25 gives w = 50, starting
            // at r.x + 150.
            return {_fillOrigin == 1 ? r.x + r.width - w : r.x, r.y, w, r.height};
        }
        case FillMethod::Vertical: {
            const float h = r.height * _fillAmount;
            return {r.x, _fillOrigin == 1 ? r.y + r.height - h : r.y, r.width, h};
        }
        case FillMethod::Radial360: return r;
    }
    return r;
}

}  // namespace engine
