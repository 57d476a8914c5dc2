#include "tools/assets/ui/UiSprites.h"

#include "tools/assets/skins/SkinsGenerator.h"
#include "tools/common/Png.h"

#include <algorithm>
#include <cmath>

namespace ui_sprites {

namespace {

using skins::Canvas;
using skins::Color;
using skins::Hex;
using skins::Mix;
using skins::SdBox;
using skins::SdCircle;
using skins::SdEllipse;
using skins::SdPolygon;
using skins::SdSegment;
using skins::SdStroke;
using skins::StarPoints;
using skins::Vector2;
using Sdf = Canvas::Sdf;

constexpr std::uint32_t kInk = 0x1c1830;  // the outline colour of every generated icon
constexpr float kPi = engine::math::kPi;

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// As y points down, positive degrees turn clockwise on screen: (0, -40), straight up, turned by 90
// becomes (40, 0), to the right.
Vector2 Rotate(Vector2 v, float degrees) {
    const float a = degrees * engine::math::kDeg2Rad;
    return {v.x * std::cos(a) - v.y * std::sin(a), v.x * std::sin(a) + v.y * std::cos(a)};
}

// An ellipse turned by `degrees` about its centre.
float SdTurnedEllipse(Vector2 p, Vector2 c, Vector2 radii, float degrees) {
    // Turns the point back instead of the ellipse forward; rotation keeps distances, so the
    // upright formula still holds.
    return SdEllipse(c + Rotate(p - c, -degrees), c, radii);
}

float SdTurnedBox(Vector2 p, Vector2 c, Vector2 half, float degrees, float radius = 0) {
    return SdBox(c + Rotate(p - c, -degrees), c, half, radius);
}

// A small integer hash in 0..1: the confetti's scatter, the same on every run.
float Hash(std::uint32_t n) {
    n = (n ^ 61u) ^ (n >> 16);
    n *= 9u;
    n ^= n >> 4;
    n *= 0x27d4eb2du;
    n ^= n >> 15;
    // 24 bits fit a float exactly, so the quotient reaches 1 but does not pass it.
    return static_cast<float>(n & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

// Gives steps + 1 points, both ends included: 0 to 90 degrees in 3 steps gives 0, 30, 60 and 90.
// Angle 0 points right and 90 down. steps must not be 0.
std::vector<Vector2> Arc(Vector2 c, float r, float fromDeg, float toDeg, int steps) {
    std::vector<Vector2> v;
    for (int i = 0; i <= steps; ++i) {
        const float a = (fromDeg + (toDeg - fromDeg) * static_cast<float>(i) / static_cast<float>(steps)) * engine::math::kDeg2Rad;
        v.push_back(c + Vector2(std::cos(a), std::sin(a)) * r);
    }
    return v;
}

// A button glyph: a soft shadow below, a dark rim, white inside.
void Glyph(Canvas& c, const Sdf& shape) {
    // Sampling 4 px higher moves the shape 4 px down.
    c.Glow([&](Vector2 p) { return shape(p - Vector2(0, 4)); }, 7, Hex(kInk, 0.4f));
    // The rim is the whole shape grown by 2.5 px; the white on top leaves just the edge showing.
    c.Fill([&](Vector2 p) { return shape(p) - 2.5f; }, Hex(kInk, 0.6f));
    c.Fill(shape, Hex(0xffffff));
}

// A picture's silhouette: a soft shadow below and the ink outline, ready for its colours.
void Silhouette(Canvas& c, const Sdf& shape, float outline = 5) {
    c.Glow([&](Vector2 p) { return shape(p - Vector2(0, 4)); }, 6, Hex(kInk, 0.3f));
    // Fills the inside with ink as well, so the caller has to paint the shape again on top. The
    // outline lies outside the shape, which therefore needs some room to the canvas edge.
    c.Fill([&](Vector2 p) { return shape(p) - outline; }, Hex(kInk));
}

// A four-pointed sparkle.
void Sparkle(Canvas& c, Vector2 at, float size, const Color& color) {
    c.Fill([&](Vector2 p) { return SdPolygon(p, StarPoints(at, size, size * 0.22f, 4)); }, color);
}

Color VerticalGradient(Vector2 p, float top, float bottom, const Color& a, const Color& b) {
    // Above top and below bottom the end colours hold. top and bottom must differ, as their
    // distance is the divisor.
    return Mix(a, b, Clamp01((p.y - top) / (bottom - top)));
}

// ---- Button glyphs -------------------------------------------------------------------------

Canvas IconLine() {
    Canvas c(128, 128);
    // The ball at the start, then the predicted path as dots rising away from it.
    const Vector2 ball(30, 96), p1(52, 14), p2(112, 38);
    std::vector<Vector2> dots;
    std::vector<float> radii;
    for (int i = 0; i < 6; ++i) {
        // Points on a quadratic curve from the ball through the pull of p1 to p2. Starting at 0.3
        // puts the first dot near (47, 56), clear of the ball; the sixth has t = 1 and sits on p2.
        // The radii shrink from 8 to 4.5.
        const float t = 0.3f + 0.14f * static_cast<float>(i);
        const float u = 1 - t;
        dots.push_back(ball * (u * u) + p1 * (2 * u * t) + p2 * (t * t));
        radii.push_back(8.0f - 0.7f * static_cast<float>(i));
    }
    // Joining ball and dots into one distance gives them a common shadow and rim.
    Glyph(c, [&](Vector2 p) {
        float d = SdCircle(p, ball, 14);
        for (std::size_t i = 0; i < dots.size(); ++i) d = std::min(d, SdCircle(p, dots[i], radii[i]));
        return d;
    });
    return c;
}

Canvas IconReset() {
    Canvas c(128, 128);
    const Vector2 mid(64, 64);
    // The arc runs clockwise over 270 degrees, from upper right round the bottom to upper left,
    // and leaves the gap at the top.
    constexpr float r = 35, from = -45, to = 225;
    const auto arc = Arc(mid, r, from, to, 48);
    const float a = to * engine::math::kDeg2Rad;
    const Vector2 end = mid + Vector2(std::cos(a), std::sin(a)) * r;
    // `along` is the direction of travel at the arc's end and `out` points away from the middle.
    // The arrow's tip lies 20 px ahead in the gap, its base 5 px behind and 21 px to either side.
    const Vector2 along(-std::sin(a), std::cos(a)), out(std::cos(a), std::sin(a));
    const std::vector<Vector2> head = {end + along * 20.0f, end + out * 21.0f - along * 5.0f, end - out * 21.0f - along * 5.0f};
    Glyph(c, [&](Vector2 p) { return std::min(SdStroke(p, arc, 10), SdPolygon(p, head) - 2); });
    return c;
}

Canvas IconSetting() {
    Canvas c(128, 128);
    const Vector2 mid(64, 62);
    Glyph(c, [&](Vector2 p) {
        float d = SdCircle(p, mid, 34);
        for (int k = 0; k < 8; ++k) {
            const float deg = 45.0f * static_cast<float>(k);
            const Vector2 at = mid + Rotate({0, -40}, deg);
            // The tooth turns by the same angle as its position, so it keeps pointing outwards. It
            // reaches from 31 to 49 px, which sinks it 3 px into the disc of radius 34.
            d = std::min(d, SdTurnedBox(p, at, {8.5f, 9}, deg, 3));
        }
        // Cut after the joins, because a later join with the disc would fill the hole again.
        return std::max(d, -SdCircle(p, mid, 14));
    });
    return c;
}

Canvas IconSkill() {
    Canvas c(128, 128);
    const std::vector<Vector2> bolt = {{68, 12}, {92, 12}, {73, 49}, {96, 49}, {52, 110}, {60, 71}, {34, 71}};
    // The points go round the outline in order; growing the polygon by 2 px rounds its corners.
    Glyph(c, [&](Vector2 p) { return SdPolygon(p, bolt) - 2; });
    return c;
}

Canvas IconSkin() {
    Canvas c(128, 128);
    const Vector2 ball(58, 68);
    Glyph(c, [&](Vector2 p) {
        float d = SdCircle(p, ball, 40);
        // The two seams of the ball's cover, cut through.
        d = std::max(d, -(std::abs(SdCircle(p, ball + Vector2(-50, 0), 44)) - 3.5f));
        // abs(distance) - 3.5 turns a circle's edge into a ring 7 px wide. With centres 50 px to
        // the sides and a radius of 44, the seams pass 6 px left and right of the ball's middle.
        d = std::max(d, -(std::abs(SdCircle(p, ball + Vector2(50, 0), 44)) - 3.5f));
        // A sparkle: the new look.
        d = std::min(d, SdPolygon(p, StarPoints({102, 26}, 17, 4.5f, 4)) - 1);
        // Star and dot join after the cuts: the right seam's circle runs through the star's centre
        // and would slice it.
        return std::min(d, SdCircle(p, {112, 52}, 4.5f));
    });
    return c;
}

Canvas IconVibrate() {
    Canvas c(128, 128);
    const Vector2 mid(64, 62);
    Glyph(c, [&](Vector2 p) {
        const float body = SdBox(p, mid, {21, 36}, 8);
        const float screen = SdBox(p, mid - Vector2(0, 3), {13, 24}, 2);
        float d = std::min(std::max(body, -screen), SdCircle(p, mid + Vector2(0, 29), 3.5f));
        for (const float side : {-1.0f, 1.0f})
            for (const float r : {35.0f, 46.0f}) {
                // 180 degrees points left and 0 right, so each side gets two arcs of 48 degrees,
                // 35 and 46 px from the middle, outside the body that ends at 21 px.
                const float centre = side < 0 ? 180.0f : 0.0f;
                d = std::min(d, SdStroke(p, Arc(mid, r, centre - 24, centre + 24, 12), 4));
            }
        return d;
    });
    return c;
}

Canvas IconVideo() {
    // Drawn 80 x 70 and 60 x 50: a little wider than high.
    Canvas c(128, 112);
    const std::vector<Vector2> lens = {{92, 48}, {110, 35}, {110, 77}, {92, 64}};
    const std::vector<Vector2> play = {{42, 42}, {42, 70}, {66, 56}};
    Glyph(c, [&](Vector2 p) {
        const float body = std::min(SdBox(p, {52, 56}, {36, 28}, 11), SdPolygon(p, lens) - 3);
        // Cutting the triangle last leaves a real hole, where the glyph's rim and shadow show
        // through.
        return std::max(body, -(SdPolygon(p, play) - 2));
    });
    return c;
}

// The progress bar's dot for a level not yet passed; the bar tints it.
Canvas PointNotPassed() {
    Canvas c(128, 128);
    const Vector2 mid(64, 62);
    c.Glow([&](Vector2 p) { return SdCircle(p, mid + Vector2(0, 4), 48); }, 7, Hex(kInk, 0.35f));
    c.Fill([&](Vector2 p) { return SdCircle(p, mid, 50); }, Hex(kInk, 0.55f));
    // The dot runs from light to dark going down and the socket from dark to light, which makes
    // one look raised and the other sunken. The radius of 47 over 50 leaves a 3 px rim.
    c.Fill([&](Vector2 p) { return SdCircle(p, mid, 47); }, [&](Vector2 p) { return VerticalGradient(p, 15, 110, Hex(0xffffff), Hex(0xdfe3ea)); });
    // An empty socket in the middle: nothing has filled it yet.
    c.Fill([&](Vector2 p) { return SdCircle(p, mid, 25); }, [&](Vector2 p) { return VerticalGradient(p, 37, 87, Hex(0xb9c0cc), Hex(0xe8ebf0)); });
    c.Outline([&](Vector2 p) { return SdCircle(p, mid, 25); }, 2, Hex(kInk, 0.35f));
    c.Fill([&](Vector2 p) { return SdEllipse(p, mid + Vector2(-14, -30), {16, 7}); }, Hex(0xffffff, 0.8f));
    return c;
}

// ---- Pictures ------------------------------------------------------------------------------

// Draws `src` over `dst` with its top left corner at (x, y).
void Stamp(Canvas& dst, const Canvas& src, int x, int y) {
    for (int py = 0; py < src.Height(); ++py)
        for (int px = 0; px < src.Width(); ++px) {
            const Color col = src.At(px, py);
            if (col.a > 0) dst.Blend(x + px, y + py, col, 1);
        }
}

// The progress bar's dot for a level passed: Point_NotPassed's disc with its socket filled by a
// bright core and a check mark. Drawn untinted.
Canvas PointPassed() {
    Canvas c(128, 128);
    const Vector2 mid(64, 62);
    c.Glow([&](Vector2 p) { return SdCircle(p, mid + Vector2(0, 4), 48); }, 7, Hex(kInk, 0.35f));
    c.Fill([&](Vector2 p) { return SdCircle(p, mid, 50); }, Hex(kInk, 0.55f));
    c.Fill([&](Vector2 p) { return SdCircle(p, mid, 47); }, [&](Vector2 p) { return VerticalGradient(p, 15, 110, Hex(0xffffff), Hex(0xdfe3ea)); });
    // The core, the orange of the level being played, standing a little proud of the socket.
    c.Fill([&](Vector2 p) { return SdCircle(p, mid, 30); }, Hex(kInk, 0.8f));
    c.Fill([&](Vector2 p) { return SdCircle(p, mid, 27); }, [&](Vector2 p) { return VerticalGradient(p, 35, 89, Hex(0xffc27a), Hex(0xf06a1c)); });
    c.Fill([&](Vector2 p) { return std::max(SdCircle(p, mid, 24), SdEllipse(p, mid + Vector2(-4, -13), {17, 9})); }, Hex(0xffffff, 0.35f));
    const std::vector<Vector2> tick = {{50, 62}, {60, 72}, {78, 52}};
    c.Fill([&](Vector2 p) { return SdStroke(p, tick, 9); }, Hex(kInk, 0.75f));
    c.Fill([&](Vector2 p) { return SdStroke(p, tick, 6); }, Hex(0xffffff));
    c.Fill([&](Vector2 p) { return SdEllipse(p, mid + Vector2(-14, -30), {16, 7}); }, Hex(0xffffff, 0.8f));
    return c;
}

// The badge at the end of the progress bar: a white-rimmed disc round a coloured field, larger
// than the dots (184 x 184 for 100 x 100, the dots' scale).
void EndPointBadge(Canvas& c, const Color& fieldTop, const Color& fieldLow) {
    const Vector2 mid(92, 89);
    Silhouette(c, [=](Vector2 p) { return SdCircle(p, mid, 72); });
    c.Fill([=](Vector2 p) { return SdCircle(p, mid, 72); }, [](Vector2 p) { return VerticalGradient(p, 17, 161, Hex(0xffffff), Hex(0xd5dbe6)); });
    c.Fill([=](Vector2 p) { return SdCircle(p, mid, 59); }, Hex(kInk));
    const Sdf field = [=](Vector2 p) { return SdCircle(p, mid, 56); };
    c.Fill(field, [=](Vector2 p) { return VerticalGradient(p, 33, 145, fieldTop, fieldLow); });
    // Rays from the middle, every other wedge a little lighter.
    c.Fill([=](Vector2 p) {
        const Vector2 d = p - mid;
        const float turn = std::atan2(d.y, d.x) / (2 * kPi) * 12 + 12.25f;
        const float wedge = (std::abs(std::fmod(turn, 1.0f) - 0.5f) - 0.25f) * glm::length(d) * 0.5f;
        return std::max(field(p), wedge);
    }, Hex(0xffffff, 0.12f));
}

// The shine across the top of an end badge, over whatever it shows.
void EndPointShine(Canvas& c) {
    c.Fill([](Vector2 p) { return std::max(SdCircle(p, {92, 89}, 70), SdEllipse(p, {70, 36}, {30, 11})); }, Hex(0xffffff, 0.75f));
}

// The end of a big level that closes with a diamond bonus level: the currency's diamond on a
// deep blue badge.
Canvas PointDiamond() {
    Canvas c(184, 184);
    EndPointBadge(c, Hex(0x5a8cff), Hex(0x2a3aa8));
    // The skins' diamond, 112 pixels: its point sits a little below the badge's middle.
    Stamp(c, skins::DiamondIcon(112), 36, 28);
    Sparkle(c, {134, 58}, 9, Hex(0xffffff));
    Sparkle(c, {52, 122}, 7, Hex(0xffffff));
    EndPointShine(c);
    return c;
}

// The end of a boss level: a horned, frowning pixel-art face, block by block, on a purple badge.
Canvas PointPixel() {
    Canvas c(184, 184);
    EndPointBadge(c, Hex(0xb27dff), Hex(0x5a2bb8));
    // H horn, G skin, W white, K ink, M mouth, T tooth.
    static constexpr const char* kFace[] = {
        "H........H",
        "HH......HH",
        ".HHGGGGHH.",
        ".GGGGGGGG.",
        "GKGGGGGGKG",
        "GGKKGGKKGG",
        "GWWKGGKWWG",
        "GWWKGGKWWG",
        "GGGGGGGGGG",
        "GMTMMMMTMG",
        "GMMMMMMMMG",
        ".GGGGGGGG.",
    };
    constexpr int kCols = 10, kRows = 12;
    constexpr float kCell = 8;
    const Vector2 origin(92 - kCols * kCell / 2, 90 - kRows * kCell / 2);
    auto cellBox = [&](int x, int y, Vector2 p) {
        const Vector2 at = origin + Vector2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f) * kCell;
        return SdBox(p, at, {kCell / 2, kCell / 2});
    };
    auto face = [&](Vector2 p) {
        float d = 1e9f;
        for (int y = 0; y < kRows; ++y)
            for (int x = 0; x < kCols; ++x)
                if (kFace[y][x] != '.') d = std::min(d, cellBox(x, y, p));
        return d;
    };
    c.Glow([&](Vector2 p) { return face(p - Vector2(0, 3)); }, 6, Hex(kInk, 0.35f));
    c.Fill([&](Vector2 p) { return face(p) - 4; }, Hex(kInk));
    for (int y = 0; y < kRows; ++y)
        for (int x = 0; x < kCols; ++x) {
            Color base;
            switch (kFace[y][x]) {
                case 'H': base = Hex(0xffe9a8); break;
                case 'G': base = Mix(Hex(0x9cec5e), Hex(0x4cb043), static_cast<float>(y) / (kRows - 1)); break;
                case 'W': base = Hex(0xffffff); break;
                case 'K': base = Hex(kInk); break;
                case 'M': base = Hex(0x6e1836); break;
                case 'T': base = Hex(0xfffbf0); break;
                default: continue;
            }
            // Each pixel a little block, lit from the upper left.
            const Vector2 at = origin + Vector2(static_cast<float>(x), static_cast<float>(y)) * kCell;
            c.Fill([&](Vector2 p) { return cellBox(x, y, p); }, [&](Vector2 p) {
                const Vector2 q = (p - at) / kCell;
                if (q.x < 0.15f || q.y < 0.15f) return Mix(base, Hex(0xffffff), 0.22f);
                if (q.x > 0.85f || q.y > 0.85f) return Mix(base, Hex(kInk), 0.12f);
                return base;
            });
        }
    EndPointShine(c);
    return c;
}

Canvas IconBall() {
    Canvas c(128, 128);
    const Vector2 mid(64, 62);
    constexpr float r = 48;
    Silhouette(c, [&](Vector2 p) { return SdCircle(p, mid, r); });
    const Vector2 light = mid + Vector2(-18, -20);
    // 0 at the light, growing to 1 at 86 px. The far edge of the ball is about 75 px away, so it
    // reaches 0.87. Ball and bands share this shade, which keeps the light consistent.
    auto shade = [&](Vector2 p) { return Clamp01(glm::length(p - light) / 86); };
    c.Fill([&](Vector2 p) { return SdCircle(p, mid, r); }, [&](Vector2 p) { return Mix(Hex(0xffffff), Hex(0xaeb8cc), shade(p)); });
    // A bold band around it, like a toy ball's.
    c.Fill([&](Vector2 p) { return std::max(SdCircle(p, mid, r), std::abs(SdCircle(p, mid + Vector2(-70, 70), 92)) - 13); },
           [&](Vector2 p) { return Mix(Hex(0xff5a5f), Hex(0x9e1b2c), shade(p)); });
    // Both bands are rings about the same centre beyond the lower left corner: red from 79 to 105
    // px, yellow from 66 to 74, so 5 px of ball show between them. max with the ball trims their
    // ends.
    c.Fill([&](Vector2 p) { return std::max(SdCircle(p, mid, r), std::abs(SdCircle(p, mid + Vector2(-70, 70), 70)) - 4); },
           [&](Vector2 p) { return Mix(Hex(0xffd23f), Hex(0xb07a10), shade(p)); });
    c.Fill([&](Vector2 p) { return SdTurnedEllipse(p, mid + Vector2(-20, -24), {15, 9}, -35); }, Hex(0xffffff, 0.85f));
    return c;
}

// The tutorial's pointing hand, index finger down, a blue cuff at the top: it sits above the
// button it points at and bobs towards it.
Canvas IconHand() {
    Canvas c(128, 128);
    auto finger = [](Vector2 p) { return SdSegment(p, {58, 64}, {58, 100}, 11); };
    auto fist = [&](Vector2 p) {
        float d = SdBox(p, {66, 50}, {28, 24}, 15);
        // The folded fingers' knuckles along the bottom, the thumb on the left.
        d = std::min(d, SdCircle(p, {76, 72}, 10.5f));
        d = std::min(d, SdCircle(p, {91, 66}, 9.5f));
        return std::min(d, SdSegment(p, {42, 42}, {34, 64}, 9));
    };
    auto cuff = [](Vector2 p) { return SdBox(p, {66, 20}, {25, 10}, 4); };
    auto hand = [&](Vector2 p) { return std::min(finger(p), fist(p)); };
    Silhouette(c, [&](Vector2 p) { return std::min(hand(p), cuff(p)); });
    auto skin = [](Vector2 p) { return VerticalGradient(p, 30, 120, Hex(0xffe2c2), Hex(0xf2b48a)); };
    c.Fill([&](Vector2 p) { return fist(p) + 0.5f; }, skin);
    // The finger in front of the fist, with its own ink line where it crosses.
    c.Fill([&](Vector2 p) { return finger(p) - 3.5f; }, Hex(kInk));
    c.Fill(finger, skin);
    c.Fill([&](Vector2 p) { return SdBox(p, {58, 97}, {5, 4}, 3); }, Hex(0xffffff, 0.7f));  // the nail
    c.Fill([&](Vector2 p) { return SdSegment(p, {54, 72}, {54, 88}, 2.5f); }, Hex(0xffffff, 0.55f));
    c.Fill(cuff, [](Vector2 p) { return VerticalGradient(p, 10, 30, Hex(0x5aa0ff), Hex(0x2f6fd6)); });
    return c;
}

// The currency's own picture, as the skins draw it.
Canvas IconDiamond() { return skins::DiamondIcon(128); }

Canvas IconKey() {
    Canvas c(128, 128);
    const Vector2 bow(40, 40);
    const Vector2 along = glm::normalize(Vector2(1, 1)), side(-along.y, along.x);
    // Turns a point into the key's own axes: x along the shaft from the bow's centre, y across it.
    // The diagonal key can then be built from upright boxes, and distances stay true because the
    // axes are perpendicular unit vectors.
    auto local = [&](Vector2 p) { return Vector2(glm::dot(p - bow, along), glm::dot(p - bow, side)); };
    auto shape = [&](Vector2 p) {
        const Vector2 q = local(p);
        float d = std::max(SdCircle(p, bow, 26), -SdCircle(p, bow, 10));
        // The shaft starts 22 px from the bow's centre, inside the ring but clear of the hole of
        // radius 10, so joining it does not close the hole.
        d = std::min(d, SdBox(q, {52, 0}, {30, 8}, 3));
        d = std::min(d, SdBox(q, {70, 13}, {6, 10}, 2));
        return std::min(d, SdBox(q, {54, 11}, {5, 8}, 2));
    };
    Silhouette(c, shape);
    c.Fill(shape, Hex(0xc98512));
    // Shrinking by 4 px leaves the darker gold as a rim. The gradient follows x + y, from 30 to
    // 180, along the shaft.
    c.Fill([&](Vector2 p) { return shape(p) + 4; }, [&](Vector2 p) {
        return Mix(Hex(0xfff3b0), Hex(0xf0ae1e), Clamp01((p.x + p.y - 30) / 150));
    });
    c.Fill([&](Vector2 p) { return SdTurnedEllipse(p, bow + Vector2(-10, -12), {9, 4.5f}, -45); }, Hex(0xffffff, 0.9f));
    return c;
}

Canvas IconStar() {
    Canvas c(128, 128);
    const Vector2 mid(64, 66);
    // Two stars with the same centre and proportions, so the darker outer one shows as a border
    // round the inner one.
    const auto outer = StarPoints(mid, 46, 21, 5), inner = StarPoints(mid, 33, 15, 5);
    Silhouette(c, [&](Vector2 p) { return SdPolygon(p, outer) - 4; });
    c.Fill([&](Vector2 p) { return SdPolygon(p, outer) - 4; }, Hex(0xe89a12));
    c.Fill([&](Vector2 p) { return SdPolygon(p, inner) - 2; }, [&](Vector2 p) { return VerticalGradient(p, 30, 100, Hex(0xfff6b8), Hex(0xffc21a)); });
    c.Fill([&](Vector2 p) { return SdTurnedEllipse(p, mid + Vector2(-12, -16), {8, 4}, -30); }, Hex(0xffffff, 0.85f));
    return c;
}

Canvas ChestClosed() {
    // Drawn 190 x 170.
    Canvas c(144, 128);
    // The lid's box reaches down to y 72 and the body starts at 60. The overlap joins them into
    // one silhouette; the lid's paint is later cut at 62, where the gold rim hides the join.
    auto lid = [](Vector2 p) { return SdBox(p, {72, 48}, {54, 24}, 16); };
    auto body = [](Vector2 p) { return SdBox(p, {72, 86}, {54, 26}, 6); };
    auto chest = [&](Vector2 p) { return std::min(lid(p), body(p)); };
    Silhouette(c, chest);
    c.Fill(body, [](Vector2 p) {
        const Color wood = VerticalGradient(p, 60, 112, Hex(0xb8743a), Hex(0x7a4219));
        // Planks: a darker groove every 13 px.
        const float groove = std::abs(std::fmod(p.y - 60, 13.0f) - 6.5f);
        // The value peaks at 6.5 where planks meet: y 73 gives 6.5 and turns dark, y 79.5 gives 0
        // and stays wood. Above 5.6 leaves a groove about 1.8 px wide.
        return groove > 5.6f ? Mix(wood, Hex(kInk), 0.35f) : wood;
    });
    c.Fill([&](Vector2 p) { return std::max(lid(p), p.y - 62); }, [](Vector2 p) { return VerticalGradient(p, 24, 62, Hex(0xd08a4c), Hex(0x9a5a28)); });
    c.Fill([&](Vector2 p) { return std::max(lid(p), SdEllipse(p, {66, 34}, {40, 8})); }, Hex(0xffffff, 0.18f));
    // The gold: straps over lid and body, the rim where the lid closes, the lock.
    const Color goldTop = Hex(0xfff0a0), goldLow = Hex(0xd89418);
    auto gold = [&](Vector2 p) { return VerticalGradient(p, 24, 112, goldTop, goldLow); };
    for (const float x : {38.0f, 106.0f}) {
        // The strip is endless from top to bottom; max with the chest trims it. The straps lie 34
        // px to either side of the middle at x 72.
        c.Fill([&](Vector2 p) { return std::max(chest(p), std::abs(p.x - x) - 6); }, gold);
        c.Outline([&](Vector2 p) { return std::max(chest(p), std::abs(p.x - x) - 6); }, 1.5f, Hex(kInk, 0.5f));
    }
    // Painted after the straps so it crosses over them, and before the lock, which sits on top of
    // it.
    c.Fill([&](Vector2 p) { return std::max(chest(p), std::abs(p.y - 62) - 4); }, gold);
    c.Outline([&](Vector2 p) { return std::max(chest(p), std::abs(p.y - 62) - 4); }, 1.5f, Hex(kInk, 0.6f));
    c.Fill([](Vector2 p) { return SdBox(p, {72, 70}, {12, 14}, 4) - 2; }, Hex(kInk));
    c.Fill([](Vector2 p) { return SdBox(p, {72, 70}, {12, 14}, 4); }, gold);
    c.Fill([](Vector2 p) { return std::min(SdCircle(p, {72, 67}, 4), SdPolygon(p, {{69, 68}, {75, 68}, {76, 78}, {68, 78}})); }, Hex(kInk));
    return c;
}

Canvas IconLuckyBox() {
    // Drawn 260 x 220 on its own screen and 100 x 100 at the end of the progress bar.
    Canvas c(144, 128);
    auto lid = [](Vector2 p) { return SdBox(p, {72, 56}, {54, 11}, 4); };
    auto box = [](Vector2 p) { return SdBox(p, {72, 87}, {46, 26}, 4); };
    auto loops = [](Vector2 p) {
        return std::min(SdTurnedEllipse(p, {55, 33}, {19, 11}, -22), SdTurnedEllipse(p, {89, 33}, {19, 11}, 22));
    };
    auto whole = [&](Vector2 p) { return std::min({lid(p), box(p), loops(p)}); };
    // One silhouette for all the parts. Bow, box and lid are then painted in that order, so each
    // hides the edge of the one behind it.
    Silhouette(c, whole);
    const Color ribbonTop = Hex(0xfff09a), ribbonLow = Hex(0xf0a500);
    // The bow behind the lid: two loops with their holes and a knot.
    c.Fill(loops, [&](Vector2 p) { return VerticalGradient(p, 20, 46, ribbonTop, ribbonLow); });
    // sx mirrors both the hole's place and its tilt, so it follows its loop.
    for (const float sx : {-1.0f, 1.0f})
        c.Fill([&](Vector2 p) { return SdTurnedEllipse(p, {72 + sx * 19, 34}, {7, 3.5f}, sx * 22); }, Hex(0xb86e00));
    c.Fill(box, [](Vector2 p) { return VerticalGradient(p, 62, 112, Hex(0xff5c7a), Hex(0xb3123f)); });
    c.Fill(lid, [](Vector2 p) { return VerticalGradient(p, 45, 67, Hex(0xff8aa0), Hex(0xe0305a)); });
    c.Outline(lid, 2, Hex(kInk, 0.7f));
    // The ribbon down the middle of lid and box.
    auto ribbon = [&](Vector2 p) { return std::max(std::min(lid(p), box(p)), std::abs(p.x - 72) - 8); };
    // Painted after lid and box, with one gradient from 45 to 112, so the ribbon runs on unbroken
    // over the lid's edge.
    c.Fill(ribbon, [&](Vector2 p) { return VerticalGradient(p, 45, 112, ribbonTop, ribbonLow); });
    c.Outline(ribbon, 1.5f, Hex(kInk, 0.45f));
    c.Fill([](Vector2 p) { return SdBox(p, {72, 41}, {8, 7}, 3) - 2; }, Hex(kInk));
    c.Fill([](Vector2 p) { return SdBox(p, {72, 41}, {8, 7}, 3); }, ribbonTop);
    // A question mark on each side of the ribbon: what is inside is a surprise.
    for (const float x : {46.0f, 98.0f}) {
        // Runs clockwise from the left over the top to the lower right. The point added at (x, 94)
        // draws the stem, and a circle at y 102 makes the dot.
        const auto hook = Arc({x, 80}, 8, 190, 400, 16);
        std::vector<Vector2> mark = hook;
        mark.push_back({x, 94});
        c.Fill([&](Vector2 p) { return std::min(SdStroke(p, mark, 3.2f), SdCircle(p, {x, 102}, 3.2f)); }, Hex(0xffffff, 0.9f));
    }
    Sparkle(c, {18, 30}, 10, Hex(0xffffff));
    Sparkle(c, {128, 24}, 8, Hex(0xffffff));
    return c;
}

// The level-complete banners' shape: a band the rating's text sits on (its middle kept free of
// decoration), with two tails folded under its ends. Drawn 640 x 220 on 512 x 176.
class Ribbon {
public:
    Ribbon() {
        for (const Vector2 v : _leftTail) _rightTail.push_back({512 - v.x, v.y});
    }
    static float Band(Vector2 p) { return SdBox(p, {256, 82}, {196, 52}, 10); }
    float Tails(Vector2 p) const { return std::min(SdPolygon(p, _leftTail), SdPolygon(p, _rightTail)) - 2; }
    float Whole(Vector2 p) const { return std::min(Band(p), Tails(p)); }
    // The folds, where the band turns under to the tails.
    static void Folds(Canvas& c, const Color& color) {
        c.Fill([](Vector2 p) { return SdPolygon(p, {{60, 134}, {96, 134}, {96, 156}}); }, color);
        c.Fill([](Vector2 p) { return SdPolygon(p, {{452, 134}, {416, 134}, {416, 156}}); }, color);
    }

private:
    std::vector<Vector2> _leftTail = {{14, 60}, {94, 60}, {94, 154}, {14, 154}, {40, 107}};
    std::vector<Vector2> _rightTail;
};

// A five-pointed star on a banner: an ink rim round a gold star.
void BannerStar(Canvas& c, Vector2 at, float outer, float inner) {
    c.Fill([&](Vector2 p) { return SdPolygon(p, StarPoints(at, outer, inner, 5)) - 3; }, Hex(kInk));
    c.Fill([&](Vector2 p) { return SdPolygon(p, StarPoints(at, outer, inner, 5)) - 1; }, Hex(0xffd23f));
}

// The plainest rating: the ribbon in cool blues, no stars, no stitching.
Canvas CompleteOrdinary() {
    Canvas c(512, 176);
    const Ribbon r;
    Silhouette(c, [&](Vector2 p) { return r.Whole(p); });
    c.Fill([&](Vector2 p) { return r.Tails(p); }, [](Vector2 p) { return VerticalGradient(p, 60, 154, Hex(0xb4cdea), Hex(0x7b9cc8)); });
    Ribbon::Folds(c, Hex(0x4d6b99));
    c.Fill(Ribbon::Band, [](Vector2 p) { return VerticalGradient(p, 30, 134, Hex(0xfbfdff), Hex(0xdce8f6)); });
    c.Fill([&](Vector2 p) { return std::max(Ribbon::Band(p) + 6, std::abs(p.y - 46) - 10); }, Hex(0xffffff, 0.6f));
    c.Fill([&](Vector2 p) { return std::max(Ribbon::Band(p), 122 - p.y); }, Hex(0xa6bddc, 0.7f));
    return c;
}

// The banner the "well done" text sits on: a warm ribbon with stitched edges and two stars.
Canvas CompleteGood() {
    Canvas c(512, 176);
    const Ribbon r;
    Silhouette(c, [&](Vector2 p) { return r.Whole(p); });
    c.Fill([&](Vector2 p) { return r.Tails(p); }, [](Vector2 p) { return VerticalGradient(p, 60, 154, Hex(0xf6c48c), Hex(0xd98e4c)); });
    Ribbon::Folds(c, Hex(0x9c5a26));
    auto band = Ribbon::Band;
    c.Fill(band, [](Vector2 p) { return VerticalGradient(p, 30, 134, Hex(0xfffdf8), Hex(0xffe2bd)); });
    c.Fill([&](Vector2 p) { return std::max(band(p) + 6, std::abs(p.y - 46) - 10); }, Hex(0xffffff, 0.6f));
    c.Fill([&](Vector2 p) { return std::max(band(p), 122 - p.y); }, Hex(0xe6a868, 0.7f));
    // Stitching along the band's edges.
    c.Fill([&](Vector2 p) {
        const float dash = std::abs(std::fmod(p.x + 1000, 18.0f) - 9) - 5;
        return std::max(std::abs(band(p) + 9) - 1.4f, dash);
    }, Hex(0xd9965a, 0.9f));
    for (const float x : {86.0f, 426.0f}) BannerStar(c, {x, 82}, 17, 8);
    Sparkle(c, {140, 44}, 9, Hex(0xffffff));
    Sparkle(c, {380, 118}, 7, Hex(0xffffff));
    return c;
}

// The best rating: a golden band in a gold frame on crimson tails, a crown on top, big stars at
// its ends and sparkles all round.
Canvas CompleteBest() {
    Canvas c(512, 176);
    const Ribbon r;
    // The crown stands on the band's top edge, clear of the text below it.
    const std::vector<Vector2> crown = {{212, 48}, {202, 22}, {231, 35}, {256, 15}, {281, 35}, {310, 22}, {300, 48}};
    const std::vector<Vector2> tips = {{202, 22}, {256, 16}, {310, 22}};
    auto crownShape = [&](Vector2 p) {
        float d = SdPolygon(p, crown) - 2;
        for (const Vector2 t : tips) d = std::min(d, SdCircle(p, t, 5));
        return d;
    };
    auto whole = [&](Vector2 p) { return std::min(r.Whole(p), crownShape(p)); };
    c.Glow(whole, 12, Hex(0xffd54a, 0.5f));
    Silhouette(c, whole);
    c.Fill([&](Vector2 p) { return r.Tails(p); }, [](Vector2 p) { return VerticalGradient(p, 60, 154, Hex(0xff6b78), Hex(0xb3173a)); });
    Ribbon::Folds(c, Hex(0x6e0d22));
    // Gold edging along the tails.
    c.Outline([&](Vector2 p) { return r.Tails(p) + 5; }, 2.5f, Hex(0xffd86b, 0.9f));
    auto band = Ribbon::Band;
    const Color goldTop = Hex(0xfff0a0), goldLow = Hex(0xd88f12);
    c.Fill(band, [&](Vector2 p) { return VerticalGradient(p, 30, 134, goldTop, goldLow); });
    c.Outline([&](Vector2 p) { return band(p) + 7; }, 2, Hex(kInk, 0.45f));
    c.Fill([&](Vector2 p) { return band(p) + 8; }, [](Vector2 p) { return VerticalGradient(p, 38, 126, Hex(0xfffbe6), Hex(0xffd870)); });
    c.Fill([&](Vector2 p) { return std::max(band(p) + 10, std::abs(p.y - 46) - 10); }, Hex(0xffffff, 0.55f));
    c.Fill([&](Vector2 p) { return std::max(band(p) + 8, 118 - p.y); }, Hex(0xf0b030, 0.6f));
    // Gold studs along the frame.
    for (int i = 0; i < 15; ++i) {
        const float x = 96 + 23 * static_cast<float>(i);
        c.Fill([&](Vector2 p) { return SdCircle(p, {x, 130}, 1.8f); }, Hex(0xfff6c8));
        if (x < 198 || x > 314) c.Fill([&](Vector2 p) { return SdCircle(p, {x, 34}, 1.8f); }, Hex(0xfff6c8));  // not under the crown
    }
    // The crown: gold, a red gem in its middle, pearls on its tips.
    c.Fill(crownShape, [&](Vector2 p) { return VerticalGradient(p, 12, 48, goldTop, goldLow); });
    c.Fill([](Vector2 p) { return SdBox(p, {256, 43}, {43, 4}, 2); }, Hex(0xc47a0c));
    for (const Vector2 t : tips) {
        c.Fill([&](Vector2 p) { return SdCircle(p, t, 5) - 1.5f; }, Hex(kInk));
        c.Fill([&](Vector2 p) { return SdCircle(p, t, 5); }, [&](Vector2 p) { return VerticalGradient(p, t.y - 5, t.y + 5, Hex(0xffffff), Hex(0xffe08a)); });
    }
    const std::vector<Vector2> gem = {{256, 26}, {264, 33}, {256, 40}, {248, 33}};
    c.Fill([&](Vector2 p) { return SdPolygon(p, gem) - 2; }, Hex(kInk));
    c.Fill([&](Vector2 p) { return SdPolygon(p, gem); }, Hex(0xff3b5c));
    c.Fill([](Vector2 p) { return SdCircle(p, {254, 31}, 2); }, Hex(0xffffff, 0.9f));
    for (const float x : {86.0f, 426.0f}) {
        BannerStar(c, {x, 83}, 24, 11);
        c.Fill([&](Vector2 p) { return SdTurnedEllipse(p, {x - 6, 75}, {5, 2.5f}, -30); }, Hex(0xffffff, 0.85f));
    }
    // Sparkles: white on the band, gold where they stand on the pale field round it.
    Sparkle(c, {130, 50}, 8, Hex(0xffffff));
    Sparkle(c, {388, 116}, 9, Hex(0xffffff));
    Sparkle(c, {470, 150}, 8, Hex(0xfff3b0));
    Sparkle(c, {180, 22}, 9, Hex(0xffc53a));
    Sparkle(c, {334, 20}, 8, Hex(0xffc53a));
    Sparkle(c, {36, 44}, 9, Hex(0xffc53a));
    Sparkle(c, {478, 42}, 7, Hex(0xffc53a));
    return c;
}

// A burst of confetti pieces flying out from the middle.
Canvas EffConfetti() {
    Canvas c(128, 128);
    const Vector2 mid(64, 64);
    const Color palette[] = {Hex(0xff6b9a), Hex(0xffe14d), Hex(0x7ef0b0), Hex(0xff9f40), Hex(0xffffff), Hex(0x8fe9ff), Hex(0xd9a6ff)};
    // Streaks first, under the pieces.
    for (int i = 0; i < 8; ++i) {
        // The 20 degree offset keeps the streaks off the horizontal and vertical.
        const float a = (static_cast<float>(i) * 45.0f + 20.0f) * engine::math::kDeg2Rad;
        const Vector2 dir(std::cos(a), std::sin(a));
        c.Fill([&](Vector2 p) { return SdSegment(p, mid + dir * 14.0f, mid + dir * 30.0f, 2.2f); }, Hex(0xffffff, 0.75f));
    }
    for (std::uint32_t i = 0; i < 26; ++i) {
        // The pieces are spread evenly, about 13.8 degrees apart, plus a shift of at most 10.8, so
        // they look scattered but keep their order and leave no large hole. Inputs i * 3, + 1 and
        // + 2 give angle, distance and turn hash values of their own.
        const float a = 2 * kPi * (static_cast<float>(i) / 26.0f + 0.03f * Hash(i * 3));
        // From 20 to 50 px. The largest piece adds about 9 px with its edge, which stays within
        // the 64 px to the canvas side.
        const float dist = 20 + 30 * Hash(i * 3 + 1);
        const Vector2 at = mid + Vector2(std::cos(a), std::sin(a)) * dist;
        const float turn = 360 * Hash(i * 3 + 2);
        // Seven colours against three shapes: a pairing comes back only after 21 pieces.
        const Color color = palette[i % 7];
        Sdf piece;
        switch (i % 3) {
            case 0: piece = [=](Vector2 p) { return SdTurnedBox(p, at, {6.5f, 3.2f}, turn, 1); }; break;
            case 1: piece = [=](Vector2 p) { return SdCircle(p, at, 4); }; break;
            default: piece = [=](Vector2 p) { return SdPolygon(p, skins::RegularPolygon(at, 5.5f, 3, turn * engine::math::kDeg2Rad)); }; break;
        }
        c.Fill([&](Vector2 p) { return piece(p) - 1.8f; }, Hex(kInk, 0.7f));
        c.Fill(piece, color);
    }
    Sparkle(c, mid, 12, Hex(0xffffff));
    return c;
}

// The challenge level's badge: a medallion with wings and a banner, as the numbered badges.
Canvas ChaLvIcon() {
    // Drawn 620 x 400.
    Canvas c(310, 200);
    const Vector2 mid(155, 92);
    struct Feather {
        Vector2 at;
        Vector2 radii;
        float turn;
    };
    std::vector<Feather> feathers;
    // Three feathers a side, stepping outwards and up while they get smaller and tilt more: 72, 89
    // and 106 px out, tilted 14, 28 and 42 degrees. side mirrors both place and tilt.
    for (int i = 0; i < 3; ++i) {
        const float k = static_cast<float>(i);
        for (const float side : {-1.0f, 1.0f})
            feathers.push_back({mid + Vector2(side * (72 + 17 * k), -4 - 9 * k), {40 - 4 * k, 13 - k}, side * (14 + 14 * k)});
    }
    auto wings = [&](Vector2 p) {
        // Starts beyond any distance in the picture, so the first feather replaces it.
        float d = 1e9f;
        for (const Feather& f : feathers) d = std::min(d, SdTurnedEllipse(p, f.at, f.radii, f.turn));
        return d;
    };
    auto medal = [&](Vector2 p) { return SdCircle(p, mid, 60); };
    const std::vector<Vector2> leftTail = {{62, 150}, {100, 150}, {100, 186}, {62, 186}, {74, 168}};
    std::vector<Vector2> rightTail;
    // Mirrors about the middle of the 310 px canvas: 62 becomes 248.
    for (const Vector2 v : leftTail) rightTail.push_back({310 - v.x, v.y});
    auto tails = [&](Vector2 p) { return std::min(SdPolygon(p, leftTail), SdPolygon(p, rightTail)); };
    auto banner = [&](Vector2 p) { return SdBox(p, {155, 158}, {66, 17}, 5); };
    auto whole = [&](Vector2 p) { return std::min({wings(p), medal(p), tails(p), banner(p)}); };
    c.Glow(whole, 8, Hex(0xffb347, 0.3f));
    Silhouette(c, whole);
    // Wings: white feathers, a cool shadow towards their tips.
    for (std::size_t i = feathers.size(); i-- > 0;) {
        const Feather& f = feathers[i];
        c.Fill([&](Vector2 p) { return SdTurnedEllipse(p, f.at, f.radii, f.turn) - 1.5f; }, Hex(kInk));
        c.Fill([&](Vector2 p) { return SdTurnedEllipse(p, f.at, f.radii, f.turn); }, [&](Vector2 p) {
            return Mix(Hex(0xffffff), Hex(0xb9c7e6), Clamp01(std::abs(p.x - mid.x) / 150));
        });
    }
    c.Fill(tails, [](Vector2 p) { return VerticalGradient(p, 150, 186, Hex(0xd8343f), Hex(0x8e1525)); });
    // The medallion: a gold rim round a red field with a white star.
    c.Fill(medal, [](Vector2 p) { return VerticalGradient(p, 32, 152, Hex(0xffe08a), Hex(0xc8861a)); });
    // Leaves a 10 px gold rim outside radius 50; the red starts at 48, so 2 px of ink stay between
    // them.
    c.Fill([&](Vector2 p) { return medal(p) + 10; }, Hex(kInk));
    c.Fill([&](Vector2 p) { return medal(p) + 12; }, [](Vector2 p) { return VerticalGradient(p, 44, 140, Hex(0xff7a6b), Hex(0xb81d2e)); });
    // Grown by 5 px here and by 2 in the next fill, which gives the star a 3 px outline.
    c.Fill([&](Vector2 p) { return SdPolygon(p, StarPoints(mid + Vector2(0, 2), 36, 16, 5)) - 5; }, Hex(kInk));
    c.Fill([&](Vector2 p) { return SdPolygon(p, StarPoints(mid + Vector2(0, 2), 36, 16, 5)) - 2; }, [](Vector2 p) {
        return VerticalGradient(p, 56, 130, Hex(0xffffff), Hex(0xffe7a0));
    });
    c.Fill([&](Vector2 p) { return std::max(medal(p) + 14, SdEllipse(p, mid + Vector2(-6, -30), {40, 18})); }, Hex(0xffffff, 0.22f));
    // The banner across the bottom, three small stars on it.
    c.Fill(banner, [](Vector2 p) { return VerticalGradient(p, 141, 175, Hex(0xff6470), Hex(0xc4202f)); });
    for (int i = 0; i < 3; ++i) {
        // Centres at x 127, 155 and 183, evenly about the banner's middle.
        const Vector2 at(155 + 28 * static_cast<float>(i - 1), 158);
        c.Fill([&](Vector2 p) { return SdPolygon(p, StarPoints(at, 10, 4.5f, 5)) - 2.5f; }, Hex(kInk));
        c.Fill([&](Vector2 p) { return SdPolygon(p, StarPoints(at, 10, 4.5f, 5)); }, Hex(0xfff2a0));
    }
    return c;
}

}  // namespace

std::vector<UiSprite> MakeUiSprites() {
    std::vector<UiSprite> out;
    auto add = [&](const char* name, Canvas c) { out.push_back({name, std::move(c)}); };
    add("ChaLv_Icon", ChaLvIcon());
    add("Chest_Closed", ChestClosed());
    add("Complete_Best", CompleteBest());
    add("Complete_Good", CompleteGood());
    add("Complete_Ordinary", CompleteOrdinary());
    add("Eff_Confetti", EffConfetti());
    add("Icon_Ball", IconBall());
    add("Icon_Diamond", IconDiamond());
    add("Icon_Hand", IconHand());
    add("Icon_Key", IconKey());
    add("Icon_Line", IconLine());
    add("Icon_LuckyBox", IconLuckyBox());
    add("Icon_Reset", IconReset());
    add("Icon_Setting", IconSetting());
    add("Icon_Skill", IconSkill());
    add("Icon_Skin", IconSkin());
    add("Icon_Star", IconStar());
    add("Icon_Vibrate", IconVibrate());
    add("Icon_Video", IconVideo());
    add("Point_Diamond", PointDiamond());
    add("Point_NotPassed", PointNotPassed());
    add("Point_Passed", PointPassed());
    add("Point_Pixel", PointPixel());
    std::sort(out.begin(), out.end(), [](const UiSprite& a, const UiSprite& b) { return a.name < b.name; });
    return out;
}

std::vector<std::uint8_t> SpritePng(const UiSprite& sprite) {
    return tools::EncodePng(sprite.canvas.Width(), sprite.canvas.Height(), sprite.canvas.ToRgba8());
}

// Works in two passes, since the sheet's size is known only once the sprites have their places.
std::vector<std::uint8_t> SpriteSheet(const std::vector<UiSprite>& sprites) {
    constexpr int kPad = 24, kMaxRow = 1100;
    // Rows of sprites at their own size, left to right.
    struct Place {
        int x, y;
    };
    std::vector<Place> places;
    int x = kPad, y = kPad, rowHeight = 0, width = 0;
    for (const UiSprite& s : sprites) {
        // Wraps when the sprite and its margin no longer fit: seven sprites of 128 px fill a row.
        // The first test lets a sprite wider than a row stay at the row's start instead of leaving
        // an empty row above it.
        if (x > kPad && x + s.canvas.Width() + kPad > kMaxRow) {
            x = kPad;
            y += rowHeight + kPad;
            rowHeight = 0;
        }
        places.push_back({x, y});
        x += s.canvas.Width() + kPad;
        // x already includes the margin to the right of the sprite, so width does too.
        width = std::max(width, x);
        rowHeight = std::max(rowHeight, s.canvas.Height());
    }
    // With no sprites this still gives a valid picture of 48 by 48 px.
    Canvas sheet(std::max(width, 2 * kPad), y + rowHeight + kPad);
    sheet.Set([](Vector2) { return Hex(0x808080); });
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        const Canvas& c = sprites[i].canvas;
        for (int py = 0; py < c.Height(); ++py)
            for (int px = 0; px < c.Width(); ++px) {
                const Color col = c.At(px, py);
                // Blending lets soft edges and shadows mix with the grey; fully clear pixels would
                // change nothing and are skipped.
                if (col.a > 0) sheet.Blend(places[i].x + px, places[i].y + py, col, 1);
            }
    }
    return tools::EncodePng(sheet.Width(), sheet.Height(), sheet.ToRgba8());
}

}  // namespace ui_sprites
