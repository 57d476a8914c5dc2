/*
 * Rasterises glyphs of one font file on demand and packs them in rows, left to right and bottom
 * up, into a one-channel texture, caching each by size, outline and code point. Open maps the
 * file, and both faces read from that mapping until the destructor. GetGlyph drives the rest: it
 * sets a face to the size, renders, makes room by growing or clearing the atlas, then copies the
 * coverage in. Growing and clearing both raise the generation, which tells callers that texture
 * coordinates they kept are stale.
 */
#include "engine/render/FontAtlas.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace engine {

namespace {
TTF_Font* AsFont(void* p) { return static_cast<TTF_Font*>(p); }
// Whole sizes keep the cache small: 15.6 and 16.2 both become 16. NaN and infinity become 32
// before rounding, as lround has no defined result for them.
int PixelSize(float pixelSize) {
    return std::clamp(static_cast<int>(std::lround(std::isfinite(pixelSize) ? pixelSize : 32.0f)), 4, 256);
}
}  // namespace

// The faces close before the unmapping because they still refer to the mapped bytes.
FontAtlas::~FontAtlas() {
    for (Face* f : {&_plain, &_outlined})
        if (f->font) TTF_CloseFont(AsFont(f->font));
    if (_data) ::munmap(const_cast<std::uint8_t*>(_data), _dataSize);
    TTF_Quit();  // balanced with the TTF_Init of Open (SDL_ttf counts them)
}

