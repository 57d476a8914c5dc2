/*
 * Computes the colour and gloss of each ball at a point on its surface, purely from that point.
 * BallSurface picks one pattern function by ball index; the pattern sets its own gloss and returns
 * a colour, whose alpha is then forced to 1. Patterns share three tools: hashed noise for texture,
 * soft bands for lines, and nearest-direction cells for panels and facets. Hashes take fixed seeds
 * and no state changes between calls, so a point gives the same colour each time. Patterns expect
 * a unit direction, with y up and the front at -z.
 */
#include "tools/assets/skins/SkinPatterns.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace skins {

namespace {

constexpr float kPi = engine::math::kPi;

// Smoothstep: 0 up to e0, 1 from e1 on, with zero slope at both ends. A quarter of the way gives
// 0.0625 * 2.5, about 0.16. e0 must be below e1, since equal edges divide by zero.
float Smooth(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}
// 1 inside a band of half width `w` around 0, softened by `soft`.
float Band(float v, float w, float soft = 0.012f) { return 1 - Smooth(w - soft, w + soft, std::abs(v)); }

// Mixes the bits by xor-shifts and odd multipliers. Each step can be undone, so different inputs
// give different outputs, and unsigned overflow simply wraps. 0 maps to 0; Hash1 adds a constant,
// which keeps its n = 0 off that case.
std::uint32_t HashU(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

// Fixed pseudo-random value from -1 to 1 for a grid corner. The casts to unsigned make negative
// coordinates wrap in a defined way. Only 24 bits are kept, because a float holds integers of that
// size exactly.
float Lattice(int x, int y, int z) {
    const auto h = HashU(static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u ^
                         static_cast<std::uint32_t>(z) * 83492791u);
    return static_cast<float>(h & 0xffffffu) / static_cast<float>(0xffffff) * 2 - 1;
}

// A fixed direction from a seed (uniform enough on the sphere).
Vector3 SeedDir(std::uint32_t seed) {
    // Height u is even in -1..1 and the angle is even around the y axis, which together cover a
    // sphere evenly. Each seed takes two hash inputs of its own: seed 0 uses 1 and 2, seed 1 uses
    // 3 and 4.
    const float u = Hash1(seed * 2 + 1) * 2 - 1, t = Hash1(seed * 2 + 2) * 2 * kPi;
    // Rounding could leave 1 - u * u slightly negative, and the square root would then be NaN.
    const float r = std::sqrt(std::max(0.0f, 1 - u * u));
    return {r * std::cos(t), u, r * std::sin(t)};
}

// Angle around the y axis, which jumps from pi to -pi at negative x. Inside a sine it needs a
// whole-number factor, or the pattern shows a break along that line.
float Lon(Vector3 d) { return std::atan2(d.z, d.x); }
// The clamp keeps a d.y that rounding pushed past 1 from turning asin into NaN.
float Lat(Vector3 d) { return std::asin(std::clamp(d.y, -1.0f, 1.0f)); }

// Nearest and second nearest of a set of directions: index and the gap between the two dots.
struct Cells {
    int nearest = 0;
    float edge = 1;  // dot difference to the second: small near a border
    float dot = 0;
};
// One pass that keeps the two largest dot products; for unit vectors a larger dot means a smaller
// angle, so no acos is needed. Dots of 0.2, 0.9 and 0.5 give nearest 1 and edge 0.4. On a tie the
// earlier index wins and edge is 0.
template <std::size_t N> Cells NearestCell(Vector3 d, const std::array<Vector3, N>& c) {
    // Below the smallest dot of two unit vectors, -1, so the first direction always replaces it.
    float best = -2, second = -2;
    int bi = 0;
    for (std::size_t i = 0; i < N; ++i) {
        const float k = glm::dot(d, c[i]);
        if (k > best) {
            second = best;
            best = k;
            bi = static_cast<int>(i);
        } else if (k > second) second = k;
    }
    return {bi, best - second, best};
}

// The twelve vertices from the golden ratio, scaled to unit length. Neighbouring vertices then
// have a dot of about 0.447, which Football relies on to find the faces.
std::array<Vector3, 12> Icosahedron() {
    const float g = (1 + std::sqrt(5.0f)) / 2;
    std::array<Vector3, 12> v = {Vector3(-1, g, 0), {1, g, 0},  {-1, -g, 0}, {1, -g, 0}, {0, -1, g},  {0, 1, g},
                                 {0, -1, -g},       {0, 1, -g}, {g, 0, -1},  {g, 0, 1},  {-g, 0, -1}, {-g, 0, 1}};
    for (auto& p : v) p = glm::normalize(p);
    return v;
}

// The factor of 1000 gives each set its own block of seeds, so sets with different seeds don't
// overlap while N is at most 1000. Changing a seed redraws every facet or crater of that ball.
template <std::size_t N> std::array<Vector3, N> RandomDirs(std::uint32_t seed) {
    std::array<Vector3, N> v;
    for (std::size_t i = 0; i < N; ++i) v[i] = SeedDir(seed * 1000u + static_cast<std::uint32_t>(i));
    return v;
}

// ---- the twenty balls ----

Color ClassicWhite(Vector3 d, float& gloss) {
    gloss = 0.9f;
    const Color pearl = Mix(Hex(0xf4f6fb), Hex(0xffffff), 0.5f + 0.5f * Fbm3(d * 3.0f, 3));
    // A wide band minus a narrower one leaves two rings, one on each side of the equator. At y =
    // 0.13 this is 1 - 0 = 1, and at y = 0 it is 1 - 1 = 0.
    const float stripe = Band(d.y, 0.16f) - Band(d.y, 0.11f);
    return Mix(pearl, Hex(0x3d7be0), stripe);
}

Color Basketball(Vector3 d, float& gloss) {
    gloss = 0.25f;
    const float pebble = 0.5f + 0.5f * Noise3(d * 40.0f);
    Color c = Mix(Hex(0xe8641e), Hex(0xf28a3c), pebble * 0.6f + 0.2f * Fbm3(d * 4.0f, 2));
    float seam = std::max({Band(d.x, 0.022f), Band(d.y, 0.022f)});
    // The two curved seams: circles around the z axis on either side.
    seam = std::max(seam, Band(std::sqrt(d.x * d.x + d.y * d.y) - 0.62f, 0.022f));
    return Mix(c, Hex(0x2a1408), seam);
}

Color Football(Vector3 d, float& gloss) {
    gloss = 0.55f;
    // Must be initialised before centres, whose lambda reads it. Being static, it needs no
    // capture.
    static const auto ico = Icosahedron();
    // Face centres of the truncated icosahedron: 12 pentagons (vertices of the icosahedron) and
    // 20 hexagons (centres of its faces).
    static const auto centres = [] {
        std::array<Vector3, 32> c{};
        for (std::size_t i = 0; i < 12; ++i) c[i] = ico[i];
        std::size_t k = 12;
        for (std::size_t a = 0; a < 12; ++a)
            for (std::size_t b = a + 1; b < 12; ++b)
                for (std::size_t e = b + 1; e < 12; ++e) {
                    const float ab = glm::dot(ico[a], ico[b]), ae = glm::dot(ico[a], ico[e]), be = glm::dot(ico[b], ico[e]);
                    // Neighbours have a dot near 0.447 and the next vertices near -0.447, so 0.4
                    // accepts only triples that form a face. With a < b < e each of the 20 faces
                    // is found once and fills slots 12 to 31.
                    if (ab > 0.4f && ae > 0.4f && be > 0.4f && k < 32) c[k++] = glm::normalize(ico[a] + ico[b] + ico[e]);
                }
        return c;
    }();
    const Cells cell = NearestCell(d, centres);
    // The pentagons come first in centres, so an index below 12 means a dark panel. Reordering
    // that array would colour the wrong panels.
    const Color face = cell.nearest < 12 ? Hex(0x1b1d24) : Hex(0xf7f7f2);
    return Mix(face, Hex(0x8a8d96), Band(cell.edge, 0.012f, 0.006f));
}

Color Watermelon(Vector3 d, float& gloss) {
    gloss = 0.5f;
    const float lon = Lon(d), lat = Lat(d);
    // Bends the stripes below. Longitude enters with a factor of 3 and later 9, both whole, so the
    // nine stripes still meet at the back.
    const float wobble = 0.35f * std::sin(lat * 7.0f + lon * 3.0f) + 0.25f * Fbm3(d * 5.0f, 3);
    const float s = std::sin(lon * 9.0f + wobble * 2.2f);
    const float stripe = Smooth(0.05f, 0.35f, s + 0.15f * Fbm3(d * 14.0f, 2));
    Color c = Mix(Hex(0x9fd65a), Hex(0x1f6b2a), stripe);
    c = Mix(c, Hex(0x7a6a3a), Band(std::abs(d.y) - 1, 0.06f, 0.03f));  // the stalk ends
    return c;
}

Color Fireball(Vector3 d, float& gloss) {
    gloss = 0.1f;
    // Noise shifts the point at which more noise is sampled, which twists the pattern into
    // flame-like swirls. The 5.2 offset makes the y shift differ from the x shift.
    const Vector3 warp = d * 2.5f + Vector3(Fbm3(d * 3.0f, 3), Fbm3(d * 3.0f + Vector3(5.2f), 3), 0) * 1.2f;
    const float f = 0.5f + 0.5f * Fbm3(warp, 5);
    // The height term makes the top hotter. With f = 0.5, t is 0.55 at the equator, 0.8 at the top
    // and 0.3 at the bottom.
    const float t = std::clamp(f * 1.3f - 0.1f + 0.25f * d.y, 0.0f, 1.0f);
    // Three ramps laid over one another take t from dark red through red and orange to pale
    // yellow. Their ranges overlap or touch, so no flat step shows between colours.
    Color c = Mix(Hex(0x8a0f05), Hex(0xe2380c), Smooth(0.0f, 0.45f, t));
    c = Mix(c, Hex(0xffa21f), Smooth(0.4f, 0.75f, t));
    return Mix(c, Hex(0xfff3a0), Smooth(0.75f, 1.0f, t));
}

Color IceCrystal(Vector3 d, float& gloss) {
    gloss = 1;
    static const auto pts = RandomDirs<40>(6);
    const Cells cell = NearestCell(d, pts);
    // Hashing the cell index instead of the point gives a whole facet one shade.
    const float shade = Hash1(static_cast<std::uint32_t>(cell.nearest) + 600u);
    Color c = Mix(Hex(0x7fd3f5), Hex(0xe6fbff), shade);
    c = Mix(c, Hex(0x4aa7e0), 0.25f * (0.5f + 0.5f * Fbm3(d * 6.0f, 3)));
    return Mix(c, Hex(0xffffff), Band(cell.edge, 0.02f, 0.01f));
}

Color Earth(Vector3 d, float& gloss) {
    gloss = 0.45f;
    // The offset picks where in the noise the globe is cut out, so changing it draws different
    // continents.
    const float land = Fbm3(d * 1.6f + Vector3(3.1f, 0.7f, 1.9f), 6);
    const float h = land + 0.08f;
    Color c = Mix(Hex(0x1c4fa8), Hex(0x2f86d6), Smooth(-0.35f, 0.05f, h));
    // h exceeds 0.08 exactly where land is above 0. Elsewhere the sea colour stays, lighter as h
    // rises towards the coast.
    if (h > 0.08f) {
        const float dry = 0.5f + 0.5f * Fbm3(d * 4.0f + Vector3(9.0f), 3);
        c = Mix(Hex(0x3f9a3a), Hex(0xb89a5a), Smooth(0.45f, 0.85f, dry + 0.3f * (1 - std::abs(d.y))));
        // Over h from 0.08 to 0.13 a shallow-water tint blends into the land, which softens the
        // coastline.
        c = Mix(Mix(Hex(0x2f86d6), Hex(0x9fe0c0), 0.5f), c, Smooth(0.08f, 0.13f, h));
    }
    c = Mix(c, Hex(0xf4f8ff), Smooth(0.78f, 0.84f, std::abs(d.y) + 0.05f * Fbm3(d * 8.0f, 2)));
    // Clouds go on after land, sea and ice so that they cover all three, at 75 percent at most.
    const float cloud = Smooth(0.15f, 0.55f, Fbm3(d * 3.0f + Vector3(20.0f), 5));
    return Mix(c, Hex(0xffffff), cloud * 0.75f);
}

Color Panda(Vector3 d, float& gloss) {
    gloss = 0.3f;
    const Color white = Mix(Hex(0xf6f4ee), Hex(0xffffff), 0.5f + 0.5f * Noise3(d * 30.0f));
    const Color black = Hex(0x1d1d22);
    // Positive inside a round spot of angular radius r about c, zero on its rim. Comparing cosines
    // avoids an acos for each test.
    auto spot = [&](Vector3 c, float r) { return glm::dot(d, glm::normalize(c)) - std::cos(r); };
    float dark = 0;
    for (float sx : {-1.0f, 1.0f}) {
        dark = std::max(dark, Smooth(-0.01f, 0.01f, spot({0.62f * sx, 0.62f, -0.48f}, 0.32f)));  // ears
        // Eye patches: tilted ovals.
        const Vector3 e = glm::normalize(Vector3(0.34f * sx, 0.12f, -0.93f));
        // Tangent directions at the patch centre, so the oval can be measured across the surface.
        // e is not parallel to the y axis, which keeps the cross product from being zero.
        const Vector3 t = glm::normalize(glm::cross(e, Vector3(0, 1, 0)));
        const Vector3 b = glm::cross(t, e);
        const Vector3 q = d - e;
        const float u = glm::dot(q, glm::normalize(t * 0.8f + b * 0.6f * sx)), v = glm::dot(q, glm::normalize(b * 0.8f - t * 0.6f * sx));
        dark = std::max(dark, 1 - Smooth(0.9f, 1.1f, std::sqrt(u * u / 0.02f + v * v / 0.045f)));
    }
    // The lower half: a black band like arms and legs.
    dark = std::max(dark, Smooth(-0.02f, 0.02f, -d.y - 0.55f + 0.1f * std::sin(Lon(d) * 2)));
    // Dark areas were joined by max, so overlaps don't add up. They go on in one step before the
    // eyes, which must be painted over the patches.
    Color c = Mix(white, black, dark);
    for (float sx : {-1.0f, 1.0f}) {
        const Vector3 eye = glm::normalize(Vector3(0.3f * sx, 0.16f, -0.94f));
        const float k = glm::dot(d, eye);
        c = Mix(c, Hex(0xffffff), Smooth(-0.002f, 0.002f, k - std::cos(0.085f)));
        c = Mix(c, black, Smooth(-0.002f, 0.002f, glm::dot(d, glm::normalize(eye + Vector3(0.02f * sx, 0.02f, 0))) - std::cos(0.05f)));
    }
    c = Mix(c, black, Smooth(-0.003f, 0.003f, glm::dot(d, glm::normalize(Vector3(0, -0.12f, -1))) - std::cos(0.08f)));
    // The mouth: a small smile.
    const Vector3 m = glm::normalize(Vector3(0, -0.28f, -0.96f));
    const float mx = d.x, my = d.y - m.y;
    // The curve uses only x and y, so without the z test it would appear on the back too. The
    // limit on mx cuts the parabola to a short smile.
    if (d.z < -0.8f) c = Mix(c, black, Band(my - 1.8f * mx * mx, 0.012f, 0.006f) * (std::abs(mx) < 0.12f ? 1.0f : 0.0f));
    return c;
}

// Works on the two angles of the torus, ring and tube, instead of a direction. Sines of ring use
// the whole factors 7 and 17, so the icing's wavy edge closes after a full turn.
Color Doughnut(const SurfacePoint& s, float& gloss) {
    gloss = 0.35f;
    const float ring = s.ring, tube = s.tube;
    const float edge = -0.25f + 0.22f * std::sin(ring * 7.0f) + 0.1f * std::sin(ring * 17.0f + 1.3f);
    const float icing = Smooth(edge - 0.04f, edge + 0.04f, std::sin(tube));
    const Color dough = Mix(Hex(0xc8843f), Hex(0xe8b070), 0.5f + 0.5f * Noise3(Vector3(std::cos(ring), std::sin(ring), tube) * 6.0f));
    Color c = Mix(dough, Hex(0xff7fb3), icing);
    if (icing > 0.5f) {
        gloss = 0.7f;
        // Sprinkles: short bars in cells of the ring x tube grid.
        const float gu = ring / (2 * kPi) * 40, gv = tube / (2 * kPi) * 14;
        const int iu = static_cast<int>(std::floor(gu)), iv = static_cast<int>(std::floor(gv));
        // One number per grid cell. Adding 1000 keeps cell indexes that are negative from making
        // the sum negative before the cast. Neighbours along the tube are 7 apart, so the values h
        // to h + 4 used below are not shared between them.
        const auto h = static_cast<std::uint32_t>((iu + 1000) * 131 + (iv + 1000) * 7);
        const float fu = gu - static_cast<float>(iu) - 0.5f, fv = gv - static_cast<float>(iv) - 0.5f;
        const float ang = Hash1(h) * kPi;
        const Vector2 a(std::cos(ang), std::sin(ang));
        // Moves each bar by up to 0.15 of a cell from the centre. The 2.2 stretches the tube
        // direction before the angle is applied.
        const Vector2 p(fu + (Hash1(h + 1) - 0.5f) * 0.3f, (fv + (Hash1(h + 2) - 0.5f) * 0.3f) * 2.2f);
        const float along = glm::dot(p, a), across = glm::dot(p, Vector2(-a.y, a.x));
        const float bar = (1 - Smooth(0.2f, 0.28f, std::abs(along))) * (1 - Smooth(0.06f, 0.11f, std::abs(across)));
        static const Color kColors[] = {Hex(0xffffff), Hex(0xffe14a), Hex(0x49c6ff), Hex(0x7be05a), Hex(0xb060ff)};
        // About 60 percent of the cells get a sprinkle. The colour index comes from the integer
        // hash by remainder, so it stays within the five colours.
        if (Hash1(h + 3) < 0.6f) c = Mix(c, kColors[HashU(h + 4) % 5], bar);
    }
    return c;
}

Color Tennis(Vector3 d, float& gloss) {
    gloss = 0.05f;
    const float fuzz = 0.5f + 0.5f * Noise3(d * 60.0f);
    const Color c = Mix(Hex(0xc9e034), Hex(0xe2f25a), fuzz * 0.7f + 0.15f * Fbm3(d * 5.0f, 2));
    // The seam: a closed curve that swings between the hemispheres twice.
    const float lon = Lon(d), lat = Lat(d);
    // Zero on the seam itself. The cosine shrinks the swing to nothing at the poles, where
    // longitude has no fixed value.
    const float seam = lat - 0.62f * std::sin(2 * lon) * std::cos(lat) * 1.1f;
    return Mix(c, Hex(0xfbfbf2), Band(seam, 0.035f, 0.01f));
}

Color Moon(Vector3 d, float& gloss) {
    gloss = 0.05f;
    Color c = Mix(Hex(0x8e9098), Hex(0xd8d9dc), 0.5f + 0.5f * Fbm3(d * 2.2f + Vector3(1.7f), 5));
    static const auto craters = RandomDirs<22>(11);
    for (std::size_t i = 0; i < craters.size(); ++i) {
        // Angular radius between 0.08 and 0.26 radians, fixed for each crater by its index.
        const float r = 0.08f + 0.18f * Hash1(static_cast<std::uint32_t>(i) + 1100u);
        // Angle from the crater's centre in units of its own radius, so 1 is the rim for large and
        // small craters alike.
        const float a = std::acos(std::clamp(glm::dot(d, craters[i]), -1.0f, 1.0f)) / r;
        // The floor ends at 0.95 and the rim at 1 + 0.09 + 0.06 = 1.15, so nothing is painted past
        // this point.
        if (a > 1.3f) continue;
        c = Mix(c, Scale(c, 0.72f), 1 - Smooth(0.75f, 0.95f, a));                       // floor
        c = Mix(c, Mix(c, Hex(0xf2f2f0), 0.55f), Band(a - 1.0f, 0.09f, 0.06f) * 0.8f);  // rim
    }
    return c;
}

Color Gem(Vector3 d, float& gloss) {
    gloss = 1;
    static const auto facets = RandomDirs<28>(12);
    const Cells cell = NearestCell(d, facets);
    // The facet's own direction serves as its normal, so lighting is flat across a facet and
    // changes sharply at its border.
    const Vector3 n = facets[static_cast<std::size_t>(cell.nearest)];
    const float light = 0.5f + 0.5f * glm::dot(n, glm::normalize(Vector3(-0.5f, 0.8f, -0.6f)));
    Color c = Mix(Hex(0x5a0636), Hex(0xe0206a), light);
    c = Mix(c, Hex(0xff8cc0), Smooth(0.8f, 1.0f, light));
    return Mix(c, Hex(0xffe0ef), Band(cell.edge, 0.01f, 0.006f));
}

Color Orange(Vector3 d, float& gloss) {
    gloss = 0.4f;
    const float dimple = Noise3(d * 55.0f) * 0.5f + 0.5f;
    Color c = Mix(Hex(0xf07a10), Hex(0xffa534), dimple * 0.5f + 0.25f + 0.15f * Fbm3(d * 3.0f, 2));
    // A small stalk and leaf on top.
    c = Mix(c, Hex(0x5a4a20), Smooth(0.988f, 0.992f, d.y));
    const Vector3 leaf = glm::normalize(Vector3(0.25f, 0.95f, 0.1f));
    const Vector3 q = d - leaf;
    const float lu = q.x * 0.9f + q.z * 0.4f, lv = q.z * 0.9f - q.x * 0.4f;
    const float inLeaf = 1 - Smooth(0.9f, 1.1f, std::sqrt(lu * lu / 0.02f + lv * lv / 0.004f));
    c = Mix(c, Mix(Hex(0x2e8b2e), Hex(0x5cc04a), Band(lv, 0.004f, 0.004f) * 0.6f), inLeaf);
    return c;
}

Color Bowling(Vector3 d, float& gloss) {
    gloss = 1;
    const Vector3 w = d * 1.8f + Vector3(Fbm3(d * 2.0f, 4), Fbm3(d * 2.0f + Vector3(3.3f), 4), Fbm3(d * 2.0f + Vector3(7.1f), 4)) * 1.6f;
    const float swirl = 0.5f + 0.5f * std::sin(w.x * 4.0f + w.y * 2.0f);
    Color c = Mix(Hex(0x1b1460), Hex(0x4b2bb8), swirl);
    c = Mix(c, Hex(0x9a6cff), Smooth(0.85f, 1.0f, swirl) * 0.6f);
    static const Vector3 holes[3] = {glm::normalize(Vector3(-0.13f, 0.34f, -0.93f)), glm::normalize(Vector3(0.13f, 0.34f, -0.93f)),
                                     glm::normalize(Vector3(0.0f, 0.05f, -1.0f))};
    for (int i = 0; i < 3; ++i) {
        const float r = i < 2 ? 0.07f : 0.09f;
        const float a = std::acos(std::clamp(glm::dot(d, holes[i]), -1.0f, 1.0f));
        // Two discs for each hole: a dark one out to the radius, then a darker one inside about
        // 0.55 to 0.75 of it, which suggests depth.
        c = Mix(c, Hex(0x100a22), 1 - Smooth(r - 0.01f, r + 0.005f, a));
        c = Mix(c, Hex(0x0a0612), 1 - Smooth(r * 0.55f, r * 0.75f, a));
    }
    return c;
}

Color Skull(Vector3 d, float& gloss) {
    gloss = 0.3f;
    Color c = Mix(Hex(0xd9d0b8), Hex(0xf3ecd8), 0.5f + 0.5f * Fbm3(d * 5.0f, 4));
    const Color hole = Hex(0x2a2120);
    // The face below is drawn from x and y alone, so this test keeps it from being repeated on the
    // back.
    if (d.z < 0) {
        const float x = d.x, y = d.y;
        for (float sx : {-1.0f, 1.0f}) {
            const float ex = (x - 0.3f * sx) / 0.17f, ey = (y - 0.12f) / 0.19f;
            // Squared distance in an ellipse: 0 in the middle of the socket and 1 on its outline.
            const float e = ex * ex + ey * ey;
            c = Mix(c, hole, 1 - Smooth(0.85f, 1.05f, e));
            c = Mix(c, Hex(0xff5030), (1 - Smooth(0.0f, 0.12f, e)) * 0.9f);  // an ember in each eye
        }
        // Nose: an upside-down heart-ish triangle.
        const float ny = y + 0.12f;
        // The largest of the side and base distances, negative only inside all of them. The tip is
        // at y = -0.04 and the base at y = -0.20.
        const float nose = std::max(std::abs(x) * 1.7f + ny * 1.0f - 0.08f, -ny - 0.08f);
        c = Mix(c, hole, 1 - Smooth(-0.01f, 0.01f, nose));
        // Teeth: a row of gaps along a curve.
        const float ty = y + 0.36f + 0.5f * x * x;
        const float row = Band(ty, 0.075f, 0.01f) * (std::abs(x) < 0.34f ? 1.0f : 0.0f);
        // The sine crosses zero every pi / 45, about 0.07 in x, and each crossing gives one dark
        // gap.
        const float gaps = Band(std::sin(x * 45.0f), 0.25f, 0.15f);
        c = Mix(c, hole, row * 0.15f + Band(ty, 0.008f, 0.005f) * (std::abs(x) < 0.34f ? 1.0f : 0.0f) + row * gaps * 0.8f);
    }
    // Hairline cracks.
    const float crack = Band(Fbm3(d * 4.0f + Vector3(2.0f), 4), 0.008f, 0.006f) * Smooth(0.1f, 0.5f, d.y);
    // A narrow band around zero in the noise follows its contour lines, which look like thin
    // winding cracks. The height factor keeps them to the upper part.
    return Mix(c, Hex(0x6b5a48), crack * 0.8f);
}

Color Sun(Vector3 d, float& gloss) {
    gloss = 0;
    const float g = 0.5f + 0.5f * Fbm3(d * 7.0f, 4);
    const float spots = Smooth(0.55f, 0.75f, 0.5f + 0.5f * Fbm3(d * 2.5f + Vector3(4.0f), 3));
    Color c = Mix(Hex(0xffb21c), Hex(0xfff27a), g);
    return Mix(c, Hex(0xff7a10), spots * 0.6f);
}

Color Volleyball(Vector3 d, float& gloss) {
    gloss = 0.45f;
    const Vector3 a = glm::abs(d);
    // Finds the cube face that the direction points through, by its largest component. Patterns
    // are laid out on that face and so wrap around the ball.
    int axis = 0;
    if (a.y >= a.x && a.y >= a.z) axis = 1;
    else if (a.z >= a.x && a.z >= a.y) axis = 2;
    // Each cube face carries three strips; neighbouring faces turn them a quarter.
    const float major = axis == 0 ? a.x : (axis == 1 ? a.y : a.z);
    const float across = axis == 0 ? d.y : (axis == 1 ? d.z : d.x);
    // The largest component of a unit vector is at least 0.577, so this never divides by zero.
    const float t = across / major;  // -1..1 over the face
    // Maps t to strip 0, 1 or 2: -1 gives 0 and 0 gives 1.5, so 1. The upper limit of 2.999 keeps
    // t = 1 in strip 2 instead of reading past the colour array.
    const float strip = std::floor(std::clamp((t + 1) * 1.5f, 0.0f, 2.999f));
    static const Color kStrips[3] = {Hex(0x1f5fd6), Hex(0xffd21f), Hex(0xf7f7f5)};
    Color c = kStrips[static_cast<int>(strip)];
    if (axis == 1) c = kStrips[(static_cast<int>(strip) + 1) % 3];
    if (axis == 2) c = kStrips[(static_cast<int>(strip) + 2) % 3];
    // Distance to the nearer strip border at t = -1/3 or 1/3. Multiplying by major undoes the
    // division, so line width is in the same units as at the face edges.
    const float seamStrip = std::min(std::abs(t + 1.0f / 3), std::abs(t - 1.0f / 3)) * major;
    const float second = axis == 0 ? std::max(a.y, a.z) : (axis == 1 ? std::max(a.x, a.z) : std::max(a.x, a.y));
    // Zero where two components are equal, which is the edge between two faces.
    const float seamFace = major - second;
    return Mix(c, Hex(0x2b2b30), std::max(Band(seamStrip, 0.012f, 0.006f), Band(seamFace, 0.012f, 0.006f)) * 0.85f);
}

Color Rainbow(Vector3 d, float& gloss) {
    gloss = 0.8f;
    const float h = (Lat(d) / kPi + 0.5f) * 1.2f + 0.08f * std::sin(Lon(d) * 3.0f) + 0.04f * Fbm3(d * 4.0f, 2);
    const float band = h * 7;
    // Distance to the nearest whole number. The white lines therefore fall where floor(band) steps
    // to the next hue.
    const float edge = std::abs(band - std::round(band));
    return Mix(Hsv(std::floor(band) / 7.0f * 0.85f, 0.75f, 1.0f), Hex(0xffffff), Band(edge, 0.03f, 0.03f) * 0.5f);
}

Color Golden(Vector3 d, float& gloss) {
    gloss = 1;
    const float sheen = 0.5f + 0.5f * std::sin(d.y * 5.0f + Fbm3(d * 3.0f, 3) * 1.5f);
    Color c = Mix(Hex(0xb8860b), Hex(0xffd75a), sheen);
    c = Mix(c, Hex(0xfff4c2), Smooth(0.85f, 1.0f, sheen) * 0.7f);
    // A raised star on the front.
    const Vector3 f(0, 0, -1);
    // Only the front cap, where d.z is below -0.7, so the division by -d.z is well away from zero.
    // At the cap's border r is about 1, far outside the star, so the cut doesn't show.
    if (glm::dot(d, f) > 0.7f) {
        const Vector2 p(d.x / -d.z, d.y / -d.z);
        // x comes first, so the angle is measured from straight up and one spike points to the
        // top.
        const float r = glm::length(p), ang = std::atan2(p.x, p.y);
        // The outline's radius swings five times per turn, between 0.33 at the tips and 0.11 in
        // the notches.
        const float spike = 0.22f + 0.11f * std::cos(ang * 5);
        const float star = 1 - Smooth(spike - 0.02f, spike + 0.005f, r);
        c = Mix(c, Mix(Hex(0xfff0a0), Hex(0xe0a020), Smooth(-0.1f, 0.2f, p.y + p.x)), star);
    }
    return c;
}

}  // namespace

// Gives 0 to 1 with both ends possible, so a value scaled into an array index would need a limit.
// The product wraps as unsigned arithmetic.
float Hash1(std::uint32_t n) { return static_cast<float>(HashU(n * 2654435761u + 12345u) & 0xffffffu) / static_cast<float>(0xffffff); }

// Value noise: blends the fixed values of the eight grid corners around p, along x, then y, then
// z. The result stays within -1..1, and at whole coordinates it is the corner's own value.
float Noise3(Vector3 p) {
    // Floor, not truncation, so negative coordinates land in the right cell: -0.3 gives cell -1
    // and offset 0.7.
    const Vector3 f = glm::floor(p);
    const Vector3 t = p - f;
    // Smoothstep weights have zero slope at cell borders; plain linear weights would leave visible
    // creases there.
    const Vector3 s = t * t * (Vector3(3) - t * 2.0f);
    const int x = static_cast<int>(f.x), y = static_cast<int>(f.y), z = static_cast<int>(f.z);
    auto L = [&](int dx, int dy, int dz) { return Lattice(x + dx, y + dy, z + dz); };
    const float a = L(0, 0, 0) + (L(1, 0, 0) - L(0, 0, 0)) * s.x, b = L(0, 1, 0) + (L(1, 1, 0) - L(0, 1, 0)) * s.x;
    const float c = L(0, 0, 1) + (L(1, 0, 1) - L(0, 0, 1)) * s.x, e = L(0, 1, 1) + (L(1, 1, 1) - L(0, 1, 1)) * s.x;
    const float ab = a + (b - a) * s.y, ce = c + (e - c) * s.y;
    return ab + (ce - ab) * s.z;
}

// Sums noise at rising frequency and halving strength. Dividing by norm keeps the range
// independent of the octave count; three octaves add up to 0.875. The final 1.4 raises contrast,
// so results can go beyond -1..1.
float Fbm3(Vector3 p, int octaves) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += Noise3(p) * amp;
        norm += amp;
        // A factor slightly off 2 and a shift keep the grids of successive octaves from lining up
        // and showing a pattern.
        p = p * 2.03f + Vector3(17.1f, 3.7f, 9.2f);
        amp *= 0.5f;
    }
    return norm > 0 ? sum / norm * 1.4f : 0;
}

