#pragma once
// GlyphFaces: the faces of one font that a FontAtlas rasterises its glyphs from, by pixel size
// (and outline width). The atlas packs and caches; the faces only answer (TtfGlyphFaces: SDL_ttf).
// Code that draws with an atlas reaches the faces through this class alone, so it links no font
// library: only the code that opens an atlas does (FontAtlas::Open).

#include <cstdint>
#include <vector>

namespace engine {

class GlyphFaces {
public:
    virtual ~GlyphFaces() = default;

    // Whether the face at `size` pixels with an outline of `outline` pixels can be had.
    virtual bool HasFace(int size, int outline) = 0;
    // Whether the font has a glyph of its own for `cp` (else it draws its "missing" box).
    virtual bool Provides(int size, char32_t cp) = 0;
    // The plain glyph's advance; false when the font has no metrics for `cp`.
    virtual bool Advance(int size, char32_t cp, int& advance) = 0;
    // Above the baseline (positive) and below it (negative), in pixels.
    virtual int Ascent(int size) = 0;
    virtual int Descent(int size) = 0;
    // The glyph drawn at `size` with `outline` as coverage (one byte a pixel, rows top first,
    // spanning the font's line height); false when nothing could be drawn.
    virtual bool Render(int size, int outline, char32_t cp, int& width, int& height, std::vector<std::uint8_t>& coverage) = 0;
};

}  // namespace engine