Result<std::unique_ptr<FontAtlas>> FontAtlas::Open(const std::filesystem::path& file) {
    using R = Result<std::unique_ptr<FontAtlas>>;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return R::Fail(file.string() + ": font file not found");
    if (TTF_Init() != 0) return R::Fail(std::string("SDL_ttf could not start: ") + TTF_GetError());
    // Made right after TTF_Init succeeds, so each failing return below runs the destructor, which
    // balances the init and releases what was mapped.
    std::unique_ptr<FontAtlas> atlas(new FontAtlas());
    atlas->_file = file;
    // The file mapped into memory: FreeType reads glyphs without a seek and a read each
    // (thousands of system calls for the first screen of text), and only the pages it touches
    // are loaded.
    const auto size = std::filesystem::file_size(file, ec);
    if (ec || size == 0 || size > kMaxFontBytes) return R::Fail(file.string() + ": cannot read the font file");
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return R::Fail(file.string() + ": cannot read the font file");
    // The mapping outlives the descriptor, which can be closed at once.
    void* mapped = ::mmap(nullptr, static_cast<std::size_t>(size), PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (mapped == MAP_FAILED) return R::Fail(file.string() + ": cannot read the font file");
    atlas->_data = static_cast<const std::uint8_t*>(mapped);
    atlas->_dataSize = static_cast<std::size_t>(size);
    // Opening a face now proves the file is a font; it stays as the plain face and is resized
    // later.
    if (!atlas->FontFor(32)) return R::Fail(file.string() + ": not a readable font (" + TTF_GetError() + ")");
    atlas->MakeTexture(kAtlasStartHeight);
    return atlas;
}

// The result is a shared face: the next call of the same kind (plain or outlined) may resize it,
// so use it before asking for another size. A plain and an outlined face can be held together, as
// GetGlyph does.
void* FontAtlas::FontFor(int size, int outline) {
    Face& face = outline > 0 ? _outlined : _plain;
    if (!face.font) {
        // The size fits an int because Open refuses files above kMaxFontBytes. The 1 passed below
        // makes SDL_ttf close the stream along with the font.
        SDL_RWops* rw = SDL_RWFromConstMem(_data, static_cast<int>(_dataSize));
        face.font = rw ? TTF_OpenFontRW(rw, 1, size) : nullptr;
        if (!face.font) return nullptr;
        face.size = size;
    }
    if (face.size != size) {
        if (TTF_SetFontSize(AsFont(face.font), size) != 0) return nullptr;
        face.size = size;
    }
    if (face.outline != outline) {
        TTF_SetFontOutline(AsFont(face.font), outline);
        face.outline = outline;
    }
    return face.font;
}

// Leaves the plain face at size 32, which is harmless to GetGlyph and Metrics because they ask
// FontFor for their own size each time.
bool FontAtlas::IsProvided(char32_t cp) {
    void* f = FontFor(32);
    return f && TTF_GlyphIsProvided32(AsFont(f), static_cast<Uint32>(cp)) != 0;
}

void FontAtlas::MakeTexture(int height) {
    auto tex = std::make_shared<Texture>("FontAtlas", kAtlasSize, height,
                                         std::vector<std::uint8_t>(static_cast<std::size_t>(kAtlasSize) * static_cast<std::size_t>(height), 0),
                                         TextureFormat::Coverage8);
    tex->wrap = TextureWrap::Clamp;
    if (_texture) {
        // Rows keep their place (y grows upwards); texture coordinates shrink with the height.
        const auto& old = _texture->Pixels();
        // The width never changes, so a pixel keeps its index and a straight copy is enough.
        std::copy(old.begin(), old.end(), tex->MutablePixels().begin());
        // Growing from 256 to 512 rows gives k = 0.5: v 0.25 becomes 0.125, row 64 in both.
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
    // References handed out by GetGlyph to cached glyphs dangle from here on.
    _glyphs.clear();
    std::fill(_texture->MutablePixels().begin(), _texture->MutablePixels().end(), std::uint8_t{0});
    _penX = _penY = 1;
    _rowHeight = 0;
}

// The reference points into the map: it survives later insertions but not a ClearAtlas, so copy
// the glyph or finish with it before asking for another.
const Glyph& FontAtlas::GetGlyph(char32_t cp, float pixelSize, int outline) {
    const int size = PixelSize(pixelSize);
    outline = std::clamp(outline, 0, kMaxOutline);
    const auto key = std::make_tuple(size, outline, cp);
    if (auto it = _glyphs.find(key); it != _glyphs.end()) return it->second;
    TTF_Font* plain = AsFont(FontFor(size));
    TTF_Font* font = outline > 0 ? AsFont(FontFor(size, outline)) : plain;
    // Not cached, so a later call tries the face again; a code point that cannot be measured is
    // cached as an empty glyph below.
    if (!plain || !font) return _missing;
    Glyph g;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
    if (cp > 0x10FFFF || TTF_GlyphMetrics32(plain, static_cast<Uint32>(cp), &minx, &maxx, &miny, &maxy, &adv) != 0)
        return _glyphs[key] = g;
    g.provided = TTF_GlyphIsProvided32(plain, static_cast<Uint32>(cp)) != 0;
    g.advance = static_cast<float>(adv);
    if (cp == U' ' || cp == U'\t' || cp == 0x3000) return _glyphs[key] = g;  // blank: advance only
    SDL_Color white{255, 255, 255, 255};
    const float ascent = static_cast<float>(TTF_FontAscent(plain));
    SDL_Surface* raw = TTF_RenderGlyph32_Blended(font, static_cast<Uint32>(cp), white);
    // If rendering fails the glyph is still cached with its advance, so the text keeps its
    // spacing.
    if (raw) {
        // Blended glyphs are white with the coverage in alpha (ARGB8888); other formats are
        // converted first.
        SDL_Surface* s = raw->format->format == SDL_PIXELFORMAT_ARGB8888 ? raw : SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
        if (s != raw) SDL_FreeSurface(raw);
        // At most 1021 pixels a side, which fits an empty full-size atlas with a blank texel
        // around it. A larger glyph keeps its advance but gets no quad.
        if (s && s->w > 0 && s->h > 0 && s->w < kAtlasSize - 2 && s->h < kAtlasSize - 2) {
            // With the pen at 1000, a 30 pixel glyph needs 1031 columns and starts a new row, one
            // blank texel above the tallest glyph of the last.
            if (_penX + s->w + 1 > kAtlasSize) {
                _penX = 1;
                _penY += _rowHeight + 1;
                _rowHeight = 0;
            }
            // Out of rows: a taller texture while it may grow, else start over (earlier glyphs
            // are made again on demand).
            while (_penY + s->h + 1 > _texture->Height() && _texture->Height() < kAtlasSize)
                MakeTexture(std::min(kAtlasSize, _texture->Height() * 2));
            if (_penY + s->h + 1 > _texture->Height()) ClearAtlas();
            // Taken after the growing above, which replaces the texture; an earlier reference
            // would point at the old pixels.
            auto& px = _texture->MutablePixels();
            SDL_LockSurface(s);
            for (int y = 0; y < s->h; ++y) {
                // The surface's row 0 is its top; the atlas keeps y up, so flip rows.
                const auto* src = static_cast<const std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch;
                // For a surface 20 high at _penY 1, row 0 lands in atlas row 20 and row 19 in row
                // 1.
                std::uint8_t* dst = &px[static_cast<std::size_t>(_penY + (s->h - 1 - y)) * kAtlasSize + static_cast<std::size_t>(_penX)];
                for (int x = 0; x < s->w; ++x) {
                    Uint32 argb = 0;
                    std::memcpy(&argb, src + static_cast<std::ptrdiff_t>(x) * 4, 4);
                    // Shifting the whole 32-bit value finds alpha in the top byte whatever the
                    // machine's byte order.
                    dst[x] = static_cast<std::uint8_t>(argb >> 24);  // the coverage
                }
            }
            SDL_UnlockSurface(s);
            // The glyph surface spans the font's whole line height; place it from the ascent. An
            // outlined surface is `outline` larger on every side.
            const auto o = static_cast<float>(outline);
            g.x0 = -o;
            g.x1 = static_cast<float>(s->w) - o;
            // With ascent 26, outline 2 and a surface 36 high, y1 is 28 and y0 is -8.
            g.y1 = ascent + o;
            g.y0 = g.y1 - static_cast<float>(s->h);
            const float invW = 1.0f / kAtlasSize, invH = 1.0f / static_cast<float>(_texture->Height());
            g.uv0 = {static_cast<float>(_penX) * invW, static_cast<float>(_penY) * invH};
            g.uv1 = {static_cast<float>(_penX + s->w) * invW, static_cast<float>(_penY + s->h) * invH};
            _penX += s->w + 1;
            _rowHeight = std::max(_rowHeight, s->h);
        }
        if (s) SDL_FreeSurface(s);
    }
    return _glyphs[key] = g;
}

FontAtlas::LineMetrics FontAtlas::Metrics(float pixelSize) {
    TTF_Font* font = AsFont(FontFor(PixelSize(pixelSize)));
    if (!font) return {};
    return {static_cast<float>(TTF_FontAscent(font)), static_cast<float>(TTF_FontDescent(font))};
}

// Sums advances without kerning. It rasterises glyphs not cached yet, so measuring can itself grow
// or clear the atlas; read Generation after it, not before.
float FontAtlas::MeasureText(std::string_view utf8, float pixelSize) {
    float w = 0;
    for (char32_t cp : DecodeUtf8(utf8)) w += GetGlyph(cp, pixelSize).advance;
    return w;
}

std::vector<char32_t> FontAtlas::DecodeUtf8(std::string_view s) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the length; a stray continuation byte gives 0.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + static_cast<std::size_t>(len) > s.size()) {
            out.push_back(0xFFFD);  // a broken byte shows as the replacement mark, never read past
            ++i;
            continue;
        }
        // Keeps the lead byte's payload bits: E4 BD A0 starts as 4, then becomes 0x13D and 0x4F60.
        char32_t cp = len == 1 ? c : c & (0xFF >> (len + 1));
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((cc >> 6) != 2) ok = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        out.push_back(ok ? cp : 0xFFFD);
        // A broken sequence skips one byte only, so E4 41 42 yields the replacement mark, then A
        // and B.
        i += ok ? static_cast<std::size_t>(len) : 1;
    }
    return out;
}

}  // namespace engine
