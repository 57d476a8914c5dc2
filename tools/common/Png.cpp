/*
 * Encodes RGBA pixels into a PNG held in memory, gathering the encoder's output through a
 * callback.
 */
#include "tools/common/Png.h"

#include <stb_image_write.h>

namespace tools {

namespace {
void Append(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* b = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), b, b + size);
}
}  // namespace

std::vector<std::uint8_t> EncodePng(int width, int height, const std::vector<std::uint8_t>& rgba) {
    std::vector<std::uint8_t> out;
    // Bad dimensions or too few bytes give an empty answer. The product is taken in size_t, since
    // int could overflow.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) return out;
    stbi_write_png_to_func(Append, &out, width, height, 4, rgba.data(), width * 4);
    return out;
}

}  // namespace tools
