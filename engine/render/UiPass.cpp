/*
 * Walks each canvas's draw list and adds the shapes to a batch in output pixels. For each visible
 * graphic, Draw settles the colour and the clip, hands over to the method for its type, then lets
 * mesh effects rework the vertices just added. Rectangles arrive already scaled by a punch or pop,
 * but text sizes and sliced borders do not, so those methods multiply by WidgetScale. Loaded
 * sprites and the names already warned about live on between frames; statistics start afresh on
 * each Draw.
 */
#include "engine/render/UiPass.h"

#include "engine/log/Log.h"
#include "engine/render/Batch2D.h"
#include "engine/render/Camera.h"
#include "engine/render/FontAtlas.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/MeshModifier.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

Rect ToPixels(const Rect& r, Vector2 pixels) { return {r.x * pixels.x, r.y * pixels.y, r.width * pixels.x, r.height * pixels.y}; }

// NaN needs this test: it would slip past the later `<= 0` checks, as such comparisons with NaN
// are false.
bool Finite(const Rect& r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height);
}

// Segments per rounded corner: enough that a chord strays under half a pixel.
int CornerSegments(float radiusPixels) { return std::clamp(static_cast<int>(std::ceil(radiusPixels / 5.0f)), 3, 16); }

// The widget's own scale (a punch or a pop): how much larger it is drawn than it is laid out.
float WidgetScale(const Graphic& g, const Rect& drawn) {
    // Resolves the layout again and compares it with the drawn rectangle: laid out 40 high and
    // drawn 48 gives 1.2. Height decides; width stands in for a flat widget, and 1 avoids a
    // division by almost nothing.
    const RectTransform* rt = g.GetRectTransform();
    if (!rt) return 1;
    Rect laid;
    UIFrame frame;
    rt->Resolve(laid, frame);
    if (laid.height > 1e-4f) return drawn.height / laid.height;
    if (laid.width > 1e-4f) return drawn.width / laid.width;
    return 1;
}

// The mesh effects on a graphic's object rework the vertices it just added, seen in canvas units.
void ApplyMeshEffects(const Graphic& g, Batch2D& batch, const Batch2D::Mark& from, Vector2 pixels) {
    if (!HasMeshModifiers(g)) return;
    // A zero scale would divide by zero below, so 1 is used instead.
    const Vector2 k = pixels.x > 0 && pixels.y > 0 ? pixels : Vector2(1);
    const std::span<UiVertex> drawn = batch.VerticesSince(from);
    std::vector<UIVertex> mesh(drawn.size());
    for (std::size_t i = 0; i < drawn.size(); ++i) mesh[i] = {drawn[i].position / k, drawn[i].color, drawn[i].uv};
    ApplyMeshModifiers(g, mesh);
    for (std::size_t i = 0; i < drawn.size() && i < mesh.size(); ++i) {
        // Dividing by k and multiplying back can round, so a vertex the effects did not move keeps
        // its exact position.
        if (mesh[i].position != drawn[i].position / k) drawn[i].position = mesh[i].position * k;
        drawn[i].color = mesh[i].color;
        drawn[i].uv = mesh[i].uv;
    }
}

}  // namespace

void UiPass::Draw(const std::vector<Canvas*>& canvases, Batch2D& batch, FontAtlas* font, Vector2 outputScale) {
    _stats = {};
    for (const Canvas* canvas : canvases) {
        if (!canvas) continue;
        const float factor = canvas->ScaleFactor();
        if (!std::isfinite(factor) || factor <= 0) continue;
        const Vector2 pixels = outputScale * factor;
        _items.clear();
        canvas->BuildDrawList(_items);
        ++_stats.canvases;
        for (const UIDrawItem& item : _items) {
            ++_stats.graphics;
            const Graphic& g = *item.graphic;
            Color color = g.GetColor();
            if (const auto* sel = g.GetObject().GetComponent<Selectable>(); sel && !sel->Interactable()) {
                color.r *= kDisabledShade;
                color.g *= kDisabledShade;
                color.b *= kDisabledShade;
            }
            // Written as !(a > 0) to catch NaN as well. Leaving before PushClip keeps pushes and
            // pops paired.
            if (!(color.a > 0) || !Finite(item.rect)) continue;  // invisible blockers draw nothing
            if (item.clipped) batch.PushClip(ToPixels(item.clip, pixels));
            // Taken just before drawing, so the mesh effects see this graphic's vertices and no
            // others.
            const Batch2D::Mark meshStart = batch.GetMark();
            if (const auto* image = dynamic_cast<const Image*>(&g)) {
                DrawImage(*image, item, batch, pixels, color);
            } else if (const auto* raw = dynamic_cast<const RawImage*>(&g)) {
                DrawRawImage(*raw, item, batch, pixels, color);
            } else if (const auto* text = dynamic_cast<const Text*>(&g)) {
                if (font) DrawText(*text, item, batch, *font, pixels, color);
            }
            ApplyMeshEffects(g, batch, meshStart, pixels);
            if (item.clipped) batch.PopClip();
        }
    }
}

