#pragma once
// UiPass: turns the widget trees into 2D shapes. Every root canvas, bottom first, gives its
// draw list (Canvas::BuildDrawList); each graphic is drawn from its readable state into a
// Batch2D in output pixels:
//
// - Image without a sprite: the tinted rectangle, rounded by CornerRadius; with a sprite: the
//   sprite's PNG (loaded once through Resources, "<Sprite>.png"); a sprite that cannot be had
//   draws the tinted (rounded) rectangle and is reported once. Filled images show their share
//   (horizontal, vertical, or a radial sweep from their origin in their direction).
// - Sliced Image with a sprite: nine parts (Batch2D::DrawSliced) from its Border in sprite
//   pixels, PixelsPerUnit sprite pixels to a canvas unit; a border larger than its sprite is
//   shrunk to fit and reported once.
// - RawImage: the render texture of the camera whose target carries that name (the skin
//   preview); none yet draws the tint, reported once.
// - Text: the lines of Text::LayoutInRect, placed by the alignment with the real font's glyphs;
//   a line the real glyphs make wider than the rect is scaled down to fit. The outline is the
//   font's own outline glyphs under the run; bold is a second copy one step to the right.
// - A RectMask cuts its children (a scissor rectangle); a Selectable that is not interactable
//   dims the graphics of its own object.
//
// Pixels = canvas units * Canvas::ScaleFactor() * `outputScale`, where outputScale maps the
// screen the canvases lay out for onto the picture drawn (1 unless a screenshot differs).

#include "engine/math/Math.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Batch2D;
class FontAtlas;
class Image;
class Log;
class RawImage;
class Resources;
class Text;

struct UiPassStats {
    std::size_t canvases = 0;  // canvases drawn, last Draw
    std::size_t graphics = 0;  // graphics visited, last Draw (fully transparent ones included)
};

class UiPass {
public:
    UiPass(Log& log, Resources& resources) : _log(log), _resources(resources) {}

    // Draws `canvases` in order into `batch`. `font` may be null: text then draws nothing.
    void Draw(const std::vector<Canvas*>& canvases, Batch2D& batch, FontAtlas* font, Vector2 outputScale = {1, 1});

    // The sprite `name` ("UI/Icon_Diamond" -> UI/Icon_Diamond.png), loaded once; null when it
    // cannot be had (reported once per name).
    std::shared_ptr<Texture> Sprite(std::string_view name);
    const UiPassStats& Stats() const { return _stats; }

    // Dimming of a graphic whose Selectable is not interactable (its colour times this).
    static constexpr float kDisabledShade = 0.7f;

private:
    void DrawImage(const Image& image, const UIDrawItem& item, Batch2D& batch, Vector2 pixels, const Color& color);
    void DrawSliced(const Image& image, const UIDrawItem& item, Batch2D& batch, const std::shared_ptr<Texture>& tex,
                    Vector2 pixels, const Color& color);
    void DrawRawImage(const RawImage& image, const UIDrawItem& item, Batch2D& batch, Vector2 pixels, const Color& color);
    void DrawText(const Text& text, const UIDrawItem& item, Batch2D& batch, FontAtlas& font, Vector2 pixels,
                  const Color& color);

    Log& _log;
    Resources& _resources;
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> _sprites;  // null: missing
    std::set<std::string, std::less<>> _missingTargets;
    std::set<std::string, std::less<>> _oversizedBorders;  // "object\nsprite", reported once
    std::vector<UIDrawItem> _items;
    UiPassStats _stats;
};

}  // namespace engine