// The largest component chooses the face and its sign chooses between the opposite pair. On a tie
// x goes before y, and y before z.
Color CubeFaceColor(Vector3 n) {
    const Vector3 a = glm::abs(n);
    if (a.x >= a.y && a.x >= a.z) return n.x > 0 ? Hex(0xe8322b) : Hex(0xff8a1c);
    if (a.y >= a.z) return n.y > 0 ? Hex(0xffffff) : Hex(0xffd21f);
    return n.z > 0 ? Hex(0x1fb24a) : Hex(0x1f62e0);
}

float CubeSticker(Vector2 f) {
    // Splits the face into 3 by 3 cells, each measured from its centre. f = (0.5, 0.5) becomes
    // 1.5, then 0.5, then 0, the middle of the centre sticker. The half size of 0.4 leaves a gap
    // of 0.1 on each side of a cell.
    const Vector2 cell = glm::fract(f * 3.0f) - Vector2(0.5f);
    const float d = SdBox(cell, {0, 0}, {0.4f, 0.4f}, 0.12f);
    return 1 - Smooth(-0.02f, 0.02f, d);
}

// The index is zero-based and follows the order of BallSkins, so moving a ball there means moving
// its case here.
Color BallSurface(int index, const SurfacePoint& s, float* glossOut) {
    float gloss = 0.5f;
    const Vector3 d = s.dir;
    Color c;
    switch (index) {
        case 0: c = ClassicWhite(d, gloss); break;
        case 1: c = Basketball(d, gloss); break;
        case 2: c = Football(d, gloss); break;
        case 3: c = Watermelon(d, gloss); break;
        case 4: c = Fireball(d, gloss); break;
        case 5: c = IceCrystal(d, gloss); break;
        case 6: c = Earth(d, gloss); break;
        case 7: c = Panda(d, gloss); break;
        case 8: c = Doughnut(s, gloss); break;
        case 9: c = Tennis(d, gloss); break;
        case 10: c = Moon(d, gloss); break;
        case 11: c = Gem(d, gloss); break;
        case 12: c = Orange(d, gloss); break;
        case 13: c = Bowling(d, gloss); break;
        case 14: c = Skull(d, gloss); break;
        case 15: c = Sun(d, gloss); break;
        case 16: c = Volleyball(d, gloss); break;
        // The cube needs two inputs: the direction picks the face colour and the face coordinates
        // place the stickers, with near-black showing in the gaps.
        case 17:
            gloss = 0.6f;
            c = Mix(Hex(0x15151a), CubeFaceColor(d), CubeSticker(s.face));
            break;
        case 18: c = Rainbow(d, gloss); break;
        // Ball 19 and any index outside the table end up here, so a new ball without a case would
        // look golden.
        default: c = Golden(d, gloss); break;
    }
    // Callers that don't need gloss can pass null.
    if (glossOut) *glossOut = gloss;
    c.a = 1;
    return c;
}

}  // namespace skins
