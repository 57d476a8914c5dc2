#pragma once
// EffectSprites: the particle pictures (assets/Image/Effect/*.png) and the touch-down marker
// (assets/Image/startPoint.png), painted in code. Each is white with its shape in the alpha (a
// particle tints it with its own colour), except where a sprite says otherwise. Same bytes on
// every run: the painting uses no clock and no global random.

#include <cstdint>
#include <string>
#include <vector>

namespace effects {

// An RGBA8 picture, rows from the top.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;

    Picture(int w, int h) : width(w), height(h), rgba(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0) {}
    // Puts white of this coverage over the pixel: alpha takes the larger of the two.
    void Cover(int x, int y, float coverage);
    // Lays `colour` of this coverage over the pixel (straight alpha, "over").
    void Over(int x, int y, const std::uint8_t (&colour)[3], float coverage);
    float AlphaAt(int x, int y) const;
};

struct Sprite {
    std::string path;  // relative to the assets folder, ".png" included
    Picture picture;
};

// Every sprite the effects use, in a fixed order.
std::vector<Sprite> MakeEffectSprites();

// PNG bytes of a picture (fixed compression: the same bytes every run).
std::string EncodePng(const Picture& picture);

}  // namespace effects
