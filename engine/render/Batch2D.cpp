/*
 * Collects 2D shapes into one vertex list and one index list, cut into commands that each share a
 * texture, render texture and clip rectangle. The drawing methods reduce their shapes to AddQuad
 * or AddTriangleFan, which call Prepare to continue the last command or open a new one and then
 * append geometry. Draw order is kept, as only neighbouring shapes can share a command. GetMark
 * and Rewind undo recent drawing, and EndFrame hands the finished lists over and starts empty.
 */
#include "engine/render/Batch2D.h"

#include "engine/render/FontAtlas.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Each entry is already cut by the one below it, so the top alone is the effective clip. Pushing x
// 50 to 150 inside 0 to 100 leaves 50 to 100.
void Batch2D::PushClip(const Rect& r) { _clips.push_back(_clips.empty() ? r : _clips.back().Intersect(r)); }

void Batch2D::PopClip() {
    if (!_clips.empty()) _clips.pop_back();
}

std::optional<Rect> Batch2D::CurrentClip() const {
    if (_clips.empty()) return std::nullopt;
    return _clips.back();
}

// Must run before the shape's indices are added, because a new command takes the current index
// count as its start. Only the last command is compared: textures A, B, A give three commands,
// which keeps later shapes on top.
void Batch2D::Prepare(const std::shared_ptr<Texture>& t, const std::shared_ptr<RenderTexture>& rt) {
    const auto clip = CurrentClip();
    if (_commands.empty() || _commands.back().texture != t || _commands.back().renderTexture != rt ||
        _commands.back().clip != clip) {
        UiCommand cmd;
        cmd.texture = t;
        cmd.renderTexture = rt;
        cmd.clip = clip;
        cmd.firstIndex = static_cast<std::uint32_t>(_indices.size());
        _commands.push_back(cmd);
    }
}

