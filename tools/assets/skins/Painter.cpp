/*
 * Draws antialiased shapes into a float canvas. A distance function gives each pixel centre its
 * signed distance to a shape, Fill or Glow turns that into coverage, and Blend composites the
 * colour over what is there, so later calls cover earlier ones. Pixels stay premultiplied until At
 * or ToRgba8 divides the alpha back out.
 */
#include "tools/assets/skins/Painter.h"


#include <algorithm>
#include <cmath>

namespace skins {

Color Mix(const Color& a, const Color& b, float t) { return Color::Lerp(a, b, t); }
Color Scale(const Color& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
Color WithAlpha(const Color& c, float a) { return {c.r, c.g, c.b, a}; }

Color Hsv(float h, float s, float v, float a) {
    // Keeps the fraction, so hue wraps both ways: 1.25 and -0.75 both become 0.25.
    h = h - std::floor(h);
    const float k[3] = {5, 3, 1};
    float rgb[3];
    // Each channel is the same ramp shifted around the hue circle. For h 0, s 1, v 1, n is 5, 3,
    // 1, the clamped minimum is 0, 1, 1, and the result is pure red.
    for (int i = 0; i < 3; ++i) {
        const float n = std::fmod(k[i] + h * 6, 6.0f);
        rgb[i] = v - v * s * std::max(0.0f, std::min({n, 4 - n, 1.0f}));
    }
    return {rgb[0], rgb[1], rgb[2], a};
}

Color Hex(std::uint32_t rgb, float a) {
    return {static_cast<float>((rgb >> 16) & 0xff) / 255.0f, static_cast<float>((rgb >> 8) & 0xff) / 255.0f,
            static_cast<float>(rgb & 0xff) / 255.0f, a};
}

float SdCircle(Vector2 p, Vector2 c, float r) { return glm::length(p - c) - r; }

float SdBox(Vector2 p, Vector2 c, Vector2 half, float radius) {
    // The corner radius is taken off the half size and given back at the end, so rounding doesn't
    // make the box larger than `half`.
    const Vector2 q = glm::abs(p - c) - half + Vector2(radius);
    return glm::length(glm::max(q, Vector2(0))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

float SdSegment(Vector2 p, Vector2 a, Vector2 b, float halfWidth) {
    const Vector2 pa = p - a, ba = b - a;
    const float len2 = glm::dot(ba, ba);
    // When both ends coincide there is no direction to project on, and the capsule becomes a
    // circle around `a`.
    const float h = len2 > 0 ? std::clamp(glm::dot(pa, ba) / len2, 0.0f, 1.0f) : 0;
    return glm::length(pa - ba * h) - halfWidth;
}

float SdPolygon(Vector2 p, const std::vector<Vector2>& v) {
    // Fewer than three points enclose nothing; the huge distance means no pixel is covered.
    if (v.size() < 3) return 1e9f;
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1;
    // Walks the edges from v[j] to v[i], starting with the closing one. It keeps the smallest
    // squared distance, so one square root at the end is enough.
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const Vector2 e = v[j] - v[i], w = p - v[i];
        const float len2 = glm::dot(e, e);
        const Vector2 b = w - e * (len2 > 0 ? std::clamp(glm::dot(w, e) / len2, 0.0f, 1.0f) : 0.0f);
        d = std::min(d, glm::dot(b, b));
        // The sign flips for each edge crossed by a horizontal ray from p, leaving it negative
        // inside. One comparison includes its end and the other doesn't, so a vertex shared by two
        // edges isn't counted twice.
        const bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

float SdHeart(Vector2 p, Vector2 c, float size) {
    // Two round lobes over a point (y grows downwards, as on the canvas).
    const Vector2 q = (p - c) / size;
    // The shapes are measured in units of `size`, so the union is multiplied back to pixels at the
    // end.
    const float lobes = std::min(SdCircle(q, {-0.5f, -0.3f}, 0.55f), SdCircle(q, {0.5f, -0.3f}, 0.55f));
    const float point = SdPolygon(q, {{-1.0f, -0.12f}, {0.0f, 1.0f}, {1.0f, -0.12f}, {0.0f, -0.4f}});
    return std::min(lobes, point) * size;
}

float SdEllipse(Vector2 p, Vector2 c, Vector2 radii) {
    const Vector2 q = (p - c) / radii;
    const float k = glm::length(q);
    const Vector2 g = q / (radii * radii);
    const float gl = glm::length(g);
    return gl > 0 ? (k - 1) * k / gl : -std::min(radii.x, radii.y);
}

float SdStroke(Vector2 p, const std::vector<Vector2>& pts, float halfWidth) {
    float d = 1e9f;
    for (std::size_t i = 1; i < pts.size(); ++i) d = std::min(d, SdSegment(p, pts[i - 1], pts[i], halfWidth));
    // A single point has no segment and is drawn as a dot; an empty list keeps the huge distance
    // and draws nothing.
    if (pts.size() == 1) d = SdCircle(p, pts[0], halfWidth);
    return d;
}

std::vector<Vector2> StarPoints(Vector2 c, float outer, float inner, int points, float turn) {
    std::vector<Vector2> v;
    for (int i = 0; i < points * 2; ++i) {
        // Outer and inner corners alternate at half the angle between tips: 5 points give 10
        // corners, 36 degrees apart. The minus on the cosine puts the first one at the top, since
        // y grows downwards.
        const float a = turn + engine::math::kPi * static_cast<float>(i) / static_cast<float>(points);
        const float r = i % 2 == 0 ? outer : inner;
        v.push_back(c + Vector2(std::sin(a), -std::cos(a)) * r);
    }
    return v;
}

std::vector<Vector2> RegularPolygon(Vector2 c, float r, int sides, float turn) {
    std::vector<Vector2> v;
    for (int i = 0; i < sides; ++i) {
        const float a = turn + 2 * engine::math::kPi * static_cast<float>(i) / static_cast<float>(sides);
        v.push_back(c + Vector2(std::sin(a), -std::cos(a)) * r);
    }
    return v;
}

Canvas::Canvas(int width, int height) : _w(width), _h(height), _px(static_cast<std::size_t>(width * height) * 4, 0.0f) {}

// Pixels off the canvas are ignored, so shapes may hang over the edge. The straight colour is
// premultiplied here: white at alpha 0.5 over opaque black leaves 0.5 in rgb and 1 in alpha.
void Canvas::Blend(int x, int y, const Color& c, float k) {
    if (x < 0 || y < 0 || x >= _w || y >= _h) return;
    const float a = std::clamp(c.a * k, 0.0f, 1.0f);
    if (a <= 0) return;
    float* p = &_px[static_cast<std::size_t>(y * _w + x) * 4];
    p[0] = c.r * a + p[0] * (1 - a);
    p[1] = c.g * a + p[1] * (1 - a);
    p[2] = c.b * a + p[2] * (1 - a);
    p[3] = a + p[3] * (1 - a);
}

void Canvas::Fill(const Sdf& sdf, const Paint& paint) {
    for (int y = 0; y < _h; ++y)
        for (int x = 0; x < _w; ++x) {
            const Vector2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            // Coverage falls from 1 to 0 across one pixel around the edge: distance -0.5 is full,
            // 0 is half, 0.5 is none. This holds only while `sdf` returns pixels.
            const float k = std::clamp(0.5f - sdf(p), 0.0f, 1.0f);
            if (k > 0) Blend(x, y, paint(p), k);
        }
}

void Canvas::Fill(const Sdf& sdf, const Color& c) {
    Fill(sdf, [c](Vector2) { return c; });
}

void Canvas::Outline(const Sdf& sdf, float width, const Color& c) {
    Fill([&](Vector2 p) { return std::abs(sdf(p)) - width * 0.5f; }, c);
}

void Canvas::Glow(const Sdf& sdf, float radius, const Color& c) {
    for (int y = 0; y < _h; ++y)
        for (int x = 0; x < _w; ++x) {
            const Vector2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            // Inside the shape the distance counts as 0, so the glow fills it at full strength;
            // draw the glow before the shape. With radius 10, a pixel 5 away gets 0.25.
            const float d = std::max(0.0f, sdf(p));
            // This also skips every pixel when the radius is 0, before the division below.
            if (d >= radius) continue;
            const float t = 1 - d / radius;
            Blend(x, y, c, t * t);
        }
}

void Canvas::Over(const Canvas& o) {
    // Pixels are paired by buffer index, so rows line up only when both canvases have the same
    // width.
    for (std::size_t i = 0; i + 3 < _px.size() && i + 3 < o._px.size(); i += 4) {
        const float a = o._px[i + 3];
        for (int k = 0; k < 4; ++k) _px[i + static_cast<std::size_t>(k)] = o._px[i + static_cast<std::size_t>(k)] + _px[i + static_cast<std::size_t>(k)] * (1 - a);
    }
}

void Canvas::Set(const Paint& paint) {
    for (int y = 0; y < _h; ++y)
        for (int x = 0; x < _w; ++x) {
            const Color c = paint(Vector2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f));
            float* p = &_px[static_cast<std::size_t>(y * _w + x) * 4];
            const float a = std::clamp(c.a, 0.0f, 1.0f);
            // Colour is clamped before it is multiplied by alpha, so no stored channel exceeds its
            // alpha.
            p[0] = std::clamp(c.r, 0.0f, 1.0f) * a;
            p[1] = std::clamp(c.g, 0.0f, 1.0f) * a;
            p[2] = std::clamp(c.b, 0.0f, 1.0f) * a;
            p[3] = a;
        }
}

Color Canvas::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= _w || y >= _h) return Color::Clear();
    const float* p = &_px[static_cast<std::size_t>(y * _w + x) * 4];
    // A fully transparent pixel has no colour to recover, and dividing by its alpha would fail.
    if (p[3] <= 0) return Color::Clear();
    return {p[0] / p[3], p[1] / p[3], p[2] / p[3], p[3]};
}

std::vector<std::uint8_t> Canvas::ToRgba8() const {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(_w * _h) * 4);
    auto q = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    for (int y = 0; y < _h; ++y)
        for (int x = 0; x < _w; ++x) {
            const Color c = At(x, y);
            std::uint8_t* o = &out[static_cast<std::size_t>(y * _w + x) * 4];
            o[0] = q(c.r);
            o[1] = q(c.g);
            o[2] = q(c.b);
            o[3] = q(c.a);
            // Alpha that rounds to 0 also clears the colour, so invisible pixels all get the same
            // four bytes.
            if (o[3] == 0) o[0] = o[1] = o[2] = 0;
        }
    return out;
}

}  // namespace skins
