#pragma once
// Image: a sprite, or without one a plain rectangle (rounded when CornerRadius > 0), tinted by
// its colour, optionally filled only in part (progress bars, radial timers). A Sliced image
// draws its sprite in nine parts: the corners of its Border unscaled, the edges stretched along
// them, the centre both ways (panels and buttons of any size from one small sprite).

#include "engine/ui/Graphic.h"
#include "engine/ui/Rect.h"

#include <string>

namespace engine {

class ComponentRegistry;
void RegisterUIComponents(ComponentRegistry& registry);

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public Graphic {
    friend void RegisterUIComponents(ComponentRegistry& registry);  // the layout readers
public:
    using Graphic::Graphic;

    // Sprite resource name ("UI/Icon_Diamond"); empty: a plain (rounded) rectangle.
    const std::string& Sprite() const { return _sprite; }
    void SetSprite(std::string sprite) { _sprite = std::move(sprite); }
    ImageType Type() const { return _type; }
    void SetType(ImageType t) { _type = t; }
    FillMethod GetFillMethod() const { return _fillMethod; }
    void SetFillMethod(FillMethod m) { _fillMethod = m; }
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360: 0 bottom, 1 right,
    // 2 top, 3 left (where the sweep starts).
    int FillOrigin() const { return _fillOrigin; }
    void SetFillOrigin(int origin) { _fillOrigin = origin; }
    bool FillClockwise() const { return _fillClockwise; }
    void SetFillClockwise(bool cw) { _fillClockwise = cw; }
    // 0..1; values outside are clamped, a non-finite value counts as 0.
    float FillAmount() const { return _fillAmount; }
    void SetFillAmount(float amount);
    // Corner radius in canvas units for a sprite-less image; 0: square corners.
    float CornerRadius() const { return _cornerRadius; }
    void SetCornerRadius(float r) { _cornerRadius = r > 0 && std::isfinite(r) ? r : 0; }

    // Sliced: the sprite's border (left, bottom, right, top) in sprite pixels; a negative or
    // non-finite part counts as 0.
    const Vector4& Border() const { return _border; }
    void SetBorder(const Vector4& border);
    // Sprite pixels per canvas unit for the border: 1 draws one sprite pixel as one canvas unit,
    // 2 draws the border half as large. Not above 0 or not finite: 1.
    float PixelsPerUnit() const { return _pixelsPerUnit; }
    void SetPixelsPerUnit(float ppu) { _pixelsPerUnit = ppu > 0 && std::isfinite(ppu) ? ppu : 1.0f; }

    // The part of `rect` a Filled image covers for the linear fill methods (the whole rect
    // for other types and for Radial360, whose sweep the renderer cuts itself).
    Rect FilledRect(const Rect& rect) const;

private:
    std::string _sprite;
    ImageType _type = ImageType::Simple;
    FillMethod _fillMethod = FillMethod::Horizontal;
    int _fillOrigin = 0;
    bool _fillClockwise = true;
    float _fillAmount = 1;
    float _cornerRadius = 0;
    Vector4 _border{0, 0, 0, 0};
    float _pixelsPerUnit = 1;
};

// RawImage: a texture by name, e.g. the render texture of the skin preview camera.
class RawImage : public Graphic {
    friend void RegisterUIComponents(ComponentRegistry& registry);  // the layout readers
public:
    using Graphic::Graphic;

    const std::string& Texture() const { return _texture; }
    void SetTexture(std::string texture) { _texture = std::move(texture); }
    // The part of the texture shown, in texture fractions (x, y, width, height).
    const Rect& UvRect() const { return _uvRect; }
    void SetUvRect(const Rect& r) { _uvRect = r; }

private:
    std::string _texture;
    Rect _uvRect{0, 0, 1, 1};
};

}  // namespace engine
