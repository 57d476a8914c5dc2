#pragma once
// FontAtlas: glyphs of one TrueType font (SDL2_ttf) rasterised on demand into a shared
// coverage texture (one byte a pixel, drawn as white with that alpha), per pixel size. Works without a window: text is laid out the same headless.
// The glyphs come from the font's GlyphFaces; Open (in TtfGlyphFaces.cpp) opens them with SDL_ttf.
//
// The game's font is WenQuanYi Micro Hei (Latin, digits and Chinese in one file), copied into
// assets/Fonts/ at build time. A missing font is one error line; text then draws nothing.

#include "engine/core/Result.h"
#include "engine/math/Math.h"
#include "engine/render/GlyphFaces.h"
#include "engine/render/Texture.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string_view>
#include <tuple>
#include <vector>

namespace engine {

struct Glyph {
    bool provided = false;
    // Quad relative to the pen on the baseline, pixels, y up.
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    Vector2 uv0{0, 0}, uv1{0, 0};  // atlas texture coordinates (bottom-left origin)
    float advance = 0;
};

class FontAtlas {
public:
    // The atlas is kAtlasSize wide; it starts kAtlasStartHeight tall (less to clear and upload
    // at start-up) and doubles up to kAtlasSize before it is cleared when full.
    static constexpr int kAtlasSize = 1024;
    static constexpr int kAtlasStartHeight = 256;
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    static Result<std::unique_ptr<FontAtlas>> Open(const std::filesystem::path& file);
    // An atlas of glyphs from `faces`.
    static std::unique_ptr<FontAtlas> FromFaces(std::unique_ptr<GlyphFaces> faces);

    // The glyph of `codepoint` at `pixelSize` (rounded to whole pixels, 4..256). With an
    // `outline` (pixels, 0..kMaxOutline) the glyph is the font's outline of that width around
    // the same shape, placed so it lines up with the plain glyph; the advance stays the plain one.
    static constexpr int kMaxOutline = 16;
    const Glyph& GetGlyph(char32_t codepoint, float pixelSize, int outline = 0);
    bool IsProvided(char32_t codepoint);
    float MeasureText(std::string_view utf8, float pixelSize);
    // The font's ascent (above the baseline, positive) and descent (below, negative) at
    // `pixelSize`, in pixels; zero when the size cannot be opened.
    struct LineMetrics {
        float ascent = 0, descent = 0;
    };
    LineMetrics Metrics(float pixelSize);
    const std::shared_ptr<Texture>& AtlasTexture() const { return _texture; }
    // Glyphs in the atlas since it was last cleared (it is cleared when full).
    std::size_t GlyphCount() const { return _glyphs.size(); }
    // How many times the atlas was cleared or grown: glyph quads made before that point at
    // glyphs that are gone or moved, so a frame that sees this change draws its text again.
    std::uint64_t Generation() const { return _generation; }

    static std::vector<char32_t> DecodeUtf8(std::string_view utf8);

private:
    FontAtlas() = default;
    void ClearAtlas();
    void MakeTexture(int height);  // a new, taller texture with the glyphs so far

    std::unique_ptr<GlyphFaces> _faces;
    std::map<std::tuple<int, int, char32_t>, Glyph> _glyphs;
    std::shared_ptr<Texture> _texture;
    int _penX = 1, _penY = 1, _rowHeight = 0;
    std::uint64_t _generation = 0;
    Glyph _missing;
};

}  // namespace engine
