#pragma once
// TtfGlyphFaces: GlyphFaces of a TrueType file on SDL2_ttf. The file is mapped into memory
// (FreeType reads glyphs without a seek and a read each, thousands of system calls for the first
// screen of text otherwise, and only the pages it touches are loaded); one face object serves the
// plain glyphs and one the outlined ones, resized as needed (opening a face per size costs
// milliseconds each at start-up).

#include "engine/core/Result.h"
#include "engine/render/GlyphFaces.h"

#include <cstddef>
#include <filesystem>
#include <memory>

namespace engine {

class TtfGlyphFaces final : public GlyphFaces {
public:
    // Fails with the file and the reason (not found, unreadable, not a font).
    static Result<std::unique_ptr<TtfGlyphFaces>> Open(const std::filesystem::path& file);
    ~TtfGlyphFaces() override;
    TtfGlyphFaces(const TtfGlyphFaces&) = delete;
    TtfGlyphFaces& operator=(const TtfGlyphFaces&) = delete;

    bool HasFace(int size, int outline) override { return FontFor(size, outline) != nullptr; }
    bool Provides(int size, char32_t cp) override;
    bool Advance(int size, char32_t cp, int& advance) override;
    int Ascent(int size) override;
    int Descent(int size) override;
    bool Render(int size, int outline, char32_t cp, int& width, int& height, std::vector<std::uint8_t>& coverage) override;

private:
    TtfGlyphFaces() = default;
    void* FontFor(int size, int outline = 0);  // TTF_Font*

    static constexpr std::uintmax_t kMaxFontBytes = 64u * 1024u * 1024u;
    const std::uint8_t* _data = nullptr;  // the font file, mapped; the faces read from it
    std::size_t _dataSize = 0;
    struct Face {
        void* font = nullptr;  // TTF_Font*
        int size = 0, outline = 0;
    };
    Face _plain, _outlined;
};

}  // namespace engine
