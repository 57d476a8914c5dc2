#pragma once
// EncodePng: PNG bytes of 8-bit RGBA rows from the top, at stb_image_write's fixed compression,
// so the same pixels always give the same bytes (the generators' outputs are committed).

#include <cstdint>
#include <vector>

namespace tools {

std::vector<std::uint8_t> EncodePng(int width, int height, const std::vector<std::uint8_t>& rgba);

}  // namespace tools
