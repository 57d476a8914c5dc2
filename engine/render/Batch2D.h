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
    std::shared_ptr<Texture> texture;  // none: plain colour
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
    // Corners rounded with `radius` pixels (clamped to half the shorter side).
    void DrawRoundedRect(const Rect& r, float radius, const Color& c, int cornerSegments = 6);
    // `uv`: the part of the texture to show (0..1, bottom-left origin). A null texture draws
    // the plain colour (a missing sprite).
    void DrawQuad(const Rect& r, std::shared_ptr<Texture> texture, const Rect& uv, const Color& c);
    // A quad shown only up to `amount` (0..1): from the left (or right when `fromEnd`), from
    // the bottom (or top), or a clockwise sweep from the top for radial.
    void DrawFilled(const Rect& r, std::shared_ptr<Texture> texture, const Color& c, Fill2D method,
                    float amount, bool fromEnd = false);
    // One line of text with its baseline at `baseline.y`; `align` is relative to baseline.x.
    // Answers the width drawn in pixels.
    float DrawText(FontAtlas& font, std::string_view utf8, float pixelSize, Vector2 baseline, const Color& c,
                   TextAlign align = TextAlign::Left);

    const std::vector<UiVertex>& Vertices() const { return _vertices; }
    const std::vector<std::uint32_t>& Indices() const { return _indices; }
    const std::vector<UiCommand>& Commands() const { return _commands; }
    // What the last finished frame held (the null renderer's record).
    std::size_t LastFrameCommandCount() const { return _lastCommands; }
    std::size_t LastFrameVertexCount() const { return _lastVertices; }
    bool Empty() const { return _indices.empty(); }

    // Ends the frame: the lists are cleared for the next one.
    void EndFrame();

private:
    void AddQuad(Vector2 p0, Vector2 p1, Vector2 uv0, Vector2 uv1, const Color& c, const std::shared_ptr<Texture>& t);
    void AddTriangleFan(const std::vector<Vector2>& pts, const std::vector<Vector2>& uvs, const Color& c,
                        const std::shared_ptr<Texture>& t);
    void Prepare(const std::shared_ptr<Texture>& t);

    std::vector<UiVertex> _vertices;
    std::vector<std::uint32_t> _indices;
    std::vector<UiCommand> _commands;
    std::vector<Rect> _clips;
    std::size_t _lastCommands = 0, _lastVertices = 0;
};

}  // namespace engine
