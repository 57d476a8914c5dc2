#include "engine/render/FontAtlas.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {
TTF_Font* AsFont(void* p) { return static_cast<TTF_Font*>(p); }
}  // namespace

FontAtlas::~FontAtlas() {
    for (auto& [size, f] : _fonts) TTF_CloseFont(AsFont(f));
    TTF_Quit();  // balanced with the TTF_Init of Open (SDL_ttf counts them)
}

Result<std::unique_ptr<FontAtlas>> FontAtlas::Open(const std::filesystem::path& file) {
    using R = Result<std::unique_ptr<FontAtlas>>;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return R::Fail(file.string() + ": font file not found");
    if (TTF_Init() != 0) return R::Fail(std::string("SDL_ttf could not start: ") + TTF_GetError());
    std::unique_ptr<FontAtlas> atlas(new FontAtlas());
    atlas->_file = file;
    if (!atlas->FontFor(32)) return R::Fail(file.string() + ": not a readable font (" + TTF_GetError() + ")");
    atlas->_texture = std::make_shared<Texture>(
        "FontAtlas", kAtlasSize, kAtlasSize, std::vector<std::uint8_t>(static_cast<std::size_t>(kAtlasSize) * kAtlasSize * 4, 0));
    atlas->_texture->wrap = TextureWrap::Clamp;
    return atlas;
}

void* FontAtlas::FontFor(int size) {
    if (auto it = _fonts.find(size); it != _fonts.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(_file.string().c_str(), size);
    if (!f) return nullptr;
    _fonts[size] = f;
    return f;
}

bool FontAtlas::IsProvided(char32_t cp) {
    void* f = FontFor(32);
    return f && TTF_GlyphIsProvided32(AsFont(f), static_cast<Uint32>(cp)) != 0;
}

void FontAtlas::ClearAtlas() {
    _glyphs.clear();
    std::fill(_texture->MutablePixels().begin(), _texture->MutablePixels().end(), std::uint8_t{0});
    _penX = _penY = 1;
    _rowHeight = 0;
}

const Glyph& FontAtlas::GetGlyph(char32_t cp, float pixelSize) {
    const int size = std::clamp(static_cast<int>(std::lround(std::isfinite(pixelSize) ? pixelSize : 32.0f)), 4, 256);
    if (auto it = _glyphs.find({size, cp}); it != _glyphs.end()) return it->second;
    TTF_Font* font = AsFont(FontFor(size));
    if (!font) return _missing;
    Glyph g;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
    if (cp > 0x10FFFF || TTF_GlyphMetrics32(font, static_cast<Uint32>(cp), &minx, &maxx, &miny, &maxy, &adv) != 0)
        return _glyphs[{size, cp}] = g;
    g.provided = TTF_GlyphIsProvided32(font, static_cast<Uint32>(cp)) != 0;
    g.advance = static_cast<float>(adv);
    if (cp == U' ' || cp == U'\t' || cp == 0x3000) return _glyphs[{size, cp}] = g;  // blank: advance only
    SDL_Color white{255, 255, 255, 255};
    SDL_Surface* raw = TTF_RenderGlyph32_Blended(font, static_cast<Uint32>(cp), white);
    if (raw) {
        SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ABGR8888, 0);  // bytes R, G, B, A
        SDL_FreeSurface(raw);
        if (s && s->w > 0 && s->h > 0 && s->w < kAtlasSize - 2 && s->h < kAtlasSize - 2) {
            if (_penX + s->w + 1 > kAtlasSize) {
                _penX = 1;
                _penY += _rowHeight + 1;
                _rowHeight = 0;
            }
            if (_penY + s->h + 1 > kAtlasSize) {
                ClearAtlas();  // full: start over; earlier glyphs are made again on demand
            }
            auto& px = _texture->MutablePixels();
            SDL_LockSurface(s);
            for (int y = 0; y < s->h; ++y) {
                // The surface's row 0 is its top; the atlas keeps y up, so flip rows.
                const auto* src = static_cast<const std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch;
                const int dy = _penY + (s->h - 1 - y);
                std::memcpy(&px[(static_cast<std::size_t>(dy) * kAtlasSize + static_cast<std::size_t>(_penX)) * 4], src,
                            static_cast<std::size_t>(s->w) * 4);
            }
            SDL_UnlockSurface(s);
            // The glyph surface spans the font's whole line height; place it from the ascent.
            const float ascent = static_cast<float>(TTF_FontAscent(font));
            g.x0 = 0;
            g.x1 = static_cast<float>(s->w);
            g.y1 = ascent;
            g.y0 = ascent - static_cast<float>(s->h);
            const float inv = 1.0f / kAtlasSize;
            g.uv0 = {static_cast<float>(_penX) * inv, static_cast<float>(_penY) * inv};
            g.uv1 = {static_cast<float>(_penX + s->w) * inv, static_cast<float>(_penY + s->h) * inv};
            _penX += s->w + 1;
            _rowHeight = std::max(_rowHeight, s->h);
        }
        if (s) SDL_FreeSurface(s);
    }
    return _glyphs[{size, cp}] = g;
}

float FontAtlas::MeasureText(std::string_view utf8, float pixelSize) {
    float w = 0;
    for (char32_t cp : DecodeUtf8(utf8)) w += GetGlyph(cp, pixelSize).advance;
    return w;
}

std::vector<char32_t> FontAtlas::DecodeUtf8(std::string_view s) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + static_cast<std::size_t>(len) > s.size()) {
            out.push_back(0xFFFD);  // a broken byte shows as the replacement mark, never read past
            ++i;
            continue;
        }
        char32_t cp = len == 1 ? c : c & (0xFF >> (len + 1));
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((cc >> 6) != 2) ok = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        out.push_back(ok ? cp : 0xFFFD);
        i += ok ? static_cast<std::size_t>(len) : 1;
    }
    return out;
}

}  // namespace engine
