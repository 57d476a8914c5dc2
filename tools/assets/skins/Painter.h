#pragma once
// Painter: a small software painter for the generated skins, icons and sprites. Shapes are
// signed distance functions in pixels (negative inside); coverage is taken from the distance,
// so every edge is antialiased without supersampling. Colours are straight (not premultiplied)
// linear 0..1 values; the canvas keeps premultiplied colour and composites "over".
//
// Everything here is plain float arithmetic in a fixed order: the same inputs give the same
// bytes on every run.

#include "engine/math/Math.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace skins {

using engine::Color;
using engine::Vector2;
using engine::Vector3;

Color Mix(const Color& a, const Color& b, float t);
Color Scale(const Color& c, float k);  // rgb times k, alpha kept
Color WithAlpha(const Color& c, float a);
// A colour from hue (0..1, wraps), saturation and value.
Color Hsv(float h, float s, float v, float a = 1);
// "#RRGGBB" style constant in code: Hex(0xff8040).
Color Hex(std::uint32_t rgb, float a = 1);

// Signed distance functions (pixels; negative inside).
float SdCircle(Vector2 p, Vector2 c, float r);
float SdBox(Vector2 p, Vector2 c, Vector2 half, float radius = 0);  // rounded by `radius`
float SdSegment(Vector2 p, Vector2 a, Vector2 b, float halfWidth);  // a capsule
float SdPolygon(Vector2 p, const std::vector<Vector2>& poly);
float SdHeart(Vector2 p, Vector2 c, float size);  // point down, width about 2 * size
float SdEllipse(Vector2 p, Vector2 c, Vector2 radii);  // approximate, good near the edge
// A polyline through `pts` of `halfWidth` (round joins and caps).
float SdStroke(Vector2 p, const std::vector<Vector2>& pts, float halfWidth);

// Regular star / polygon outlines around `c` (first point straight up).
std::vector<Vector2> StarPoints(Vector2 c, float outer, float inner, int points, float turn = 0);
std::vector<Vector2> RegularPolygon(Vector2 c, float r, int sides, float turn = 0);

class Canvas {
public:
    Canvas(int width, int height);

    int Width() const { return _w; }
    int Height() const { return _h; }

    using Sdf = std::function<float(Vector2)>;
    using Paint = std::function<Color(Vector2)>;

    // Composites `paint` over the canvas where `sdf` < 0 (pixel centres at x + 0.5, y + 0.5).
    void Fill(const Sdf& sdf, const Paint& paint);
    void Fill(const Sdf& sdf, const Color& c);
    // The band |sdf| < width / 2 (an outline of the shape).
    void Outline(const Sdf& sdf, float width, const Color& c);
    // A soft glow outside the shape: alpha falls off over `radius` pixels.
    void Glow(const Sdf& sdf, float radius, const Color& c);
    // Puts one straight colour with coverage `k` over the pixel.
    void Blend(int x, int y, const Color& c, float k);
    // Draws `other` over this canvas (same size).
    void Over(const Canvas& other);
    // Sets every pixel from a function of the pixel centre (no blending).
    void Set(const Paint& paint);

    Color At(int x, int y) const;  // straight colour
    // 8-bit RGBA rows from the top, straight alpha, rounded.
    std::vector<std::uint8_t> ToRgba8() const;

private:
    int _w, _h;
    std::vector<float> _px;  // premultiplied rgba
};

}  // namespace skins
