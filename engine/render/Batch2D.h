#pragma once
// Batch2D: the 2D drawing API the UI draws through. Shapes are collected on the CPU into one
// vertex list with a command per texture/clip change; the GL renderer draws the list on top of
// the frame, the null renderer keeps it for tests.
//
// Coordinates are screen pixels with the origin at the BOTTOM-left (as engine/input).
// Shapes: rectangles, rounded rectangles, textured quads, fills (horizontal, vertical,
// radial 360), text runs (glyphs from a FontAtlas), all cut by the current clip rectangle.

#include "engine/math/Math.h"
#include "engine/render/Texture.h"
#include "engine/ui/Rect.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace engine {

class FontAtlas;

struct UiVertex {
    Vector2 position;
    Vector2 uv;
    Color color;
};

struct UiCommand {
    std::shared_ptr<Texture> texture;  // none: plain colour (unless `renderTexture`)
    std::shared_ptr<RenderTexture> renderTexture;  // a camera's target, drawn instead of `texture`
    std::optional<Rect> clip;          // scissor rectangle in pixels
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

enum class Fill2D { Horizontal, Vertical, Radial360 };
enum class TextAlign { Left, Center, Right };

class Batch2D {
public:
    void PushClip(const Rect& r);
    void PopClip();
    std::optional<Rect> CurrentClip() const;

    void DrawRect(const Rect& r, const Color& c);
    // Corners rounded with `radius` pixels (clamped to half the shorter side). The rounded
    // outline gets a one-pixel fringe fading to transparent, so curves come out smooth on a
    // target without multisampling.
    void DrawRoundedRect(const Rect& r, float radius, const Color& c, int cornerSegments = 6);
    // `uv`: the part of the texture to show (0..1, bottom-left origin). A null texture draws
    // the plain colour (a missing sprite).
    void DrawQuad(const Rect& r, std::shared_ptr<Texture> texture, const Rect& uv, const Color& c);
    // A quad shown only up to `amount` (0..1): from the left (or right when `fromEnd`), from
    // the bottom (or top), or a clockwise sweep from the top for radial.
    void DrawFilled(const Rect& r, std::shared_ptr<Texture> texture, const Color& c, Fill2D method,
                    float amount, bool fromEnd = false);
    // A nine-slice sprite: `border` (left, bottom, right, top) is the drawn size of its border
    // in pixels, `uvBorder` the same border as fractions of the texture. Corners keep their
    // size, edges stretch along one axis, the centre along both; a rectangle smaller than its
    // borders shrinks them proportionally (nothing inverts). Parts of no size are left out.
    void DrawSliced(const Rect& r, std::shared_ptr<Texture> texture, const Vector4& border, const Vector4& uvBorder,
                    const Color& c);
    // A radial sweep of `amount` (0..1) of a full turn starting at `startDegrees` (0 right, 90
    // top, counter-clockwise positive) in the given direction, cut to the rectangle, or to the
    // rounded rectangle of `cornerRadius` pixels (a circle when it is half a square's side).
    void DrawRadial(const Rect& r, std::shared_ptr<Texture> texture, const Color& c, float amount, float startDegrees,
                    bool clockwise, float cornerRadius = 0);
    // A camera's render texture (the skin preview); `uv` as for DrawQuad.
    void DrawRenderTexture(const Rect& r, std::shared_ptr<RenderTexture> texture, const Rect& uv, const Color& c);
    // One line of text with its baseline at `baseline.y`; `align` is relative to baseline.x.
    // `outline` > 0 draws the run's outline of that many pixels instead (draw it first, then
    // the run itself on top). Answers the width drawn in pixels.
    float DrawText(FontAtlas& font, std::string_view utf8, float pixelSize, Vector2 baseline, const Color& c,
                   TextAlign align = TextAlign::Left, int outline = 0);

    const std::vector<UiVertex>& Vertices() const { return _vertices; }
    const std::vector<std::uint32_t>& Indices() const { return _indices; }
    const std::vector<UiCommand>& Commands() const { return _commands; }
    // What the last finished frame held (the null renderer's record).
    std::size_t LastFrameCommandCount() const { return _lastCommandList.size(); }
    std::size_t LastFrameVertexCount() const { return _lastVertexList.size(); }
    const std::vector<UiVertex>& LastFrameVertices() const { return _lastVertexList; }
    const std::vector<std::uint32_t>& LastFrameIndices() const { return _lastIndexList; }
    const std::vector<UiCommand>& LastFrameCommands() const { return _lastCommandList; }
    bool Empty() const { return _indices.empty(); }

    // A place in this frame's lists, and going back to it (what was added since is dropped).
    struct Mark {
        std::size_t vertices = 0, indices = 0, commands = 0, lastCommandIndices = 0;
    };
    Mark GetMark() const;
    void Rewind(const Mark& mark);
    // The vertices added since `mark`, to rework in place (UI mesh effects).
    std::span<UiVertex> VerticesSince(const Mark& mark) {
        return mark.vertices <= _vertices.size() ? std::span<UiVertex>(_vertices).subspan(mark.vertices) : std::span<UiVertex>();
    }

    // Ends the frame: the lists become the last frame's record and are empty for the next one.
    void EndFrame();

private:
    void AddQuad(Vector2 p0, Vector2 p1, Vector2 uv0, Vector2 uv1, const Color& c, const std::shared_ptr<Texture>& t,
                 const std::shared_ptr<RenderTexture>& rt = nullptr);
    void AddTriangleFan(const std::vector<Vector2>& pts, const std::vector<Vector2>& uvs, const Color& c,
                        const std::shared_ptr<Texture>& t);
    void Prepare(const std::shared_ptr<Texture>& t, const std::shared_ptr<RenderTexture>& rt = nullptr);

    std::vector<UiVertex> _vertices;
    std::vector<std::uint32_t> _indices;
    std::vector<UiCommand> _commands;
    std::vector<Rect> _clips;
    std::vector<UiVertex> _lastVertexList;
    std::vector<std::uint32_t> _lastIndexList;
    std::vector<UiCommand> _lastCommandList;
};

}  // namespace engine