std::shared_ptr<Texture> UiPass::Sprite(std::string_view name) {
    // Null entries count as hits: a name that failed once is neither searched for nor reported
    // again.
    if (auto it = _sprites.find(name); it != _sprites.end()) return it->second;
    std::shared_ptr<Texture> tex;
    if (const std::string why = Resources::CheckPath(name); !why.empty()) {
        _log.Warning("UI: sprite \"{}\" is not a usable resource path ({}); drawn as a plain shape", name, why);
    } else if (auto file = _resources.Locate(name, {".png"}); !file) {
        _log.Warning("UI: sprite \"{}\" not found ({}.png); drawn as a plain shape", name, name);
    } else if (auto loaded = _resources.LoadTexture(*file); !loaded) {
        _log.Warning("UI: sprite \"{}\": {}; drawn as a plain shape", name, loaded.Error());
    } else {
        tex = loaded.Value();
        // Clamping keeps filtering at an edge from blending in texels of the opposite edge.
        tex->wrap = TextureWrap::Clamp;
    }
    _sprites.emplace(std::string(name), tex);
    return tex;
}

// The corner radius follows the smaller of the two scales and stops at half the shorter side: on a
// bar of 100 by 20 pixels, a radius of 30 becomes 10, giving round ends.
void UiPass::DrawImage(const Image& image, const UIDrawItem& item, Batch2D& batch, Vector2 pixels, const Color& color) {
    const Rect r = ToPixels(item.rect, pixels);
    if (r.width <= 0 || r.height <= 0) return;
    const std::shared_ptr<Texture> tex = image.Sprite().empty() ? nullptr : Sprite(image.Sprite());
    // Corners only on plain shapes (and the stand-in of a missing sprite); a sprite has its own.
    const float radius = tex ? 0 : std::min(image.CornerRadius() * std::min(pixels.x, pixels.y), std::min(r.width, r.height) * 0.5f);
    if (image.Type() == ImageType::Filled) {
        switch (image.GetFillMethod()) {
            case FillMethod::Horizontal:
            case FillMethod::Vertical: {
                const Fill2D method = image.GetFillMethod() == FillMethod::Horizontal ? Fill2D::Horizontal : Fill2D::Vertical;
                if (radius > 0.5f) {
                    // The rounded shape cut to the covered part: a progress bar keeps its round start.
                    const Rect covered = image.FilledRect(r);
                    if (covered.width <= 0 || covered.height <= 0) return;
                    batch.PushClip(covered);
                    batch.DrawRoundedRect(r, radius, color, CornerSegments(radius));
                    batch.PopClip();
                } else {
                    batch.DrawFilled(r, tex, color, method, image.FillAmount(), image.FillOrigin() == 1);
                }
                return;
            }
            case FillMethod::Radial360: {
                // Origins: 0 bottom, 1 right, 2 top, 3 left.
                static constexpr float kStart[4] = {-90, 0, 90, 180};
                // The mask keeps any origin within the table: 5 becomes 1 and -1 becomes 3.
                const float start = kStart[static_cast<unsigned>(image.FillOrigin()) & 3u];
                batch.DrawRadial(r, tex, color, image.FillAmount(), start, image.FillClockwise(), radius);
                return;
            }
        }
    }
    if (tex && image.Type() == ImageType::Sliced) return DrawSliced(image, item, batch, tex, pixels, color);
    if (tex) batch.DrawQuad(r, tex, {0, 0, 1, 1}, color);
    else if (radius > 0.5f) batch.DrawRoundedRect(r, radius, color, CornerSegments(radius));
    else batch.DrawRect(r, color);
}

void UiPass::DrawSliced(const Image& image, const UIDrawItem& item, Batch2D& batch, const std::shared_ptr<Texture>& tex,
                        Vector2 pixels, const Color& color) {
    const Texture& sprite = *tex;
    const Vector4 b = image.Border();
    const float w = static_cast<float>(sprite.Width()), h = static_cast<float>(sprite.Height());
    // x and z add up across the width, y and w across the height. The insert runs only for an
    // oversized border and is true only for a new pair, which limits the warning to one.
    if ((b.x + b.z > w || b.y + b.w > h) && _oversizedBorders.insert(image.GetObject().Name() + "\n" + image.Sprite()).second)
        _log.Warning("UI: the Border [{}, {}, {}, {}] of '{}' is larger than its sprite \"{}\" ({} x {} pixels); "
                     "drawn shrunk to fit", b.x, b.y, b.z, b.w, image.GetObject().Name(), image.Sprite(), sprite.Width(),
                     sprite.Height());
    // Sprite pixels -> canvas units -> output pixels; a punch or pop scales the corners too.
    const float k = WidgetScale(image, item.rect) / image.PixelsPerUnit();
    // With 12 sprite pixels, 2 per unit, no punch and 3 output pixels per unit, a border is drawn
    // 12 / 2 * 3 = 18 pixels wide.
    const Vector4 drawn{b.x * k * pixels.x, b.y * k * pixels.y, b.z * k * pixels.x, b.w * k * pixels.y};
    batch.DrawSliced(ToPixels(item.rect, pixels), tex, drawn, {b.x / w, b.y / h, b.z / w, b.w / h}, color);
}

