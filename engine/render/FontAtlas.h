#pragma once
// FontAtlas: glyphs of one TrueType font (SDL2_ttf) rasterised on demand into a shared RGBA
// texture, per pixel size. Works without a window: text is laid out the same headless.
//
// The game's font is WenQuanYi Micro Hei (Latin, digits and Chinese in one file), copied into
// assets/Fonts/ at build time. A missing font is one error line; text then draws nothing.

#include "engine/core/Result.h"
#include "engine/math/Math.h"
#include "engine/render/Texture.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string_view>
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
    static constexpr int kAtlasSize = 1024;
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    static Result<std::unique_ptr<FontAtlas>> Open(const std::filesystem::path& file);

    // The glyph of `codepoint` at `pixelSize` (rounded to whole pixels, 4..256).
    const Glyph& GetGlyph(char32_t codepoint, float pixelSize);
    bool IsProvided(char32_t codepoint);
    float MeasureText(std::string_view utf8, float pixelSize);
    const std::shared_ptr<Texture>& AtlasTexture() const { return _texture; }
    // Glyphs that did not fit since the atlas was last cleared (it is cleared when full).
    std::size_t GlyphCount() const { return _glyphs.size(); }

    static std::vector<char32_t> DecodeUtf8(std::string_view utf8);

private:
    FontAtlas() = default;
    struct Sized;
    void* FontFor(int size);  // TTF_Font*
    void ClearAtlas();

    std::filesystem::path _file;
    std::map<int, void*> _fonts;  // pixel size -> TTF_Font*
    std::map<std::pair<int, char32_t>, Glyph> _glyphs;
    std::shared_ptr<Texture> _texture;
    int _penX = 1, _penY = 1, _rowHeight = 0;
    Glyph _missing;
};

}  // namespace engine
