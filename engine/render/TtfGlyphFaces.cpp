/*
 * Reads glyph metrics and pixels from a font file mapped into memory. Open checks the file, maps
 * it and tries one size; after that each query goes through FontFor, which opens a face on first
 * need and sets it to the requested size and outline. The two faces are shared, changing state: a
 * pointer from FontFor fits its size only until the next call for the same face.
 */
#include "engine/render/TtfGlyphFaces.h"

#include "engine/render/FontAtlas.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace engine {

namespace {
TTF_Font* AsFont(void* p) { return static_cast<TTF_Font*>(p); }
}  // namespace

// An atlas is opened here, beside the faces it opens, so that only code that opens one links
// SDL_ttf (see GlyphFaces.h).
Result<std::unique_ptr<FontAtlas>> FontAtlas::Open(const std::filesystem::path& file) {
    auto faces = TtfGlyphFaces::Open(file);
    if (!faces) return Result<std::unique_ptr<FontAtlas>>::Fail(faces.Error());
    return FontAtlas::FromFaces(std::move(faces.Value()));
}

TtfGlyphFaces::~TtfGlyphFaces() {
    // The fonts go first because they still read from the mapping that is released next. An object
    // that Open gave up on halfway has null members here, which the checks skip.
    for (Face* f : {&_plain, &_outlined})
        if (f->font) TTF_CloseFont(AsFont(f->font));
    if (_data) ::munmap(const_cast<std::uint8_t*>(_data), _dataSize);
    TTF_Quit();  // balanced with the TTF_Init of Open (SDL_ttf counts them)
}

Result<std::unique_ptr<TtfGlyphFaces>> TtfGlyphFaces::Open(const std::filesystem::path& file) {
    using R = Result<std::unique_ptr<TtfGlyphFaces>>;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return R::Fail(file.string() + ": font file not found");
    if (TTF_Init() != 0) return R::Fail(std::string("SDL_ttf could not start: ") + TTF_GetError());
    // Made before the remaining checks so that each later failure return destroys it, and its
    // destructor undoes the TTF_Init above.
    std::unique_ptr<TtfGlyphFaces> faces(new TtfGlyphFaces());
    const auto size = std::filesystem::file_size(file, ec);
    // A zero length cannot be mapped, and the upper bound keeps the size within the int that
    // FontFor casts it to.
    if (ec || size == 0 || size > kMaxFontBytes) return R::Fail(file.string() + ": cannot read the font file");
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return R::Fail(file.string() + ": cannot read the font file");
    void* mapped = ::mmap(nullptr, static_cast<std::size_t>(size), PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (mapped == MAP_FAILED) return R::Fail(file.string() + ": cannot read the font file");
    faces->_data = static_cast<const std::uint8_t*>(mapped);
    faces->_dataSize = static_cast<std::size_t>(size);
    // Size 32 is a trial: it proves that the bytes parse as a font, and leaves the plain face open
    // for later resizing.
    if (!faces->FontFor(32)) return R::Fail(file.string() + ": not a readable font (" + TTF_GetError() + ")");
    return faces;
}

void* TtfGlyphFaces::FontFor(int size, int outline) {
    Face& face = outline > 0 ? _outlined : _plain;
    if (!face.font) {
        SDL_RWops* rw = SDL_RWFromConstMem(_data, static_cast<int>(_dataSize));
        // The 1 makes SDL_ttf own the stream and free it, also when opening fails. A failed open
        // leaves the face null, so the next call tries again.
        face.font = rw ? TTF_OpenFontRW(rw, 1, size) : nullptr;
        if (!face.font) return nullptr;
        face.size = size;
    }
    // The size is recorded only after a successful change, so a failed one is retried. Asking for
    // 32, then 18, then 18 again resizes once.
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

bool TtfGlyphFaces::Provides(int size, char32_t cp) {
    void* f = FontFor(size);
    return f && TTF_GlyphIsProvided32(AsFont(f), static_cast<Uint32>(cp)) != 0;
}

bool TtfGlyphFaces::Advance(int size, char32_t cp, int& advance) {
    void* f = FontFor(size);
    int minx = 0, maxx = 0, miny = 0, maxy = 0;
    return f && TTF_GlyphMetrics32(AsFont(f), static_cast<Uint32>(cp), &minx, &maxx, &miny, &maxy, &advance) == 0;
}

int TtfGlyphFaces::Ascent(int size) {
    void* f = FontFor(size);
    return f ? TTF_FontAscent(AsFont(f)) : 0;
}

int TtfGlyphFaces::Descent(int size) {
    void* f = FontFor(size);
    return f ? TTF_FontDescent(AsFont(f)) : 0;
}

bool TtfGlyphFaces::Render(int size, int outline, char32_t cp, int& width, int& height, std::vector<std::uint8_t>& coverage) {
    void* f = FontFor(size, outline);
    if (!f) return false;
    SDL_Color white{255, 255, 255, 255};
    SDL_Surface* raw = TTF_RenderGlyph32_Blended(AsFont(f), static_cast<Uint32>(cp), white);
    if (!raw) return false;
    // Blended glyphs are white with the coverage in alpha (ARGB8888); other formats are
    // converted first.
    SDL_Surface* s = raw->format->format == SDL_PIXELFORMAT_ARGB8888 ? raw : SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    if (s != raw) SDL_FreeSurface(raw);
    if (!s) return false;
    width = s->w;
    height = s->h;
    coverage.assign(static_cast<std::size_t>(std::max(0, s->w)) * static_cast<std::size_t>(std::max(0, s->h)), 0);
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
        // Surface rows lie pitch bytes apart, which may exceed width * 4, while coverage is
        // packed: at width 5, x 3 of row 2 goes to index 13.
        const auto* src = static_cast<const std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch;
        for (int x = 0; x < s->w; ++x) {
            Uint32 argb = 0;
            // Copied out as a native 32-bit number, so the shift by 24 finds alpha whatever the
            // byte order.
            std::memcpy(&argb, src + static_cast<std::ptrdiff_t>(x) * 4, 4);
            coverage[static_cast<std::size_t>(y) * static_cast<std::size_t>(s->w) + static_cast<std::size_t>(x)] =
                static_cast<std::uint8_t>(argb >> 24);  // the coverage
        }
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return true;
}

}  // namespace engine
