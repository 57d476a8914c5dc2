#include "tools/assets/effects/EffectSprites.h"

#include "tools/common/Png.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace effects {

namespace {

float Smooth(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Paints `shape` (coverage 0..1 of a point in -1..1 on both axes, y up) with 4 x 4 samples per
// pixel, so edges are smooth at any size.
Picture Paint(int size, const std::function<float(float, float)>& shape) {
    Picture p(size, size);
    constexpr int kSub = 4;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float sum = 0;
            for (int sy = 0; sy < kSub; ++sy)
                for (int sx = 0; sx < kSub; ++sx) {
                    const float u = (static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / kSub) / static_cast<float>(size) * 2 - 1;
                    const float v = 1 - (static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / kSub) / static_cast<float>(size) * 2;
                    sum += std::clamp(shape(u, v), 0.0f, 1.0f);
                }
            p.Cover(x, y, sum / (kSub * kSub));
        }
    return p;
}

// Smooth value noise on a lattice, from a small integer hash: the same everywhere, every run.
float Hash(int x, int y, std::uint32_t seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

float Noise(float x, float y, std::uint32_t seed) {
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(ix), fy = y - static_cast<float>(iy);
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float a = Hash(ix, iy, seed), b = Hash(ix + 1, iy, seed), c = Hash(ix, iy + 1, seed), d = Hash(ix + 1, iy + 1, seed);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

float Fbm(float x, float y, std::uint32_t seed) {
    float sum = 0, amp = 0.5f, f = 1;
    for (int o = 0; o < 4; ++o) {
        sum += amp * Noise(x * f, y * f, seed + static_cast<std::uint32_t>(o) * 17u);
        amp *= 0.5f;
        f *= 2.03f;
    }
    return sum / 0.9375f;
}

}  // namespace

void Picture::Cover(int x, int y, float coverage) {
    const auto i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    const auto a = static_cast<std::uint8_t>(std::lround(std::clamp(coverage, 0.0f, 1.0f) * 255));
    rgba[i] = rgba[i + 1] = rgba[i + 2] = 255;
    rgba[i + 3] = std::max(rgba[i + 3], a);
}

void Picture::Over(int x, int y, const std::uint8_t (&colour)[3], float coverage) {
    const auto i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    const float a = std::clamp(coverage, 0.0f, 1.0f);
    const float below = static_cast<float>(rgba[i + 3]) / 255 * (1 - a);
    const float out = a + below;
    for (int c = 0; c < 3; ++c)
        rgba[i + static_cast<std::size_t>(c)] = out > 0 ? static_cast<std::uint8_t>(std::lround(
                                                              (static_cast<float>(colour[c]) * a + static_cast<float>(rgba[i + static_cast<std::size_t>(c)]) * below) / out))
                                                        : 0;
    rgba[i + 3] = static_cast<std::uint8_t>(std::lround(out * 255));
}

float Picture::AlphaAt(int x, int y) const {
    return static_cast<float>(rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4 + 3]) / 255;
}

std::vector<Sprite> MakeEffectSprites() {
    std::vector<Sprite> out;
    auto add = [&](std::string path, Picture p) { out.push_back({std::move(path), std::move(p)}); };

    // dot: the soft round particle, bright middle fading to nothing at the rim.
    add("Image/Effect/dot.png", Paint(64, [](float x, float y) {
            const float r2 = std::min(1.0f, x * x + y * y);
            return (1 - r2) * (1 - r2);
        }));
    // glow: a wide, faint halo for flashes and pickup auras.
    add("Image/Effect/glow.png", Paint(128, [](float x, float y) {
            const float r = std::sqrt(x * x + y * y);
            return std::exp(-r * r * 5.5f) * (1 - Smooth(0.85f, 1.0f, r));
        }));
    // star: four sharp rays around a soft core (sparkles).
    add("Image/Effect/star.png", Paint(128, [](float x, float y) {
            const float r = std::sqrt(x * x + y * y);
            const float ax = std::abs(x), ay = std::abs(y);
            const float rays = std::exp(-ax * 26.0f) * (1 - Smooth(0.55f, 1.0f, ay)) + std::exp(-ay * 26.0f) * (1 - Smooth(0.55f, 1.0f, ax));
            const float core = std::exp(-r * r * 28.0f);
            return (rays + core) * (1 - Smooth(0.9f, 1.0f, r));
        }));
    // glint: a thin cross with a faint diagonal pair, the flash on a gem's facet.
    add("Image/Effect/glint.png", Paint(128, [](float x, float y) {
            const float r = std::sqrt(x * x + y * y);
            const float ax = std::abs(x), ay = std::abs(y);
            const float d1 = std::abs(x - y) * 0.7071f, d2 = std::abs(x + y) * 0.7071f;
            const float fade = 1 - Smooth(0.2f, 1.0f, r);
            const float cross = (std::exp(-ax * 60.0f) + std::exp(-ay * 60.0f)) * fade;
            const float diag = 0.45f * (std::exp(-d1 * 70.0f) + std::exp(-d2 * 70.0f)) * (1 - Smooth(0.1f, 0.6f, r));
            return cross + diag + std::exp(-r * r * 60.0f);
        }));
    // spark: a bright streak along x with a hot middle (turned at random by the particle).
    add("Image/Effect/spark.png", Paint(64, [](float x, float y) {
            const float along = 1 - Smooth(0.3f, 1.0f, std::abs(x));
            return along * std::exp(-y * y * 90.0f) * (0.6f + 0.4f * std::exp(-x * x * 6.0f));
        }));
    // ring: a thin soft ring (shockwaves, the pickup halo).
    add("Image/Effect/ring.png", Paint(128, [](float x, float y) {
            const float r = std::sqrt(x * x + y * y);
            const float d = (r - 0.82f) / 0.07f;
            return std::exp(-d * d) + 0.25f * std::exp(-((r - 0.82f) / 0.2f) * ((r - 0.82f) / 0.2f)) * (r < 0.82f ? 1.0f : 0.0f);
        }));
    // smoke: a lumpy puff with a soft edge.
    add("Image/Effect/smoke.png", Paint(128, [](float x, float y) {
            const float r = std::sqrt(x * x + y * y);
            const float n = Fbm(x * 2.2f + 5, y * 2.2f + 9, 7u);
            const float edge = 1 - Smooth(0.35f + 0.35f * n, 0.75f + 0.25f * n, r);
            return edge * (0.55f + 0.45f * n);
        }));
    // chip: a small rounded square with a lighter face, the debris of a burst.
    add("Image/Effect/chip.png", Paint(32, [](float x, float y) {
            const float k = 0.72f, round = 0.18f;
            const float qx = std::max(std::abs(x) - k + round, 0.0f), qy = std::max(std::abs(y) - k + round, 0.0f);
            const float d = std::sqrt(qx * qx + qy * qy) - round;
            return 1 - Smooth(-0.06f, 0.04f, d);
        }));
    // flame: a rising teardrop of fire for the bomb's fireball.
    add("Image/Effect/flame.png", Paint(128, [](float x, float y) {
            const float n = Fbm(x * 3.0f + 2, y * 3.0f - 4, 23u);
            const float w = 0.55f + 0.3f * (y + 1) * 0.5f;  // wider at the top
            const float r = std::sqrt((x / w) * (x / w) + y * y);
            return (1 - Smooth(0.45f + 0.3f * n, 0.95f, r)) * (0.7f + 0.3f * n);
        }));
    // cursor: the aim circle on the floor: a crisp ring, a thin inner ring and a faint fill.
    add("Image/Effect/cursor.png", Paint(256, [](float x, float y) {
            const float r = std::sqrt(x * x + y * y);
            const float ring = 1 - Smooth(0.028f, 0.045f, std::abs(r - 0.9f));
            const float inner = 0.55f * (1 - Smooth(0.008f, 0.02f, std::abs(r - 0.76f)));
            const float fill = 0.16f * (1 - Smooth(0.86f, 0.9f, r)) * (0.4f + 0.6f * r);
            return std::max({ring, inner, fill});
        }));

    // startPoint: where the finger went down: a white ring around a white dot, each rimmed in
    // dark slate so that it reads on the pale floor as well as on a dark block. Not a tint
    // mask like the others: the marker is drawn in these colours.
    {
        const std::uint8_t slate[3] = {38, 48, 78}, white[3] = {255, 255, 255};
        const auto shape = [](float grow) {
            return [grow](float x, float y) {
                const float r = std::sqrt(x * x + y * y);
                const float ring = 1 - Smooth(0.07f + grow, 0.1f + grow, std::abs(r - 0.74f));
                const float dot = 1 - Smooth(0.2f + grow, 0.25f + grow, r);
                return std::max(ring, dot);
            };
        };
        const Picture rim = Paint(128, shape(0.08f)), core = Paint(128, shape(0));
        Picture marker(128, 128);
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) {
                marker.Over(x, y, slate, rim.AlphaAt(x, y) * 0.9f);
                marker.Over(x, y, white, core.AlphaAt(x, y));
            }
        add("Image/startPoint.png", std::move(marker));
    }
    return out;
}

std::string EncodePng(const Picture& picture) {
    const auto bytes = tools::EncodePng(picture.width, picture.height, picture.rgba);
    return {bytes.begin(), bytes.end()};
}

}  // namespace effects
