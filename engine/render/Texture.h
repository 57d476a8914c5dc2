#pragma once
// Texture: RGBA8 pixels on the CPU (loaded from a PNG resource or made at run time), and
// RenderTexture: a texture a camera renders into (the shadow map, the skin preview).
//
// RGBA8 pixels run in rows from the top, as image files store them; Coverage8 (the glyph atlas)
// runs from the bottom. Either way texture coordinate v = 0 is the bottom of the picture.
//
// Textures are shared by pointer; the GL renderer uploads each one on first use and again when
// `Version()` changes, and forgets the GPU copy once the last owner lets go.
//
// A picture loaded with `TextureDecode::OnFirstUse` reads only its header at load (size, and
// whether stb_image takes it) and keeps the file's bytes; the pixels are decoded when first
// asked for, so a picture nobody draws (a headless engine draws none) never costs them. Once
// the renderer has its own copy it lets the decoded pixels go (ReleasePixels): they are decoded
// again should anyone ask. Should the data past a good header be broken, the pixels are the
// magenta 1 x 1 stand-in of a bad size.

#include "engine/core/Result.h"
#include "engine/math/Math.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class TextureWrap { Repeat, Clamp };
// RGBA8: four bytes a pixel. Coverage8: one byte a pixel, sampled as white with that alpha
// (the glyph atlas: a quarter of the memory and of the upload).
enum class TextureFormat { RGBA8, Coverage8 };
enum class TextureFilter { Linear, Point };
// When a loaded picture's pixels are decoded: at load, or when they are first asked for.
enum class TextureDecode { Now, OnFirstUse };

class Texture {
public:
    Texture(std::string name, int width, int height, std::vector<std::uint8_t> rgba);
    // A texture of `format`; `pixels` holds width * height pixels of it.
    Texture(std::string name, int width, int height, std::vector<std::uint8_t> pixels, TextureFormat format);

    // Decodes a PNG (or any format stb_image reads) from memory; `source` names it in errors.
    static Result<std::shared_ptr<Texture>> Decode(const std::vector<std::byte>& bytes, const std::string& source,
                                                   TextureDecode when = TextureDecode::Now);
    static Result<std::shared_ptr<Texture>> Load(const std::filesystem::path& file, TextureDecode when = TextureDecode::Now);
    // A 1 x 1 texture of one colour.
    static std::shared_ptr<Texture> Solid(const Color& c);

    const std::string& Name() const { return _name; }
    // Width and height in pixels (of the 1 x 1 stand-in once a deferred decode failed).
    int Width() const { return _width; }
    int Height() const { return _height; }
    TextureFormat Format() const { return _format; }
    static int BytesPerPixel(TextureFormat f) { return f == TextureFormat::RGBA8 ? 4 : 1; }
    const std::vector<std::uint8_t>& Pixels() const {
        if (_pixels.empty()) DecodeDeferred();
        return _pixels;
    }
    // The pixels to change: from now on they are the picture (the file's bytes are let go).
    std::vector<std::uint8_t>& MutablePixels() {
        if (_pixels.empty()) DecodeDeferred();
        std::vector<std::byte>().swap(_encoded);  // `= {}` would keep the capacity
        ++_version;
        return _pixels;
    }
    std::uint64_t Version() const { return _version; }
    // Whether the pixels are waiting in the file's bytes (loaded with OnFirstUse, not decoded
    // since, or released).
    bool PixelsDeferred() const { return _pixels.empty(); }
    // Lets the decoded pixels go when they can be decoded again from the file's bytes (the
    // renderer calls it once the GPU has its copy); otherwise does nothing.
    void ReleasePixels() {
        // Swapped with an empty one: assigning `{}` would clear them but keep their memory.
        if (!_encoded.empty()) std::vector<std::uint8_t>().swap(_pixels);
    }

    TextureWrap wrap = TextureWrap::Repeat;
    TextureFilter filter = TextureFilter::Linear;

private:
    struct Deferred {};
    Texture(Deferred, std::string name, int width, int height, std::vector<std::byte> encoded);
    void DecodeDeferred() const;

    std::string _name;
    // Mutable for the deferred decode only, which Pixels() runs when there are no pixels.
    mutable int _width, _height;
    TextureFormat _format = TextureFormat::RGBA8;
    mutable std::vector<std::uint8_t> _pixels;
    std::vector<std::byte> _encoded;  // the file's bytes, for pictures loaded with OnFirstUse
    std::uint64_t _version = 1;
};

enum class RenderTextureFormat {
    Default,  // RGBA, 8 bits per channel
    R8,       // one 8-bit channel (the shadow map when the device supports it)
};

struct RenderTextureDesc {
    int width = 256;
    int height = 256;
    int depthBits = 24;  // 0: no depth buffer
    RenderTextureFormat format = RenderTextureFormat::Default;
};

class RenderTexture {
public:
    explicit RenderTexture(const RenderTextureDesc& desc, std::string name = "RenderTexture")
        : _desc(desc), _name(std::move(name)) {}

    const RenderTextureDesc& Desc() const { return _desc; }
    int Width() const { return _desc.width; }
    int Height() const { return _desc.height; }
    const std::string& Name() const { return _name; }

    // Kept out of saving and of the unloading of unused resources (the shadow texture).
    bool dontSave = false;
    // Frames rendered into this texture so far (headless too: it counts the requests).
    std::uint64_t renderCount = 0;

private:
    RenderTextureDesc _desc;
    std::string _name;
};

}  // namespace engine
