/*
 * Builds textures from raw pixels, encoded image bytes, files or a single colour. Load reads a
 * file and passes its bytes to Decode, which either unpacks them at once or checks only the header
 * and keeps the bytes for DecodeDeferred to unpack later. An empty `_pixels` is the mark of a
 * waiting decode, so every path that finishes a texture must leave at least one pixel in it.
 */
#include "engine/render/Texture.h"

#include "engine/core/InputFile.h"

#include <stb_image.h>

#include <algorithm>
#include <limits>
#include <string>

namespace engine {

Texture::Texture(std::string name, int width, int height, std::vector<std::uint8_t> rgba)
    : Texture(std::move(name), width, height, std::move(rgba), TextureFormat::RGBA8) {}

Texture::Texture(std::string name, int width, int height, std::vector<std::uint8_t> pixels, TextureFormat format)
    : _name(std::move(name)), _width(width), _height(height), _format(format), _pixels(std::move(pixels)) {
    // Never trust a size that does not match the pixels: a short buffer would be read past.
    const auto need = static_cast<std::size_t>(std::max(width, 0)) * static_cast<std::size_t>(std::max(height, 0)) *
                      static_cast<std::size_t>(BytesPerPixel(format));
    // A 2 x 3 RGBA8 picture needs exactly 24 bytes; any other count gives the magenta pixel. The
    // sides are tested too, because 0 x 0 with no pixels would match on count and then pass for a
    // deferred texture.
    if (width <= 0 || height <= 0 || _pixels.size() != need) {
        _width = _height = 1;
        _format = TextureFormat::RGBA8;
        _pixels = {255, 0, 255, 255};
    }
}

namespace {

// The message in SizeError spells this limit out in words, so the two must change together.
constexpr int kMaxSide = 8192;

std::string SizeError(const std::string& source, int w, int h) {
    return source + ": image size " + std::to_string(w) + "x" + std::to_string(h) + " is outside 1..8192 pixels per side";
}

}  // namespace

// Leaves `_pixels` empty so that the first Pixels() call decodes; `_format` keeps its RGBA8
// default, which is what that decode produces.
Texture::Texture(Deferred, std::string name, int width, int height, std::vector<std::byte> encoded)
    : _name(std::move(name)), _width(width), _height(height), _encoded(std::move(encoded)) {}

Result<std::shared_ptr<Texture>> Texture::Decode(const std::vector<std::byte>& bytes, const std::string& source,
                                                 TextureDecode when) {
    using R = Result<std::shared_ptr<Texture>>;
    if (bytes.empty()) return R::Fail(source + ": empty image file");
    // stb_image takes the length as an int, so a larger size could not be passed on intact.
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return R::Fail(source + ": image file too large");
    const auto* raw = reinterpret_cast<const unsigned char*>(bytes.data());
    const int length = static_cast<int>(bytes.size());
    int w = 0, h = 0, channels = 0;
    if (when == TextureDecode::OnFirstUse) {
        // The header alone: what the decoder would say of the format and the size.
        if (!stbi_info_from_memory(raw, length, &w, &h, &channels))
            return R::Fail(source + ": not a readable image (" + stbi_failure_reason() + ")");
        if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) return R::Fail(SizeError(source, w, h));
        // Uses `new` because this constructor is private and make_shared could not reach it.
        return std::shared_ptr<Texture>(new Texture(Deferred{}, source, w, h, bytes));
    }
    // The final 4 asks for RGBA whatever the file holds; `channels` only reports the file's own
    // count.
    unsigned char* data = stbi_load_from_memory(raw, length, &w, &h, &channels, 4);
    if (!data) return R::Fail(source + ": not a readable image (" + stbi_failure_reason() + ")");
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) {
        stbi_image_free(data);
        return R::Fail(SizeError(source, w, h));
    }
    std::vector<std::uint8_t> px(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4u);
    stbi_image_free(data);
    return std::make_shared<Texture>(source, w, h, std::move(px));
}

// Const because Pixels() is; it can write the size and the pixels only since they are mutable.
void Texture::DecodeDeferred() const {
    int w = 0, h = 0, channels = 0;
    unsigned char* data = _encoded.empty() ? nullptr
                                           : stbi_load_from_memory(reinterpret_cast<const unsigned char*>(_encoded.data()),
                                                                   static_cast<int>(_encoded.size()), &w, &h, &channels, 4);
    // The decoded size must equal the one the header gave, since callers may already have used
    // Width() and Height().
    if (data && w == _width && h == _height) {
        _pixels.assign(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4u);
    } else {
        _width = _height = 1;
        _pixels = {255, 0, 255, 255};
    }
    // Outside the branches, because a decode refused for its size still has a buffer to free.
    if (data) stbi_image_free(data);
}

Result<std::shared_ptr<Texture>> Texture::Load(const std::filesystem::path& file, TextureDecode when) {
    auto raw = ReadInputFile(file);
    if (!raw) return Result<std::shared_ptr<Texture>>::Fail(raw.Error());
    std::vector<std::byte> bytes(raw.Value().size());
    std::transform(raw.Value().begin(), raw.Value().end(), bytes.begin(), [](char c) { return static_cast<std::byte>(c); });
    // The file's path becomes the texture's name as well as the prefix of its error messages.
    return Decode(bytes, file.string(), when);
}

std::shared_ptr<Texture> Texture::Solid(const Color& c) {
    // Adding 0.5 rounds to nearest instead of down: 0.5 becomes 127.5 + 0.5 = 128, and 1 becomes
    // 255.5, cut to 255.
    auto to8 = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return std::make_shared<Texture>("Solid", 1, 1, std::vector<std::uint8_t>{to8(c.r), to8(c.g), to8(c.b), to8(c.a)});
}

}  // namespace engine
