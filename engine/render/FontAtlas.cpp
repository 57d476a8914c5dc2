/*
 * Rasterises glyphs on first request, packs them in rows into one coverage texture and answers
 * quads cached by pixel size, outline and code point. Measuring text uses the same cache, so it
 * can fill the atlas just as drawing does. When the rows run out the texture doubles in height,
 * and at full height it is emptied instead. Both raise the generation, which tells callers that
 * texture coordinates they took earlier are stale.
 */
#include "engine/render/FontAtlas.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Non-finite sizes become 32 before rounding, as lround has no defined result for them. 12.6 gives
// 13, and 2 is raised to 4.
int PixelSize(float pixelSize) {
    return std::clamp(static_cast<int>(std::lround(std::isfinite(pixelSize) ? pixelSize : 32.0f)), 4, 256);
}
}  // namespace

FontAtlas::~FontAtlas() = default;

// The constructor is private, so make_unique cannot reach it. GetGlyph and ClearAtlas use the
// texture without a null check, so it must exist from here on.
std::unique_ptr<FontAtlas> FontAtlas::FromFaces(std::unique_ptr<GlyphFaces> faces) {
    std::unique_ptr<FontAtlas> atlas(new FontAtlas());
    atlas->_faces = std::move(faces);
    atlas->MakeTexture(kAtlasStartHeight);
    return atlas;
}

bool FontAtlas::IsProvided(char32_t cp) { return _faces->HasFace(32, 0) && _faces->Provides(32, cp); }

// `height` must not be below the current height: the old pixels are copied whole into the new
// buffer.
void FontAtlas::MakeTexture(int height) {
    auto tex = std::make_shared<Texture>("FontAtlas", kAtlasSize, height,
                                         std::vector<std::uint8_t>(static_cast<std::size_t>(kAtlasSize) * static_cast<std::size_t>(height), 0),
                                         TextureFormat::Coverage8);
    tex->wrap = TextureWrap::Clamp;
    if (_texture) {
        // Rows keep their place (y grows upwards); texture coordinates shrink with the height.
        const auto& old = _texture->Pixels();
        std::copy(old.begin(), old.end(), tex->MutablePixels().begin());
        // Growing from 256 to 512 gives k = 0.5: v = 0.5 (row 128) becomes 0.25, still row 128.
        const float k = static_cast<float>(_texture->Height()) / static_cast<float>(height);
        for (auto& [key, g] : _glyphs) {
            g.uv0.y *= k;
            g.uv1.y *= k;
        }
        ++_generation;  // quads made before now point at the old texture's coordinates
    }
    _texture = std::move(tex);
}

void FontAtlas::ClearAtlas() {
    ++_generation;
    _glyphs.clear();
    std::fill(_texture->MutablePixels().begin(), _texture->MutablePixels().end(), std::uint8_t{0});
    _penX = _penY = 1;
    _rowHeight = 0;
}

// The reference points into the map: later insertions leave it valid, but ClearAtlas ends it and
// growth rewrites its v coordinates.
const Glyph& FontAtlas::GetGlyph(char32_t cp, float pixelSize, int outline) {
    const int size = PixelSize(pixelSize);
    outline = std::clamp(outline, 0, kMaxOutline);
    const auto key = std::make_tuple(size, outline, cp);
    if (auto it = _glyphs.find(key); it != _glyphs.end()) return it->second;
    // Not cached, so a later call asks for the face again.
    if (!_faces->HasFace(size, 0) || (outline > 0 && !_faces->HasFace(size, outline))) return _missing;
    Glyph g;
    int adv = 0;
    if (cp > 0x10FFFF || !_faces->Advance(size, cp, adv)) return _glyphs[key] = g;
    g.provided = _faces->Provides(size, cp);
    g.advance = static_cast<float>(adv);
    if (cp == U' ' || cp == U'\t' || cp == 0x3000) return _glyphs[key] = g;  // blank: advance only
    const float ascent = static_cast<float>(_faces->Ascent(size));
    int w = 0, h = 0;
    std::vector<std::uint8_t> coverage;
    // A bitmap that passes these limits fits an emptied atlas: 1 + 1021 + 1 is within 1024. One
    // that fails is cached with its advance but no quad.
    if (_faces->Render(size, outline, cp, w, h, coverage) && w > 0 && h > 0 && w < kAtlasSize - 2 && h < kAtlasSize - 2) {
        if (_penX + w + 1 > kAtlasSize) {
            _penX = 1;
            _penY += _rowHeight + 1;
            _rowHeight = 0;
        }
        // Out of rows: a taller texture while it may grow, else start over (earlier glyphs
        // are made again on demand).
        while (_penY + h + 1 > _texture->Height() && _texture->Height() < kAtlasSize)
            MakeTexture(std::min(kAtlasSize, _texture->Height() * 2));
        if (_penY + h + 1 > _texture->Height()) ClearAtlas();
        // Taken only after the growth above, which may have replaced the texture.
        auto& px = _texture->MutablePixels();
        for (int y = 0; y < h; ++y) {
            // The glyph's row 0 is its top; the atlas keeps y up, so flip rows.
            const std::uint8_t* src = &coverage[static_cast<std::size_t>(y) * static_cast<std::size_t>(w)];
            // With h = 3 and the pen at row 1, source row 0 lands in atlas row 3.
            std::uint8_t* dst = &px[static_cast<std::size_t>(_penY + (h - 1 - y)) * kAtlasSize + static_cast<std::size_t>(_penX)];
            std::copy(src, src + w, dst);
        }
        // The glyph spans the font's whole line height; place it from the ascent. An outlined
        // glyph is `outline` larger on every side.
        const auto o = static_cast<float>(outline);
        g.x0 = -o;
        g.x1 = static_cast<float>(w) - o;
        // With ascent 12, a plain glyph 16 high spans -4 to 12; with outline 2 it is 20 high and
        // spans -6 to 14.
        g.y1 = ascent + o;
        g.y0 = g.y1 - static_cast<float>(h);
        const float invW = 1.0f / kAtlasSize, invH = 1.0f / static_cast<float>(_texture->Height());
        g.uv0 = {static_cast<float>(_penX) * invW, static_cast<float>(_penY) * invH};
        g.uv1 = {static_cast<float>(_penX + w) * invW, static_cast<float>(_penY + h) * invH};
        // The spare texel keeps linear filtering from picking up the neighbouring glyph.
        _penX += w + 1;
        _rowHeight = std::max(_rowHeight, h);
    }
    return _glyphs[key] = g;
}

FontAtlas::LineMetrics FontAtlas::Metrics(float pixelSize) {
    const int size = PixelSize(pixelSize);
    if (!_faces->HasFace(size, 0)) return {};
    return {static_cast<float>(_faces->Ascent(size)), static_cast<float>(_faces->Descent(size))};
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
        // The mask drops the length bits: E4 BD A0 goes 0x4, 0x13D, 0x4F60.
        char32_t cp = len == 1 ? c : c & (0xFF >> (len + 1));
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((cc >> 6) != 2) ok = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        out.push_back(ok ? cp : 0xFFFD);
        // After a bad sequence only the lead byte is skipped, so C3 41 gives U+FFFD and then 'A'.
        i += ok ? static_cast<std::size_t>(len) : 1;
    }
    return out;
}

}  // namespace engine