void UiPass::DrawRawImage(const RawImage& image, const UIDrawItem& item, Batch2D& batch, Vector2 pixels, const Color& color) {
    const Rect r = ToPixels(item.rect, pixels);
    std::shared_ptr<RenderTexture> target;
    if (!image.Texture().empty()) {
        // The first camera whose target has the name wins. An empty name skips the search and
        // draws the tint without a warning.
        for (const Camera* cam : image.GetObject().GetScene().FindObjectsOfType<Camera>())
            if (cam->targetTexture && cam->targetTexture->Name() == image.Texture()) {
                target = cam->targetTexture;
                break;
            }
        if (!target && _missingTargets.insert(image.Texture()).second)
            _log.Warning("UI: no camera renders into \"{}\" (RawImage on '{}'); its tint is drawn instead", image.Texture(),
                         image.GetObject().Name());
    }
    if (target) batch.DrawRenderTexture(r, target, image.UvRect(), color);
    else batch.DrawRect(r, color);
}

void UiPass::DrawText(const Text& text, const UIDrawItem& item, Batch2D& batch, FontAtlas& font, Vector2 pixels,
                      const Color& color) {
    if (text.GetText().empty()) return;
    const TextLayoutResult layout = text.LayoutInRect();
    if (layout.lines.empty()) return;
    const Rect r = ToPixels(item.rect, pixels);
    const float k = WidgetScale(text, item.rect) * pixels.y;  // pixels per laid-out canvas unit, vertically
    const float em = static_cast<float>(text.FontSize()) * k;
    const float lineHeight = layout.lineHeight * k;
    if (!(em >= 1) || !std::isfinite(lineHeight)) return;
    const float block = lineHeight * static_cast<float>(layout.lines.size());
    // Alignment counts row by row, three to a row: 5 gives column 2 and row 1, the middle right.
    const int a = static_cast<int>(text.Alignment());
    const int column = a % 3, row = a / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
    // y grows upwards, so top is the upper edge of the block. In a rectangle from 0 to 100, three
    // lines of 20 make a block of 60, whose top is 100 (upper), 80 (middle) or 60 (lower).
    const float top = row == 0 ? r.Max().y : row == 1 ? r.Center().y + block * 0.5f : r.y + block;
    const float x = column == 0 ? r.x : column == 1 ? r.Center().x : r.Max().x;
    const TextAlign align = column == 0 ? TextAlign::Left : column == 1 ? TextAlign::Center : TextAlign::Right;

    Color outline = text.OutlineColor();
    outline.a *= color.a;
    const float outlinePx = text.OutlineWidth() * k;
    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
        const std::string& line = layout.lines[i].text;
        // A blank line draws nothing but still takes up its height, since i moves on.
        if (line.empty()) continue;
        // The metrics model decided what fits; real glyphs that run wider are narrowed to fit.
        float size = em;
        const float real = font.MeasureText(line, size);
        // Up to 2 percent over is let pass. Beyond that the size shrinks in proportion: 30 pixels
        // running 250 wide in 200 becomes 24. Each line is fitted on its own, so neighbours may
        // differ in size.
        if (r.width > 0 && real > r.width * 1.02f) size = std::max(4.0f, size * r.width / real);
        const FontAtlas::LineMetrics m = font.Metrics(size);
        const float lineTop = top - lineHeight * static_cast<float>(i);
        // The font's ascent-to-descent box centred in the line.
        const float fontBox = m.ascent - m.descent;
        // Descent is subtracted because it is negative below the baseline. With a line of 40,
        // ascent 24 and descent -8, the box is 32, the gap above it 4, and the baseline lies 28
        // below lineTop.
        const Vector2 pen{x, lineTop - (lineHeight - fontBox) * 0.5f - m.ascent};
        // Drawn first so that it lies under the run. A width of 2.4 becomes 2; one thinner than
        // half a pixel is left out, and kMaxOutline caps the rest.
        if (outlinePx >= 0.5f) {
            const int o = std::min(FontAtlas::kMaxOutline, std::max(1, static_cast<int>(std::lround(outlinePx))));
            batch.DrawText(font, line, size, pen, outline, align, o);
        }
        // The second copy moves by a 28th of the size but at least a pixel: 56 gives 2, 14 gives
        // 1.
        if (text.Bold()) batch.DrawText(font, line, size, pen + Vector2(std::max(1.0f, size / 28.0f), 0), color, align);
        batch.DrawText(font, line, size, pen, color, align);
    }
}

}  // namespace engine