void Batch2D::AddQuad(Vector2 p0, Vector2 p1, Vector2 uv0, Vector2 uv1, const Color& c, const std::shared_ptr<Texture>& t,
                      const std::shared_ptr<RenderTexture>& rt) {
    // Empty and inverted quads stop here, before Prepare, so they open no command. Several callers
    // rely on this for zero-width pieces.
    if (p1.x <= p0.x || p1.y <= p0.y) return;
    // Fully clipped shapes add nothing.
    if (auto clip = CurrentClip(); clip && (clip->width <= 0 || clip->height <= 0 || p1.x <= clip->x ||
                                            p0.x >= clip->Max().x || p1.y <= clip->y || p0.y >= clip->Max().y))
        return;
    Prepare(t, rt);
    // Indices count from the start of the whole vertex list, not from the command. With 8 vertices
    // present, the quad uses 8, 9, 10 and 8, 10, 11.
    const auto base = static_cast<std::uint32_t>(_vertices.size());
    _vertices.push_back({{p0.x, p0.y}, {uv0.x, uv0.y}, c});
    _vertices.push_back({{p1.x, p0.y}, {uv1.x, uv0.y}, c});
    _vertices.push_back({{p1.x, p1.y}, {uv1.x, uv1.y}, c});
    _vertices.push_back({{p0.x, p1.y}, {uv0.x, uv1.y}, c});
    _indices.insert(_indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    _commands.back().indexCount += 6;
}

void Batch2D::AddTriangleFan(const std::vector<Vector2>& pts, const std::vector<Vector2>& uvs, const Color& c,
                             const std::shared_ptr<Texture>& t) {
    // The first point is the hub and n points give n - 2 triangles: five give 0-1-2, 0-2-3 and
    // 0-3-4. The fan does not close itself, so a full outline must repeat its first outline point.
    // uvs needs an entry for each point.
    if (pts.size() < 3) return;
    if (auto clip = CurrentClip(); clip && (clip->width <= 0 || clip->height <= 0)) return;
    Prepare(t);
    const auto base = static_cast<std::uint32_t>(_vertices.size());
    for (std::size_t i = 0; i < pts.size(); ++i) _vertices.push_back({pts[i], uvs[i], c});
    for (std::uint32_t i = 1; i + 1 < pts.size(); ++i) {
        _indices.insert(_indices.end(), {base, base + i, base + i + 1});
        _commands.back().indexCount += 3;
    }
}

void Batch2D::DrawRect(const Rect& r, const Color& c) {
    AddQuad({r.x, r.y}, {r.Max().x, r.Max().y}, {0, 0}, {1, 1}, c, nullptr);
}

void Batch2D::DrawRoundedRect(const Rect& r, float radius, const Color& c, int cornerSegments) {
    if (r.width <= 0 || r.height <= 0 || !std::isfinite(r.width) || !std::isfinite(r.height)) return;
    // The radius is held to half the shorter side, so opposite corners never overlap: a 100 by 20
    // rectangle allows at most 10.
    const float rad = std::clamp(std::isfinite(radius) ? radius : 0.0f, 0.0f, std::min(r.width, r.height) * 0.5f);
    if (rad <= 0.5f) return DrawRect(r, c);
    const int seg = std::clamp(cornerSegments, 1, 32);
    std::vector<Vector2> pts, uvs, normals;
    pts.push_back({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
    normals.push_back({0, 0});
    // The corner order matches the arcs below, which start at -90 degrees and turn 90 per corner.
    // The outline thus runs counter-clockwise with y up, and the straight edges come from joining
    // one arc's end to the next one's start.
    const Vector2 centres[4] = {{r.Max().x - rad, r.y + rad}, {r.Max().x - rad, r.Max().y - rad},
                                {r.x + rad, r.Max().y - rad}, {r.x + rad, r.y + rad}};
    for (int corner = 0; corner < 4; ++corner) {
        const float start = -math::kPi / 2 + static_cast<float>(corner) * math::kPi / 2;
        for (int i = 0; i <= seg; ++i) {
            const float a = start + (math::kPi / 2) * static_cast<float>(i) / static_cast<float>(seg);
            const Vector2 n(std::cos(a), std::sin(a));
            pts.push_back(centres[corner] + n * rad);
            normals.push_back(n);
        }
    }
    // Repeats the first outline point to close the fan. With 8 segments there are 1 + 36 + 1 = 38
    // points and 36 triangles.
    pts.push_back(pts[1]);
    normals.push_back(normals[1]);
    for (const auto& p : pts) uvs.push_back({(p.x - r.x) / r.width, (p.y - r.y) / r.height});
    const std::size_t before = _indices.size();
    AddTriangleFan(pts, uvs, c, nullptr);
    // Past this check the last command is the one the fan was added to, so the fringe can extend
    // it without calling Prepare.
    if (_indices.size() == before) return;  // clipped away
    // The fringe: a strip from the outline to one pixel outside it, fading out.
    constexpr float kFringe = 1.0f;
    Color clear = c;
    clear.a = 0;
    const auto base = static_cast<std::uint32_t>(_vertices.size());
    // Starts at 1 to skip the centre. Each outline point gives an inner vertex in full colour and
    // an outer one with zero alpha.
    for (std::size_t i = 1; i < pts.size(); ++i) {
        const Vector2 o = pts[i] + normals[i] * kFringe;
        _vertices.push_back({pts[i], uvs[i], c});
        _vertices.push_back({o, {(o.x - r.x) / r.width, (o.y - r.y) / r.height}, clear});
    }
    for (std::uint32_t i = 0; i + 1 < pts.size() - 1; ++i) {
        // a and b are the inner and outer vertex of this outline point, d and e those of the next.
        // Two triangles fill the gap between them.
        const std::uint32_t a = base + 2 * i, b = a + 1, d = a + 2, e = a + 3;
        _indices.insert(_indices.end(), {a, b, e, a, e, d});
        _commands.back().indexCount += 6;
    }
}

void Batch2D::DrawQuad(const Rect& r, std::shared_ptr<Texture> texture, const Rect& uv, const Color& c) {
    AddQuad({r.x, r.y}, {r.Max().x, r.Max().y}, {uv.x, uv.y}, {uv.Max().x, uv.Max().y}, c, texture);
}

void Batch2D::DrawSliced(const Rect& r, std::shared_ptr<Texture> texture, const Vector4& border, const Vector4& uvBorder,
                         const Color& c) {
    if (!(r.width > 0) || !(r.height > 0) || !std::isfinite(r.width) || !std::isfinite(r.height)) return;
    auto size = [](float v) { return v > 0 && std::isfinite(v) ? v : 0.0f; };
    // Two borders along one axis no longer than the rectangle (or, for the texture, than 1).
    auto fit = [&](float a, float b, float room) {
        // Borders that do not fit shrink in proportion: 30 and 10 in a width of 20 become 15 and
        // 5. The middle column is then empty and AddQuad drops it.
        a = size(a);
        b = size(b);
        const float k = a + b > room ? room / (a + b) : 1.0f;
        return Vector2(a * k, b * k);
    };
    // In each result x is the border at the low end of the axis and y the one at the high end.
    // Border sizes and their texture shares are fitted separately, so corners keep their size
    // while the middle stretches.
    const Vector2 bx = fit(border.x, border.z, r.width), by = fit(border.y, border.w, r.height);
    const Vector2 ux = fit(uvBorder.x, uvBorder.z, 1), uy = fit(uvBorder.y, uvBorder.w, 1);
    const float xs[4] = {r.x, r.x + bx.x, r.Max().x - bx.y, r.Max().x};
    const float ys[4] = {r.y, r.y + by.x, r.Max().y - by.y, r.Max().y};
    const float us[4] = {0, ux.x, 1 - ux.y, 1};
    const float vs[4] = {0, uy.x, 1 - uy.y, 1};
    // Bottom row first, left to right.
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            AddQuad({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j]}, {us[i + 1], vs[j + 1]}, c, texture);
}

void Batch2D::DrawFilled(const Rect& r, std::shared_ptr<Texture> texture, const Color& c, Fill2D method,
                         float amount, bool fromEnd) {
    const float a = std::isfinite(amount) ? std::clamp(amount, 0.0f, 1.0f) : 0.0f;
    if (a <= 0) return;
    switch (method) {
        case Fill2D::Horizontal: {
            // The texture is cut along with the quad, not squeezed into it. A width of 200 at
            // amount 0.25 from the end gives a 50 wide quad starting at 150, with u from 0.75 to
            // 1.
            const float w = r.width * a;
            const float x0 = fromEnd ? r.Max().x - w : r.x;
            const float u0 = (x0 - r.x) / r.width;
            AddQuad({x0, r.y}, {x0 + w, r.Max().y}, {u0, 0}, {u0 + a, 1}, c, texture);
            return;
        }
        case Fill2D::Vertical: {
            const float h = r.height * a;
            const float y0 = fromEnd ? r.Max().y - h : r.y;
            const float v0 = (y0 - r.y) / r.height;
            AddQuad({r.x, y0}, {r.Max().x, y0 + h}, {0, v0}, {1, v0 + a}, c, texture);
            return;
        }
        // Starts at 90 degrees, the top, and sweeps clockwise.
        case Fill2D::Radial360: return DrawRadial(r, std::move(texture), c, a, 90, true);
    }
}

namespace {

// Where a ray from the centre of `r` in direction `d` leaves the rectangle, or the rounded
// rectangle of corner radius `rad`.
Vector2 BorderPoint(const Rect& r, float rad, Vector2 d) {
    // d must have unit length, as the corner step solves a quadratic whose leading factor is taken
    // as 1. For half sizes 50, radius 20 and d (0.6, 0.8), the sharp edge is hit at (37.5, 50)
    // from the centre. Both parts exceed 30, so the corner circle applies and the distance drops
    // from 62.5 to about 61.1.
    const Vector2 centre = r.Center();
    const float hw = r.width * 0.5f, hh = r.height * 0.5f;
    // A ray almost parallel to an axis never reaches that side, so a huge distance lets the other
    // axis win and avoids dividing by zero.
    const float tx = std::abs(d.x) > 1e-6f ? hw / std::abs(d.x) : 1e9f;
    const float ty = std::abs(d.y) > 1e-6f ? hh / std::abs(d.y) : 1e9f;
    const Vector2 p = centre + d * std::min(tx, ty);
    if (rad <= 0) return p;
    const Vector2 rel = p - centre;
    if (std::abs(rel.x) <= hw - rad || std::abs(rel.y) <= hh - rad) return p;  // on a straight edge
    // In a corner: meet the corner's circle (centre + t d - k, |.| = rad, the far root).
    const Vector2 k{centre.x + std::copysign(hw - rad, rel.x), centre.y + std::copysign(hh - rad, rel.y)};
    const Vector2 m = centre - k;
    const float b = glm::dot(m, d), cc = glm::dot(m, m) - rad * rad;
    const float disc = b * b - cc;
    // The ray misses the circle; the sharp rectangle's point stands in, so no root of a negative
    // number is taken.
    if (disc < 0) return p;
    return centre + d * (-b + std::sqrt(disc));
}

}  // namespace

void Batch2D::DrawRadial(const Rect& r, std::shared_ptr<Texture> texture, const Color& c, float amount, float startDegrees,
                         bool clockwise, float cornerRadius) {
    const float a = std::isfinite(amount) ? std::clamp(amount, 0.0f, 1.0f) : 0.0f;
    if (a <= 0 || r.width <= 0 || r.height <= 0 || !std::isfinite(startDegrees)) return;
    const float rad = std::clamp(std::isfinite(cornerRadius) ? cornerRadius : 0.0f, 0.0f, std::min(r.width, r.height) * 0.5f);
    // A full sweep needs no fan when a simpler shape gives the same result. A rounded rectangle
    // with a texture matches neither case and goes on to the fan.
    if (a >= 1) {
        if (rad > 0.5f && !texture) return DrawRoundedRect(r, rad, c);
        if (rad <= 0.5f) return DrawQuad(r, texture, {0, 0, 1, 1}, c);
    }
    const Vector2 centre = r.Center();
    std::vector<Vector2> pts{centre}, uvs{{0.5f, 0.5f}};
    // At least 64 steps per full turn, so no step exceeds 5.625 degrees: a quarter takes 16, and
    // tiny amounts still take 2.
    const int steps = std::max(2, static_cast<int>(std::ceil(a * 64)));
    const float start = glm::radians(startDegrees), sign = clockwise ? -1.0f : 1.0f;
    for (int i = 0; i <= steps; ++i) {
        const float ang = start + sign * 2 * math::kPi * a * static_cast<float>(i) / static_cast<float>(steps);
        const Vector2 p = BorderPoint(r, rad, {std::cos(ang), std::sin(ang)});
        pts.push_back(p);
        // Texture coordinates follow the position in the rectangle, so a partial sweep uncovers
        // the image without distorting it.
        uvs.push_back({(p.x - r.x) / r.width, (p.y - r.y) / r.height});
    }
    // Triangles wind counter-clockwise: a clockwise sweep is walked backwards.
    if (clockwise) {
        // The centre stays first as the fan's hub, and both lists are reversed alike so each point
        // keeps its own coordinates.
        std::reverse(pts.begin() + 1, pts.end());
        std::reverse(uvs.begin() + 1, uvs.end());
    }
    AddTriangleFan(pts, uvs, c, texture);
}

void Batch2D::DrawRenderTexture(const Rect& r, std::shared_ptr<RenderTexture> texture, const Rect& uv, const Color& c) {
    // Without a render texture the area is filled with the plain colour instead of being left out.
    if (!texture) return DrawRect(r, c);
    AddQuad({r.x, r.y}, {r.Max().x, r.Max().y}, {uv.x, uv.y}, {uv.Max().x, uv.Max().y}, c, nullptr, texture);
}

float Batch2D::DrawText(FontAtlas& font, std::string_view utf8, float pixelSize, Vector2 baseline, const Color& c,
                        TextAlign align, int outline) {
    // Measured before drawing because centred and right-aligned text must know its width to place
    // the first glyph.
    const float width = font.MeasureText(utf8, pixelSize);
    float pen = baseline.x;
    if (align == TextAlign::Center) pen -= width * 0.5f;
    if (align == TextAlign::Right) pen -= width;
    for (char32_t cp : FontAtlas::DecodeUtf8(utf8)) {
        const Glyph& g = font.GetGlyph(cp, pixelSize, outline);
        // A glyph with an empty box, such as a space, adds no quad but still moves the pen. The
        // atlas texture is asked for after GetGlyph, for each glyph, so if it differs from the
        // last one Prepare opens a new command.
        if (g.x1 > g.x0 && g.y1 > g.y0)
            AddQuad({pen + g.x0, baseline.y + g.y0}, {pen + g.x1, baseline.y + g.y1}, g.uv0, g.uv1, c,
                    font.AtlasTexture());
        pen += g.advance;
    }
    return width;
}

// The last command's index count is saved as well, because later shapes can grow that command
// without adding another. If it holds 12 indices and a matching quad makes it 18, the command
// count alone could not bring back the 12.
Batch2D::Mark Batch2D::GetMark() const {
    return {_vertices.size(), _indices.size(), _commands.size(), _commands.empty() ? 0 : _commands.back().indexCount};
}

void Batch2D::Rewind(const Mark& m) {
    // A mark beyond the current lists is ignored as a whole. Marks only hold within their frame,
    // since EndFrame empties the lists, and the clip stack is not rewound.
    if (m.vertices > _vertices.size() || m.indices > _indices.size() || m.commands > _commands.size()) return;
    _vertices.resize(m.vertices);
    _indices.resize(m.indices);
    _commands.resize(m.commands);
    if (!_commands.empty()) _commands.back().indexCount = static_cast<std::uint32_t>(m.lastCommandIndices);
}

void Batch2D::EndFrame() {
    // Swapped, not copied: the buffers keep their capacity from frame to frame.
    _lastVertexList.swap(_vertices);
    _lastIndexList.swap(_indices);
    _lastCommandList.swap(_commands);
    // After the swap these hold the frame before the finished one, so clearing them leaves the
    // finished lists readable until the next EndFrame.
    _vertices.clear();
    _indices.clear();
    _commands.clear();
    // A clip pushed but never popped ends here and does not cut the next frame.
    _clips.clear();
}

}  // namespace engine
