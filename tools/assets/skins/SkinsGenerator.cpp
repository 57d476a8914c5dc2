/*
 * Builds the skin files in memory as pairs of path and bytes, then writes them out. Pictures are
 * painted on a Canvas and encoded as PNG, while prefabs and materials are built as ordered JSON,
 * rounded and dumped. GenerateSkinAssets sends the ball and tail catalogs down both routes,
 * painting the trail pictures first because the tail icons sample them. The JSON names textures
 * and materials by path without extension, so those strings must agree with the paths the files
 * are added under. IconSheet decodes the finished icons from the same list, and RunSkinsCommand
 * turns arguments into one generate and write pass.
 */
#include "tools/assets/skins/SkinsGenerator.h"

#include "tools/assets/skins/SkinCatalog.h"
#include "tools/common/Png.h"
#include "tools/common/WriteIfChanged.h"

#include <nlohmann/json.hpp>
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>

namespace skins {

namespace {

using Json = nlohmann::ordered_json;
constexpr float kPi = engine::math::kPi;

std::vector<std::uint8_t> Png(const Canvas& c) { return tools::EncodePng(c.Width(), c.Height(), c.ToRgba8()); }

// Numbers made from floats print with float noise (0.44999998807907104); round them to what
// was meant.
void Tidy(Json& j) {
    // Four decimals are kept: 0.44999998807907104 times 10000 is just under 4500, rounds to 4500
    // and divides back to 0.45. Integers are not number_float, so they still print without a
    // decimal point.
    if (j.is_number_float()) j = std::round(j.get<double>() * 10000.0) / 10000.0;
    else if (j.is_structured())
        for (auto& e : j) Tidy(e);
}

// Takes its own copy because Tidy rounds in place. The ordered JSON type keeps keys as inserted,
// so the order of assignments in the builders below is the order in the file, and moving one
// changes the bytes.
std::vector<std::uint8_t> JsonBytes(Json j) {
    Tidy(j);
    const std::string s = j.dump(2) + "\n";
    return {s.begin(), s.end()};
}

// Three decimals are finer than one 8-bit colour step (1/255 is about 0.004). The results are
// still floats, so 0.35 widens to 0.3499999940 in the JSON until Tidy cleans it.
Json Rgba(const Color& c) {
    auto r = [](float v) { return std::round(v * 1000.0f) / 1000.0f; };
    return Json::array({r(c.r), r(c.g), r(c.b), r(c.a)});
}

// ---- ball textures: the pattern through each mesh's texture layout ----

Canvas BallTexture(int index, BallShape shape) {
    if (shape == BallShape::Cube) {
        // One face's stickers in white on black; each face's quad tints it with its colour.
        Canvas c(128, 128);
        // Canvas rows run down from the top and the face's second coordinate runs up, hence the
        // flip: the top row's centre, y = 0.5, becomes 0.996.
        c.Set([](Vector2 p) {
            const Vector2 f(p.x / 128.0f, 1 - p.y / 128.0f);
            return Mix(Hex(0x15151a), Hex(0xffffff), CubeSticker(f));
        });
        return c;
    }
    // Twice as wide as high, because on a sphere u covers a full turn and v only half a turn.
    Canvas c(256, 128);
    c.Set([&](Vector2 p) {
        const float u = p.x / 256.0f, v = 1 - p.y / 128.0f;  // v = 0 at the bottom row
        SurfacePoint s;
        if (shape == BallShape::Torus) {
            // Both angles make a full turn over the picture. The normal's horizontal part shrinks
            // with cos(tube), so at tube = pi / 2 it points straight up whatever the ring angle.
            s.ring = 2 * kPi * u;
            s.tube = 2 * kPi * v;
            s.dir = {std::cos(s.tube) * std::cos(s.ring), std::sin(s.tube), std::cos(s.tube) * std::sin(s.ring)};
        } else {
            // u is the longitude and v the latitude from -90 to 90 degrees. At u = 0.25, v = 0.5
            // the direction is +z on the equator.
            const float a = 2 * kPi * u, phi = -kPi / 2 + kPi * v;
            s.dir = {std::cos(phi) * std::cos(a), std::sin(phi), std::cos(phi) * std::sin(a)};
        }
        // No gloss is asked for here; only the icon shades with it.
        return BallSurface(index, s);
    });
    return c;
}

// ---- ball icons: the shape ray-marched, shaded, outlined ----

float SdTorus(Vector3 p) {
    // Distance to a circle of radius 0.5 lying in the xz plane, less the tube's 0.2. The outer
    // radius is therefore 0.7, which BallIcon's factor of 0.714 brings to 0.5, the same as the
    // sphere.
    const Vector2 q(std::sqrt(p.x * p.x + p.z * p.z) - 0.5f, p.y);
    return glm::length(q) - 0.2f;
}
float SdRoundCube(Vector3 p) {
    // A box of half size 0.30 grown by 0.06, which puts the flat faces at 0.36 and rounds the
    // edges. The first term measures points outside the inner box, the second gives a negative
    // depth inside it.
    const Vector3 q = glm::abs(p) - Vector3(0.36f - 0.06f);
    return glm::length(glm::max(q, Vector3(0))) + std::min(std::max({q.x, q.y, q.z}), 0.0f) - 0.06f;
}

// Negating the angle inverts each rotation. BallIcon's toObject turns by -tiltX about x and then
// by turnY about y, so the way back for normals must undo them in reverse order: -turnY about y,
// then tiltX about x.
Vector3 RotX(Vector3 v, float a) { return {v.x, v.y * std::cos(a) - v.z * std::sin(a), v.y * std::sin(a) + v.z * std::cos(a)}; }
Vector3 RotY(Vector3 v, float a) { return {v.x * std::cos(a) + v.z * std::sin(a), v.y, -v.x * std::sin(a) + v.z * std::cos(a)}; }

// Casts 2 x 2 parallel rays for each pixel, marches them to the shape, and colours each hit with
// BallSurface, the function that also paints the texture. Coverage goes to `mask` and colour to
// `col`; the shadow, the outline and the shape are then laid down from back to front.
Canvas BallIcon(int index, BallShape shape) {
    constexpr int N = 256, SS = 2;
    // 0.5 / 99.84 is about 0.005, so a ball of radius 0.5 spans about 100 pixels from its centre
    // to its edge.
    const float scale = 0.5f / (0.78f * N * 0.5f);  // view units per pixel: the ball fills 78 %
    // The torus tilts furthest, by about 57 degrees, which opens its hole to the viewer. The
    // cube's tilt and turn together show three of its faces.
    const float tiltX = shape == BallShape::Torus ? 1.0f : (shape == BallShape::Cube ? 0.45f : 0.3f);
    const float turnY = shape == BallShape::Cube ? 0.62f : 0.15f;
    // View space: x right, y up, the camera looks along +z. Object space is the view turned.
    auto toObject = [&](Vector3 v) { return RotY(RotX(v, -tiltX), turnY); };
    // Dividing the point by 0.714 and multiplying the result by it scales the torus but keeps
    // distances true; without the second factor the march below could step past the surface.
    auto sdf = [&](Vector3 p) {
        if (shape == BallShape::Torus) return SdTorus(p / 0.714f) * 0.714f;
        if (shape == BallShape::Cube) return SdRoundCube(p);
        return glm::length(p) - 0.5f;
    };
    // Points towards the light: up, to the left, and to the camera's side, since the camera sits
    // at negative z.
    const Vector3 light = glm::normalize(Vector3(-0.55f, 0.7f, -0.55f));
    std::vector<float> mask(static_cast<std::size_t>(N * N), 0);
    std::vector<Color> col(static_cast<std::size_t>(N * N), Color::Clear());
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            Color sum{0, 0, 0, 0};
            float hits = 0;
            for (int sy = 0; sy < SS; ++sy)
                for (int sx = 0; sx < SS; ++sx) {
                    const float px = (static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / SS - N * 0.5f) * scale;
                    // Negated because rows run down and view space runs up. The 0.52 puts the
                    // ball's centre at row 133, a little below the middle.
                    const float py = -(static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / SS - N * 0.52f) * scale;
                    Vector3 ro(px, py, -2), rd(0, 0, 1);
                    float t = 0;
                    bool hit = false;
                    // Each step moves by the distance to the nearest surface, so it cannot jump
                    // through one. Rays start at z = -2, so by t = 4 they are well past the shape;
                    // the 96 steps bound those that graze an edge and creep.
                    for (int i = 0; i < 96 && t < 4; ++i) {
                        const float d = sdf(toObject(ro + rd * t));
                        // 0.0001 is about a fiftieth of a pixel at this scale.
                        if (d < 1e-4f) {
                            hit = true;
                            break;
                        }
                        t += d;
                    }
                    if (!hit) continue;
                    const Vector3 pv = ro + rd * t;
                    const Vector3 po = toObject(pv);
                    constexpr float e = 1e-3f;
                    // The gradient of the distance gives the surface normal. It is taken by
                    // central differences in object space, so the same code serves all three
                    // shapes.
                    const Vector3 no = glm::normalize(Vector3(sdf(po + Vector3(e, 0, 0)) - sdf(po - Vector3(e, 0, 0)),
                                                              sdf(po + Vector3(0, e, 0)) - sdf(po - Vector3(0, e, 0)),
                                                              sdf(po + Vector3(0, 0, e)) - sdf(po - Vector3(0, 0, e))));
                    // The normal back in view space, for the light.
                    const Vector3 nv = RotX(RotY(no, -turnY), tiltX);
                    SurfacePoint s;
                    if (shape == BallShape::Torus) {
                        // Back to the unscaled torus, so that the ring's core circle has radius
                        // 0.5 again, as in SdTorus.
                        const Vector3 q = po / 0.714f;
                        s.ring = std::atan2(q.z, q.x);
                        // atan2 gives -pi..pi while BallTexture feeds angles from 0 to 2 pi.
                        // Shifting the negative ones puts the pattern in the same place on the
                        // icon and on the texture.
                        if (s.ring < 0) s.ring += 2 * kPi;
                        const Vector3 centre(0.5f * std::cos(s.ring), 0, 0.5f * std::sin(s.ring));
                        const Vector3 tn = glm::normalize(q - centre);
                        // The angle between the tube's normal and the direction away from the
                        // ring's centre: 0 at the outer equator, pi / 2 on top.
                        s.tube = std::atan2(tn.y, glm::dot(tn, glm::normalize(centre)));
                        if (s.tube < 0) s.tube += 2 * kPi;
                        s.dir = tn;
                    } else if (shape == BallShape::Cube) {
                        // The axis with the largest coordinate names the face. On a tie x wins
                        // over y and y over z, so a point on an edge still gets exactly one face.
                        const Vector3 a = glm::abs(po);
                        int ax = a.x >= a.y && a.x >= a.z ? 0 : (a.y >= a.z ? 1 : 2);
                        Vector3 n(0);
                        n[ax] = po[ax] > 0 ? 1.0f : -1.0f;
                        // The other two axes in cyclic order, so a face along x uses y and z.
                        const int u = (ax + 1) % 3, v = (ax + 2) % 3;
                        s.dir = n;
                        // Maps -0.36..0.36, the cube's extent, to 0..1: a coordinate of 0.18 gives
                        // 0.75.
                        s.face = {po[u] / 0.72f + 0.5f, po[v] / 0.72f + 0.5f};
                    } else {
                        s.dir = glm::normalize(po);
                    }
                    float gloss = 0.5f;
                    Color base = BallSurface(index, s, &gloss);
                    const float diff = std::max(0.0f, glm::dot(nv, light));
                    // The vector halfway between the light and the viewer, who is towards -z. The
                    // highlight peaks where the normal meets it.
                    const Vector3 h = glm::normalize(light + Vector3(0, 0, -1));
                    // Gloss raises both the strength and the exponent, from 24 when matte to 64
                    // when polished, so shinier spots get a brighter and tighter highlight.
                    const float specular = gloss * std::pow(std::max(0.0f, glm::dot(nv, h)), 24.0f + 40.0f * gloss);
                    // One ball gets flat brightness instead of light and shadow; the others run
                    // from 0.5 facing away to 1.12 facing the light. 15 is a 0-based place in
                    // BallSkins(), so reordering the catalog would move the exception to another
                    // ball.
                    const float shade = index == 15 ? 1.05f : 0.5f + 0.62f * diff;
                    Color c = Scale(base, shade);
                    c = Mix(c, Hex(0xffffff), std::min(1.0f, specular * 0.9f));
                    // A cool rim on the far side.
                    c = Mix(c, Hex(0x9fc8ff), 0.18f * std::pow(1 - std::abs(nv.z), 3.0f));
                    sum.r += c.r;
                    sum.g += c.g;
                    sum.b += c.b;
                    hits += 1;
                }
            const auto i = static_cast<std::size_t>(y * N + x);
            // With three of four rays hitting, the coverage is 0.75.
            mask[i] = hits / (SS * SS);
            // Averaged over the hits alone. Dividing by all four samples would darken the edge
            // pixels, whose partial coverage is already in `mask`.
            if (hits > 0) col[i] = {sum.r / hits, sum.g / hits, sum.b / hits, 1};
        }
    Canvas out(N, N);
    // A soft shadow below, the outline (the shape grown by a few pixels), then the shape.
    out.Fill([&](Vector2 p) { return SdEllipse(p, {N * 0.5f, N * 0.9f}, {70, 12}); }, Hex(0x000000, 0.18f));
    constexpr int kOutline = 6;
    // The box around all covered pixels, starting inside out so that the first one sets all four
    // sides. It lets the outline loop skip pixels too far away to be reached.
    int minX = N, minY = N, maxX = -1, maxY = -1;
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x)
            if (mask[static_cast<std::size_t>(y * N + x)] > 0) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            float m = 0;
            const auto at = static_cast<std::size_t>(y * N + x);
            // Inside the shape the outline is covered anyway; far outside there is nothing near.
            if (mask[at] >= 1 || y < minY - kOutline || y > maxY + kOutline || x < minX - kOutline || x > maxX + kOutline) m = mask[at];
            else
            for (int dy = -kOutline; dy <= kOutline; ++dy)
                for (int dx = -kOutline; dx <= kOutline; ++dx) {
                    const int xx = x + dx, yy = y + dy;
                    if (xx < 0 || yy < 0 || xx >= N || yy >= N) continue;
                    const float r = std::sqrt(static_cast<float>(dx * dx + dy * dy));
                    // A round brush with a soft rim: full weight up to 5.5 pixels away, half at 6,
                    // none from 6.5. A corner offset of (6, 6) is 8.5 away and adds nothing.
                    const float w = std::clamp(kOutline + 0.5f - r, 0.0f, 1.0f);
                    m = std::max(m, mask[static_cast<std::size_t>(yy * N + xx)] * w);
                }
            // The outline goes down first and the shape over it, so partly covered edge pixels
            // blend into the dark outline and not into the transparent background.
            out.Blend(x, y, Hex(0x1c1830), m);
            const auto i = static_cast<std::size_t>(y * N + x);
            out.Blend(x, y, col[i], mask[i]);
        }
    return out;
}

// ---- trail pictures: white with alpha, u along, v across ----

Canvas TrailTexture(TrailPicture p) {
    // TailIcon samples this picture with indices up to 127 and 31, so a change of size has to be
    // made there too.
    Canvas c(128, 32);
    c.Set([p](Vector2 q) {
        const float u = q.x / 128.0f, v = q.y / 32.0f;
        const float across = std::abs(v - 0.5f) * 2;  // 0 centre .. 1 edge
        // A parabola across the ribbon: 1 in the middle, 0.75 halfway out and 0 at the edge.
        const float soft = std::clamp(1 - across * across, 0.0f, 1.0f);
        float a = soft, w = 1;
        // Flame, Bolt, Stripes, Wave and Dashes repeat a whole number of times over u (3 and 5, 4,
        // 6, 2 and 8), so their left and right ends join when a trail tiles the picture. Keep
        // these counts whole when changing them.
        switch (p) {
            // A power below one fattens the body of the ribbon: 0.25 near the edge becomes about
            // 0.44.
            case TrailPicture::Soft: a = std::pow(soft, 0.6f); break;
            case TrailPicture::Flame: {
                const float lick = 0.5f + 0.5f * std::sin(u * 2 * kPi * 3 + v * 6) * std::sin(u * 2 * kPi * 5 + 1.3f);
                a = std::pow(soft, 0.8f) * (0.55f + 0.45f * lick);
                w = 0.75f + 0.25f * (1 - across);
                break;
            }
            case TrailPicture::Bolt: {
                // A zigzag bolt with a glow, repeating along u.
                const float f = u * 4 - std::floor(u * 4);
                // The bracket climbs from -1 to 1 over the first half of each repeat and falls
                // back over the second, so the bolt swings between 0.18 and 0.82 across the
                // ribbon.
                const float zig = 0.5f + 0.32f * (f < 0.5f ? (f * 4 - 1) : (3 - f * 4));
                // In pixels of the 32-pixel height. The next line keeps the bolt solid to 1.2
                // pixels from its centre and fades it out by 3.2, over a faint glow.
                const float d = std::abs(v - zig) * 32;
                a = std::clamp(1.6f - d * 0.5f, 0.0f, 1.0f) + 0.35f * soft * soft;
                break;
            }
            case TrailPicture::Stripes: {
                const float s = u * 6 + v * 1.2f;
                const bool pink = s - std::floor(s) < 0.5f;
                // At the threshold 0.05 * 20 is 1, so the steep edge ramp meets the solid part
                // without a step.
                a = soft > 0.05f ? 1.0f : soft * 20;
                a *= 1 - std::pow(across, 8.0f);
                // Returns here because its stripes carry their own colours; the other pictures
                // leave through the shared line at the end as white or grey with alpha.
                return pink ? Color{1.0f, 0.35f, 0.6f, a} : Color{1, 1, 1, a};
            }
            case TrailPicture::Core: {
                // Bright only in the inner quarter: the core reaches zero at across = 0.25.
                const float core = std::clamp(1 - across * 4, 0.0f, 1.0f);
                a = std::max(core, 0.55f * soft * soft);
                w = 0.7f + 0.3f * core;
                break;
            }
            case TrailPicture::Wave: {
                const float band = 0.5f + 0.5f * std::sin(u * 2 * kPi * 2 + std::sin(v * 9.0f) * 1.5f);
                a = soft * (0.45f + 0.55f * band);
                break;
            }
            case TrailPicture::Smoke: {
                const float n = 0.5f + 0.5f * Fbm3(Vector3(u * 6, v * 3, 0.5f), 4);
                a = soft * (0.35f + 0.65f * n);
                break;
            }
            case TrailPicture::Dashes: {
                const float f = u * 8 - std::floor(u * 8);
                a = soft * (f < 0.6f ? 1.0f : 0.25f);
                break;
            }
        }
        // The clamp is needed: the bolt and its glow, for one, add up to more than 1 where they
        // overlap.
        return Color{w, w, w, std::clamp(a, 0.0f, 1.0f)};
    });
    return c;
}

// Names both the PNG and the texture path in the tail prefabs, which keeps the two in step. A new
// TrailPicture needs its own case, or its file takes the name of the soft one.
std::string TrailPictureName(TrailPicture p) {
    switch (p) {
        case TrailPicture::Soft: return "trail_soft";
        case TrailPicture::Flame: return "trail_flame";
        case TrailPicture::Bolt: return "trail_bolt";
        case TrailPicture::Stripes: return "trail_stripes";
        case TrailPicture::Core: return "trail_core";
        case TrailPicture::Wave: return "trail_wave";
        case TrailPicture::Smoke: return "trail_smoke";
        case TrailPicture::Dashes: return "trail_dashes";
    }
    return "trail_soft";
}

// ---- prefabs ----

Json Particles(const Emitter& e, std::uint32_t seed) {
    Json c;
    c["type"] = "ParticleSystem";
    c["Texture"] = "Image/Skin/" + std::string(SpriteName(e.sprite));
    c["Additive"] = e.additive;
    c["StartColor"] = Rgba(e.start);
    // Written only when the emitter sets one, so the key's absence stands for a fade of the start
    // colour.
    if (e.end) c["EndColor"] = Rgba(*e.end);
    c["StartSize"] = e.size;
    c["EndSize"] = e.endSize;
    c["StartLifetime"] = e.lifetime;
    c["StartSpeed"] = e.speed;
    c["GravityModifier"] = e.gravity;
    c["Drag"] = e.drag;
    c["Shape"] = "Sphere";
    c["ShapeRadius"] = e.shapeRadius;
    c["SpreadAngle"] = e.spread;
    // Overwrites the "Sphere" set above. The key keeps its place in the ordered object, so the
    // layout of the file is the same for both shapes.
    if (e.spread < 180) c["Shape"] = "Cone";
    if (e.rateOverDistance > 0) c["RateOverDistance"] = e.rateOverDistance;
    if (e.rateOverTime > 0) c["RateOverTime"] = e.rateOverTime;
    c["SimulationSpace"] = e.local ? "Local" : "World";
    c["SizeJitter"] = e.jitter;
    c["SpeedJitter"] = e.jitter;
    // Lifetimes vary half as much as sizes and speeds.
    c["LifetimeJitter"] = e.jitter * 0.5f;
    c["StartRotation"] = e.rotation;
    c["RotationSpeed"] = e.rotationSpeed;
    c["BurstCount"] = 0;
    c["Loop"] = true;
    c["Duration"] = 1;
    c["Seed"] = seed;
    return c;
}

Json Node(const std::string& name) {
    Json n;
    n["name"] = name;
    return n;
}

Json MeshPart(const std::string& name, const std::string& mesh, const std::string& material, Vector3 pos, Vector3 rot,
              Vector3 scale, std::optional<Color> color = std::nullopt) {
    Json n = Node(name);
    // Zero positions, zero rotations and unit scales are left out, as are an empty material and a
    // missing colour, which keeps the prefabs down to what differs.
    if (pos != Vector3(0)) n["position"] = Json::array({pos.x, pos.y, pos.z});
    if (rot != Vector3(0)) n["rotation"] = Json::array({rot.x, rot.y, rot.z});
    if (scale != Vector3(1)) n["scale"] = Json::array({scale.x, scale.y, scale.z});
    Json c;
    c["type"] = "MeshRenderer";
    c["Mesh"] = mesh;
    if (!material.empty()) c["Material"] = material;
    if (color) c["Color"] = Rgba(*color);
    n["components"] = Json::array({c});
    return n;
}

// The node with every part that draws a mesh put on the "Player" layer, right after its name:
// the shadow camera sees that layer, so a worn skin casts the ball's shadow like the blocks do.
Json OnPlayerLayer(const Json& node) {
    // Settled before the copy starts, because the layer is written right after the name and the
    // components may come later in the node.
    bool drawsMesh = false;
    if (auto c = node.find("components"); c != node.end())
        for (const Json& component : *c) drawsMesh = drawsMesh || component.value("type", "") == "MeshRenderer";
    Json out;
    // The node is rebuilt key by key because an ordered object appends new keys at its end; adding
    // the layer to the original would place it last.
    for (const auto& [key, value] : node.items()) {
        if (key == "children") {
            Json children = Json::array();
            // Each child decides for itself, so a parent that only groups parts gets no layer
            // while the meshes below it do.
            for (const Json& child : value) children.push_back(OnPlayerLayer(child));
            out[key] = children;
        } else {
            out[key] = value;
        }
        if (key == "name" && drawsMesh) out["layer"] = "Player";
    }
    return out;
}

// A sphere's mesh sits on the root itself, whereas the torus and the cube hang theirs below it as
// children. Emitters and the moon are then added as further children for every shape.
Json BallPrefab(const BallDef& b) {
    Json root = Node(b.source);
    Json children = Json::array();
    const std::string mat = "Materials/Skin/" + b.source;
    if (b.shape == BallShape::Sphere) {
        Json c;
        c["type"] = "MeshRenderer";
        c["Mesh"] = "Sphere";
        c["Material"] = mat;
        root["components"] = Json::array({c});
    } else if (b.shape == BallShape::Torus) {
        // 0.714 is the factor BallIcon draws the torus with, so change both together.
        children.push_back(MeshPart("Model", "Torus", mat, Vector3(0), {-90, 0, 0}, Vector3(0.714f)));
    } else {
        children.push_back(MeshPart("Core", "Box", "", Vector3(0), Vector3(0), Vector3(0.74f), Hex(0x15151a)));
        // Six stickered faces, each its own colour, just outside the core.
        const Vector3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
        const Vector3 rots[6] = {{0, -90, 0}, {0, 90, 0}, {90, 0, 0}, {-90, 0, 0}, {0, 180, 0}, {0, 0, 0}};
        const char* names[6] = {"FaceRight", "FaceLeft", "FaceTop", "FaceBottom", "FaceBack", "FaceFront"};
        // The three arrays share one index order, so a face's normal, rotation and name must move
        // together. Each quad is pushed out by 0.372, just over half the core's 0.74, and is 0.72
        // wide, slightly smaller than the core.
        for (int i = 0; i < 6; ++i)
            children.push_back(MeshPart(names[i], "Quad", mat, normals[i] * 0.372f, rots[i], Vector3(0.72f, 0.72f, 1),
                                        CubeFaceColor(normals[i])));
    }
    // Seeds count from 1 within each prefab, so adding an emitter to one skin leaves the files of
    // the others unchanged.
    std::uint32_t seed = 1;
    for (const Emitter& e : b.emitters) {
        Json n = Node(e.local ? "Glow" : "Particles");
        // The first emitter keeps the bare name and later ones get their position: a glow followed
        // by flames gives "Glow" and "Particles2", so sibling names stay distinct.
        if (seed > 1) n["name"] = n["name"].get<std::string>() + std::to_string(seed);
        n["components"] = Json::array({Particles(e, seed)});
        children.push_back(n);
        ++seed;
    }
    if (b.moon) {
        // An empty pivot at the ball's centre, tilted by 18 degrees. Turning it carries the moon,
        // which hangs 0.75 to the side, around the ball.
        Json orbit = Node("MoonOrbit");
        orbit["rotation"] = Json::array({18, 0, 0});
        Json tween;
        tween["type"] = "TweenAnimation";
        tween["Kind"] = "LocalRotate";
        tween["To"] = Json::array({0, 360, 0});
        tween["Relative"] = true;
        tween["Duration"] = 4;
        tween["Loops"] = -1;
        tween["LoopType"] = "Restart";
        tween["Ease"] = "Linear";
        orbit["components"] = Json::array({tween});
        // Borrows the material of skin ball_11, so that skin has to stay in the catalog for the
        // moon to have one.
        orbit["children"] = Json::array({MeshPart("Moon", "Sphere", "Materials/Skin/ball_11", {0.75f, 0, 0}, Vector3(0), Vector3(0.2f))});
        children.push_back(orbit);
    }
    if (!children.empty()) root["children"] = children;
    return OnPlayerLayer(root);
}

Json TrailComponent(const TailDef& t) {
    Json c;
    c["type"] = "TrailRenderer";
    c["Time"] = t.time;
    c["StartWidth"] = t.width;
    c["EndWidth"] = t.endWidth;
    c["MinVertexDistance"] = 0.08f;
    Json keys = Json::array();
    for (const auto& [at, color] : t.keys) {
        Json k;
        k["t"] = at;
        k["color"] = Rgba(color);
        keys.push_back(k);
    }
    c["ColorKeys"] = keys;
    // The first and last keys are read without a check, so each tail in the catalog needs at least
    // one colour key.
    c["StartColor"] = Rgba(t.keys.front().second);
    c["EndColor"] = Rgba(t.keys.back().second);
    c["Texture"] = "Image/Skin/" + TrailPictureName(t.picture);
    c["Tile"] = t.tile;
    c["Additive"] = t.additive;
    return c;
}

Json TailPrefab(const TailDef& t) {
    Json root = Node(t.source);
    root["components"] = Json::array({TrailComponent(t)});
    Json children = Json::array();
    std::uint32_t seed = 1;
    for (const Emitter& e : t.emitters) {
        // Numbered as in BallPrefab: the first is "Particles", the next "Particles2".
        Json n = Node(seed == 1 ? "Particles" : "Particles" + std::to_string(seed));
        n["components"] = Json::array({Particles(e, seed)});
        children.push_back(n);
        ++seed;
    }
    if (!children.empty()) root["children"] = children;
    return root;
}

// The preview: a small ball circling in the picture plane, its tail drawing a ring.
Json TailShowPrefab(const TailDef& t) {
    Json root = Node(t.source);
    Json orbit = Node("Orbit");
    Json tween;
    tween["type"] = "TweenAnimation";
    tween["Kind"] = "LocalRotate";
    // A full relative turn about z in 1.6 seconds, restarting without end. The ball hangs 0.9 from
    // the pivot, so its trail draws a ring of that radius.
    tween["To"] = Json::array({0, 0, -360});
    tween["Relative"] = true;
    tween["Duration"] = 1.6f;
    tween["Loops"] = -1;
    tween["LoopType"] = "Restart";
    tween["Ease"] = "Linear";
    orbit["components"] = Json::array({tween});
    Json ball = MeshPart("Ball", "Sphere", "Materials/Skin/ball_01", {0.9f, 0, 0}, Vector3(0), Vector3(0.4f));
    ball["children"] = Json::array({TailPrefab(t)});
    // TailPrefab names its root after the skin; within the preview the node gets the same name,
    // "Tail", for every skin.
    ball["children"][0]["name"] = "Tail";
    orbit["children"] = Json::array({ball});
    root["children"] = Json::array({orbit});
    return root;
}

// The chest: a wooden box with gold bands and a lock; "Lid" turns about its local x axis at the
// back edge (positive angles lift its front: open).
Json ChestPrefab() {
    const std::string wood = "Materials/Skin/chest_wood";
    const Color gold = Hex(0xf2b632), dark = Hex(0x3a2410);
    Json root = Node("baoxiang");
    // The front of the chest faces -z: the lock, the rims and the hasp all have negative z, and
    // the hinge is at +z.
    Json body = Json::array();
    body.push_back(MeshPart("Body", "Box", wood, {0, 0.35f, 0}, Vector3(0), {1.2f, 0.7f, 0.8f}));
    body.push_back(MeshPart("Inside", "Box", "", {0, 0.66f, 0}, Vector3(0), {1.1f, 0.06f, 0.7f}, dark));
    for (float x : {-0.5f, 0.5f})
        body.push_back(MeshPart(x < 0 ? "BandLeft" : "BandRight", "Box", "", {x, 0.35f, 0}, Vector3(0), {0.1f, 0.72f, 0.82f}, gold));
    body.push_back(MeshPart("RimFront", "Box", "", {0, 0.68f, -0.405f}, Vector3(0), {1.22f, 0.06f, 0.03f}, gold));
    body.push_back(MeshPart("Foot", "Box", "", {0, 0.03f, 0}, Vector3(0), {1.24f, 0.06f, 0.84f}, Hex(0xc8901a)));
    Json lock = MeshPart("Lock", "Box", "", {0, 0.6f, -0.43f}, Vector3(0), {0.22f, 0.26f, 0.06f}, gold);
    lock["children"] = Json::array({MeshPart("Keyhole", "Cylinder", "", {0, 0.05f, -0.45f}, {90, 0, 0}, {0.3f, 0.08f, 0.3f}, dark),
                                     MeshPart("Slot", "Box", "", {0, -0.2f, -0.5f}, Vector3(0), {0.12f, 0.3f, 0.2f}, dark)});
    body.push_back(lock);
    Json lid = Node("Lid");
    // The hinge line: 0.7 is the top of the body (0.35 plus half of 0.7) and 0.4 its back face.
    // The lid's parts are placed relative to this point, so their z of -0.4 brings them back over
    // the middle of the chest.
    lid["position"] = Json::array({0, 0.7f, 0.4f});
    Json parts = Json::array();
    parts.push_back(MeshPart("LidBox", "Box", wood, {0, 0.12f, -0.4f}, Vector3(0), {1.22f, 0.24f, 0.82f}));
    parts.push_back(MeshPart("LidTop", "Cylinder", wood, {0, 0.24f, -0.4f}, {0, 0, 90}, {0.8f, 0.61f, 0.3f}));
    for (float x : {-0.5f, 0.5f})
        parts.push_back(MeshPart(x < 0 ? "LidBandLeft" : "LidBandRight", "Box", "", {x, 0.16f, -0.4f}, Vector3(0), {0.1f, 0.34f, 0.84f}, gold));
    parts.push_back(MeshPart("LidRim", "Box", "", {0, 0.02f, -0.815f}, Vector3(0), {1.24f, 0.06f, 0.03f}, gold));
    parts.push_back(MeshPart("Hasp", "Box", "", {0, 0.0f, -0.83f}, Vector3(0), {0.16f, 0.16f, 0.04f}, gold));
    lid["children"] = parts;
    body.push_back(lid);
    root["children"] = body;
    return root;
}

Json Material(const std::string& shader, const std::string& texture) {
    Json m;
    m["shader"] = shader;
    m["texture"] = texture;
    return m;
}

Canvas WoodTexture() {
    Canvas c(128, 128);
    c.Set([](Vector2 p) {
        // Four planks of 32 rows each. The plank's number goes into both the noise and the hash,
        // so grain and shade change from plank to plank.
        const float plank = std::floor(p.y / 32.0f);
        const float grain = 0.5f + 0.5f * std::sin(p.x * 0.09f + Fbm3(Vector3(p.x * 0.02f, p.y * 0.12f, plank), 4) * 5.0f);
        Color w = Mix(Hex(0x8a4e22), Hex(0xb8743a), grain * 0.7f + 0.15f * Hash1(static_cast<std::uint32_t>(plank) + 7u));
        const float seam = std::fmod(p.y, 32.0f);
        // Darkens the first two rows of each plank, whose centres are at 0.5 and 1.5.
        if (seam < 2.0f) w = Hex(0x4a2810);
        return w;
    });
    return c;
}

// ---- icons ----

// A swoosh from lower left to upper right: the trail's colours along it, its particles around it
// and the ball at the head.
Canvas TailIcon(const TailDef& t, const Canvas& picture) {
    constexpr int N = 256;
    Canvas c(N, N);
    // A cubic Bezier curve with s running from the head to the tail end, so s = 0 gives p0
    // exactly.
    auto curve = [](float s) {  // s = 0 head (upper right) .. 1 end (lower left)
        const Vector2 p0(206, 62), p1(150, 150), p2(60, 120), p3(34, 214);
        const float u = 1 - s;
        return p0 * (u * u * u) + p1 * (3 * u * u * s) + p2 * (3 * u * s * s) + p3 * (s * s * s);
    };
    std::vector<Vector2> pts;
    for (int i = 0; i <= 48; ++i) pts.push_back(curve(static_cast<float>(i) / 48.0f));
    // The tail's width relative to 0.95, held between 0.35 and 1, times 58 pixels: a width of 0.6
    // gives about 37.
    const float headWidth = std::clamp(t.width / 0.95f, 0.35f, 1.0f) * 58;
    // The end keeps at least 15 % of the head's width, so a tail that narrows to zero still shows
    // a tip of 5 or 6 pixels at that size. The inner max avoids dividing by a zero width.
    const float endWidth = headWidth * std::max(0.15f, t.endWidth / std::max(0.01f, t.width));
    // Nearest point on the curve: its place along (s) and the side distance.
    auto locate = [&](Vector2 p, float& s, float& dist) {
        float best = 1e9f;
        s = 0;
        for (std::size_t i = 1; i < pts.size(); ++i) {
            const Vector2 a = pts[i - 1], b = pts[i], ab = b - a;
            // The nearest point on the segment as a fraction of its length; the clamp stops it at
            // the ends.
            const float h = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
            const float d = glm::length(p - a - ab * h);
            if (d < best) {
                best = d;
                // Segment number plus fraction, over the 48 segments: halfway along the first one
                // is 0.5 / 48.
                s = (static_cast<float>(i - 1) + h) / static_cast<float>(pts.size() - 1);
            }
        }
        dist = best;
    };
    // Negative inside a band that narrows from head to end, so it can serve as a signed distance
    // for both Outline and Fill.
    auto ribbon = [&](Vector2 p) {
        float s, d;
        locate(p, s, d);
        return d - (headWidth + (endWidth - headWidth) * s) * 0.5f;
    };
    // Drawn before the ribbon, which then goes over the inner half of the band and leaves about
    // 3.5 pixels of dark edge outside.
    c.Outline(ribbon, 7, Hex(0x1c1830, 0.85f));
    c.Fill(ribbon, [&](Vector2 p) {
        float s, d;
        locate(p, s, d);
        const float half = (headWidth + (endWidth - headWidth) * s) * 0.5f;
        // `dist` has no sign, so this gives 0.5 on the centre line and 1 at either edge.
        float side = 0.5f + 0.5f * d / std::max(1.0f, half);
        const Vector2 a = curve(std::max(0.0f, s - 0.01f)), b = curve(std::min(1.0f, s + 0.01f));
        const Vector2 tangent = b - a;
        // The cross product with the curve's direction tells the two sides apart. Mirroring one of
        // them makes `side` run 0..1 right across the ribbon, the full height of the trail
        // picture.
        if ((tangent.x * (p.y - a.y) - tangent.y * (p.x - a.x)) < 0) side = 1 - side;
        // A tiling tail repeats its picture two and a half times along the swoosh; the others
        // stretch it once from head to end.
        const float u = t.tile ? std::fmod(s * 2.5f, 1.0f) : s;
        const Color tex = picture.At(std::clamp(static_cast<int>(u * 127.0f), 0, 127), std::clamp(static_cast<int>(side * 31.0f), 0, 31));
        Color k = TailColorAt(t, s);
        // The picture tinted by the tail's colour at this place, with the tail's own alpha held at
        // 0.25 or more.
        Color out{k.r * tex.r, k.g * tex.g, k.b * tex.b, std::max(0.25f, k.a) * tex.a};
        // Keep the icon readable: the fading end never vanishes completely.
        out.a = std::clamp(out.a * 1.2f + 0.15f * (1 - s), 0.0f, 1.0f);
        return out;
    });
    // Particles scattered along the swoosh, the same pictures the tail leaves behind.
    int drawn = 0;
    for (const Emitter& e : t.emitters) {
        // Follows the emitter's rate within 3 to 7: a rate of 0 gives 2, raised to 3, and a rate
        // of 2 gives 5.
        const int count = std::clamp(static_cast<int>(e.rateOverDistance * 1.6f) + 2, 3, 7);
        for (int i = 0; i < count; ++i, ++drawn) {
            // `drawn` runs on across emitters, so a second emitter does not repeat the first one's
            // places. Seeds are 31 apart and each particle uses only three, so the draws never
            // share one.
            const auto h = static_cast<std::uint32_t>(drawn * 31 + 7);
            // Even steps inside 0.15..0.95, clear of the ball at the head: three particles land
            // near 0.28, 0.55 and 0.82. As s stays below 0.95, the point 0.02 further on is always
            // a different one and the direction below has a length.
            const float s = 0.15f + 0.8f * (static_cast<float>(i) + 0.5f) / static_cast<float>(count);
            const Vector2 p = curve(s);
            const Vector2 q = curve(std::min(1.0f, s + 0.02f)) - p;
            const Vector2 n = glm::normalize(Vector2(-q.y, q.x));
            // Up to 55 pixels to either side of the swoosh.
            const float off = (Hash1(h) - 0.5f) * 110;
            const float size = 30 + 22 * Hash1(h + 1) * std::min(1.5f, e.size / 0.35f);
            // Keeps the whole sprite on the icon with a margin of four pixels.
            const Vector2 at = glm::clamp(p + n * off, Vector2(size * 0.5f + 4), Vector2(N - size * 0.5f - 4));
            // Drawn opaque whatever alpha the emitter starts with, so that faint particles still
            // show on the icon.
            DrawSprite(c, e.sprite, at, size, (Hash1(h + 2) - 0.5f) * e.rotation * 0.04f, WithAlpha(e.start, 1));
        }
    }
    // The ball at the head.
    const Vector2 head = curve(0);
    c.Fill([&](Vector2 p) { return SdCircle(p, head, 30); }, Hex(0x1c1830));
    c.Fill([&](Vector2 p) { return SdCircle(p, head, 25); }, [&](Vector2 p) {
        // The highlight is centred 8 pixels up and to the left of the ball's middle and fades to
        // the tail's greyed colour 34 pixels away.
        const float k = std::clamp(glm::length(p - head - Vector2(-8, -8)) / 34, 0.0f, 1.0f);
        return Mix(Hex(0xffffff), Mix(TailColorAt(t, 0.15f), Hex(0x8a90a8), 0.35f), k);
    });
    return c;
}

// Digits drawn as thick strokes in a box 0.6 wide and 1 high (y down).
std::vector<std::vector<Vector2>> DigitStrokes(int d) {
    // Angles are in degrees with y down, so 90 is the bottom and growing angles go clockwise. They
    // may pass 360 to keep a sweep in one piece: 200 to 450 goes over the top and round the right
    // side to the bottom.
    auto arc = [](float cx, float cy, float rx, float ry, float a0, float a1) {
        std::vector<Vector2> v;
        for (int i = 0; i <= 24; ++i) {
            const float a = (a0 + (a1 - a0) * static_cast<float>(i) / 24.0f) * kPi / 180.0f;
            v.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
        }
        return v;
    };
    auto join = [](std::vector<Vector2> a, std::initializer_list<Vector2> b) {
        a.insert(a.end(), b);
        return a;
    };
    switch (d) {
        case 0: return {arc(0.3f, 0.5f, 0.26f, 0.46f, 0, 360)};
        case 1: return {{{0.12f, 0.2f}, {0.34f, 0.04f}, {0.34f, 0.96f}}};
        // The foot is joined to the arc as one polyline, so the corner gets the same round join as
        // the rest of the stroke.
        case 2: return {join(arc(0.3f, 0.3f, 0.24f, 0.25f, 190, 380), {{0.05f, 0.96f}, {0.56f, 0.96f}})};
        case 3: return {arc(0.3f, 0.27f, 0.22f, 0.23f, 200, 450), arc(0.3f, 0.72f, 0.25f, 0.24f, 270, 520)};
        case 4: return {{{0.44f, 0.96f}, {0.44f, 0.04f}, {0.03f, 0.68f}, {0.58f, 0.68f}}};
        case 5: return {{{0.52f, 0.04f}, {0.12f, 0.04f}, {0.08f, 0.46f}}, arc(0.3f, 0.66f, 0.25f, 0.3f, 220, 495)};
        case 6: return {arc(0.3f, 0.7f, 0.25f, 0.26f, 0, 360), {{0.5f, 0.06f}, {0.28f, 0.2f}, {0.1f, 0.48f}, {0.05f, 0.7f}}};
        case 7: return {{{0.04f, 0.04f}, {0.56f, 0.04f}, {0.22f, 0.96f}}};
        case 8: return {arc(0.3f, 0.26f, 0.21f, 0.22f, 0, 360), arc(0.3f, 0.72f, 0.26f, 0.24f, 0, 360)};
        default: return {arc(0.3f, 0.3f, 0.25f, 0.26f, 0, 360), {{0.55f, 0.3f}, {0.5f, 0.52f}, {0.32f, 0.8f}, {0.1f, 0.94f}}};
    }
}

void DrawNumber(Canvas& c, int n, Vector2 centre, float height, const Color& fill, const Color& outline) {
    const std::string text = std::to_string(n);
    const float w = 0.6f * height, gap = 0.18f * height;
    // One gap fewer than digits: "10" at height 78 is 2 * 46.8 + 14.04, about 108 pixels. `n` must
    // not be negative, since DigitStrokes knows digits only.
    const float total = static_cast<float>(text.size()) * w + static_cast<float>(text.size() - 1) * gap;
    std::vector<std::vector<Vector2>> strokes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const Vector2 origin(centre.x - total / 2 + static_cast<float>(i) * (w + gap), centre.y - height / 2);
        for (auto s : DigitStrokes(text[i] - '0')) {
            for (auto& p : s) p = origin + p * height;
            strokes.push_back(s);
        }
    }
    auto sdf = [&](Vector2 p, float half) {
        float d = 1e9f;
        // The minimum over all strokes joins them into one shape, so the outline runs round the
        // whole number and not across places where strokes meet.
        for (const auto& s : strokes) d = std::min(d, SdStroke(p, s, half));
        return d;
    };
    const float stroke = height * 0.085f;
    // The same strokes, but wider, laid under the fill: at height 92 the half width is about 14
    // pixels against 8, which leaves a rim of 6.
    c.Fill([&](Vector2 p) { return sdf(p, stroke + height * 0.07f); }, outline);
    c.Fill([&](Vector2 p) { return sdf(p, stroke); }, fill);
}

Canvas ChallengeBadge(int n) {
    constexpr int N = 256;
    Canvas c(N, N);
    const Vector2 mid(128, 118);
    // The hue climbs evenly from 0.02 for badge 1 to about 0.89 for badge 10, stopping short of 1,
    // where it would wrap round to the first colour.
    const Color base = Hsv(0.02f + 0.097f * static_cast<float>(n - 1), 0.72f, 0.95f);
    const Color deep = Scale(base, 0.55f);
    // Ribbon tails below the badge.
    for (float sx : {-1.0f, 1.0f}) {
        const std::vector<Vector2> tail = {{128 + sx * 20, 150}, {128 + sx * 62, 150}, {128 + sx * 70, 238}, {128 + sx * 48, 222}, {128 + sx * 30, 242}};
        // Subtracting from a signed distance grows a shape and adding shrinks it, so -3 leaves a
        // dark rim three pixels wide. The badge below uses -6 for its rim and +12 to set the
        // coloured face inside the gold.
        c.Fill([&](Vector2 p) { return SdPolygon(p, tail) - 3; }, Hex(0x1c1830));
        c.Fill([&](Vector2 p) { return SdPolygon(p, tail); }, Mix(deep, Hex(0x000000), 0.1f));
    }
    std::function<float(Vector2)> shape;
    // Ten outlines, so badges 1 to 10 each get their own and 10 takes the default.
    switch ((n - 1) % 10) {
        case 0: shape = [=](Vector2 p) { return SdCircle(p, mid, 92); }; break;
        case 1: shape = [=](Vector2 p) { return SdPolygon(p, RegularPolygon(mid, 100, 6)) + 0; }; break;
        case 2: shape = [=](Vector2 p) { return SdPolygon(p, {{128, 18}, {218, 48}, {206, 150}, {128, 218}, {50, 150}, {38, 48}}); }; break;
        case 3: shape = [=](Vector2 p) { return SdPolygon(p, StarPoints(mid, 108, 74, 8)); }; break;
        case 4: shape = [=](Vector2 p) { return SdPolygon(p, RegularPolygon(mid, 100, 5)); }; break;
        case 5: shape = [=](Vector2 p) { return SdBox(p, mid, {86, 86}, 30); }; break;
        case 6: shape = [=](Vector2 p) {
            const float a = std::atan2(p.y - mid.y, p.x - mid.x);
            // A scalloped disc whose radius swings between 79 and 97 in twelve waves.
            return glm::length(p - mid) - (88 + 9 * std::cos(a * 12));
        }; break;
        case 7: shape = [=](Vector2 p) { return SdPolygon(p, RegularPolygon(mid, 100, 8, kPi / 8)); }; break;
        case 8: shape = [=](Vector2 p) { return SdPolygon(p, StarPoints(mid, 112, 60, 5)); }; break;
        default: shape = [=](Vector2 p) { return SdPolygon(p, StarPoints(mid, 110, 88, 12)); }; break;
    }
    // From here the layers go from back to front: glow, dark rim, gold plate, coloured face,
    // highlight, stars and number. Each covers part of the one before, so their order matters.
    c.Glow(shape, 14, WithAlpha(base, 0.35f));
    c.Fill([&](Vector2 p) { return shape(p) - 6; }, Hex(0x1c1830));
    c.Fill(shape, [&](Vector2 p) { return Mix(Hex(0xffe08a), Hex(0xc8861a), std::clamp((p.y - 20) / 200, 0.0f, 1.0f)); });
    c.Fill([&](Vector2 p) { return shape(p) + 12; }, [&](Vector2 p) {
        const float k = std::clamp((p.y - 30) / 180, 0.0f, 1.0f);
        return Mix(Mix(base, Hex(0xffffff), 0.35f), deep, k);
    });
    // A glossy highlight over the top half.
    c.Fill([&](Vector2 p) { return std::max(shape(p) + 16, SdEllipse(p, {mid.x - 10, mid.y - 60}, {80, 40})); }, Hex(0xffffff, 0.22f));
    // Small stars over the number, one for each level up to three.
    const int stars = 1 + (n - 1) / 4;
    // Badges 1 to 4 have one star, 5 to 8 two, and 9 and 10 three. They stand 30 pixels apart
    // around x = 128, so three are at 98, 128 and 158.
    for (int i = 0; i < stars; ++i) {
        const float x = 128 + (static_cast<float>(i) - static_cast<float>(stars - 1) / 2) * 30;
        c.Fill([&](Vector2 p) { return SdPolygon(p, StarPoints({x, 56}, 13, 6, 5)) - 2; }, Hex(0x1c1830));
        c.Fill([&](Vector2 p) { return SdPolygon(p, StarPoints({x, 56}, 13, 6, 5)); }, Hex(0xfff2a0));
    }
    // Two digits are drawn lower so that they fit the badge: at height 92 "10" would be 127 pixels
    // wide, at 78 it is 108.
    DrawNumber(c, n, {128, 132}, n >= 10 ? 78 : 92, Hex(0xffffff), Hex(0x1c1830));
    return c;
}

}  // namespace

Canvas DiamondIcon(int size) {
    // Drawn on a 256-pixel grid and scaled: the same picture at every size.
    const float k = static_cast<float>(size) / 256.0f;
    Canvas c(size, size);
    const Vector2 tl = Vector2(56, 92) * k, tr = Vector2(200, 92) * k, bottom = Vector2(128, 226) * k;
    const Vector2 t1 = Vector2(92, 44) * k, t2 = Vector2(164, 44) * k;
    const std::vector<Vector2> outline = {t1, t2, tr, bottom, tl};
    c.Glow([&](Vector2 p) { return SdPolygon(p, outline); }, 16 * k, Hex(0x7fe6ff, 0.35f));
    c.Fill([&](Vector2 p) { return SdPolygon(p, outline) - 6 * k; }, Hex(0x1c1830));
    // Facets: the crown (top band) and the pavilion (down to the point), each its own shade.
    struct Facet {
        std::vector<Vector2> pts;
        Color color;
    };
    // These two points split the widest line of the stone. The facets share them and the outline's
    // corners, so together they cover the outline without gaps.
    const Vector2 m1 = Vector2(104, 92) * k, m2 = Vector2(152, 92) * k;
    const Facet facets[] = {
        {{t1, t2, m2, m1}, Hex(0xc8f6ff)},
        {{t1, m1, tl}, Hex(0x8fe0ff)},
        {{t2, tr, m2}, Hex(0x5ac0f0)},
        {{tl, m1, bottom}, Hex(0x3aa8e8)},
        {{m1, m2, bottom}, Hex(0x7fd8ff)},
        {{m2, tr, bottom}, Hex(0x1f7fd0)},
    };
    // Grown by 0.6 of a grid pixel so that neighbours overlap slightly; two antialiased edges that
    // only touch would let the dark shape below show through as a hairline.
    for (const Facet& f : facets) c.Fill([&](Vector2 p) { return SdPolygon(p, f.pts) - 0.6f * k; }, f.color);
    // A second pass, because a facet filled later would cover part of the white edge of its
    // neighbour.
    for (const Facet& f : facets) c.Outline([&](Vector2 p) { return SdPolygon(p, f.pts); }, 2.2f * k, Hex(0xffffff, 0.55f));
    // A sparkle at the upper left.
    c.Fill([&](Vector2 p) { return SdPolygon(p, StarPoints(Vector2(84, 66) * k, 20 * k, 4 * k, 4)); }, Hex(0xffffff));
    return c;
}

namespace {

// Icons must have a transparent background and no two alike; the sheet lays them on a grid.
void Add(std::vector<GeneratedFile>& out, std::string path, std::vector<std::uint8_t> bytes) {
    out.push_back({std::move(path), std::move(bytes)});
}

}  // namespace

// The order of the list is fixed, and IconSheet lays out its icons in that order.
std::vector<GeneratedFile> GenerateSkinAssets() {
    std::vector<GeneratedFile> out;
    // Particle pictures.
    for (Sprite s : kAllSprites) {
        Canvas c(64, 64);
        DrawSprite(c, s, {32, 32}, 64, 0, Color::White());
        Add(out, "Image/Skin/" + std::string(SpriteName(s)) + ".png", Png(c));
    }
    // Trail pictures.
    std::vector<Canvas> pictures;
    // The pictures are later looked up by the enumerator's value, so the loop has to run from 0 in
    // enum order. It stops at Dashes; an enumerator added after that needs a new bound here.
    for (int p = 0; p <= static_cast<int>(TrailPicture::Dashes); ++p) {
        pictures.push_back(TrailTexture(static_cast<TrailPicture>(p)));
        Add(out, "Image/Skin/" + TrailPictureName(static_cast<TrailPicture>(p)) + ".png", Png(pictures.back()));
    }
    // Balls.
    const auto& balls = BallSkins();
    for (std::size_t i = 0; i < balls.size(); ++i) {
        const BallDef& b = balls[i];
        // The ball's place in the catalog selects its pattern in BallSurface, for the texture and
        // the icon alike, so reordering the catalog also changes which pattern a skin gets.
        const int index = static_cast<int>(i);
        Add(out, "Image/Skin/" + b.source + ".png", Png(BallTexture(index, b.shape)));
        Add(out, "Materials/Skin/" + b.source + ".json", JsonBytes(Material(b.unlit ? "Unlit" : "Lit", "Image/Skin/" + b.source)));
        Add(out, "Prefabs/Skin/" + b.source + ".json", JsonBytes(BallPrefab(b)));
        Add(out, "Image/Icon/icon_" + b.source + ".png", Png(BallIcon(index, b.shape)));
    }
    // Tails.
    for (const TailDef& t : TailSkins()) {
        Add(out, "Prefabs/Skin/" + t.source + ".json", JsonBytes(TailPrefab(t)));
        Add(out, "Prefabs/Show/" + t.source + ".json", JsonBytes(TailShowPrefab(t)));
        Add(out, "Image/Icon/icon_" + t.source + ".png", Png(TailIcon(t, pictures[static_cast<std::size_t>(t.picture)])));
    }
    // The chest, the diamond and the challenge badges.
    Add(out, "Image/Skin/chest_wood.png", Png(WoodTexture()));
    Add(out, "Materials/Skin/chest_wood.json", JsonBytes(Material("Lit", "Image/Skin/chest_wood")));
    Add(out, "Prefabs/Show/baoxiang.json", JsonBytes(ChestPrefab()));
    Add(out, "Image/Icon/icon_zuan.png", Png(DiamondIcon(256)));
    for (int n = 1; n <= 10; ++n) Add(out, "Image/Icon/ChaLv_" + std::to_string(n) + ".png", Png(ChallengeBadge(n)));
    return out;
}

// Works from the encoded PNGs in the list, so the sheet shows what the icon files really hold.
std::vector<std::uint8_t> IconSheet(const std::vector<GeneratedFile>& files) {
    std::vector<const GeneratedFile*> icons;
    for (const auto& f : files)
        if (f.path.rfind("Image/Icon/", 0) == 0) icons.push_back(&f);
    // A cell is the 128-pixel icon with four pixels of margin on each side.
    constexpr int kCell = 136, kCols = 10;
    // Rounds up, so 31 icons take four rows.
    const int rows = (static_cast<int>(icons.size()) + kCols - 1) / kCols;
    Canvas sheet(kCols * kCell, rows * kCell);
    sheet.Set([](Vector2 p) {
        // A chequer of 16-pixel squares, so that transparent parts of an icon can be seen.
        const bool check = (static_cast<int>(p.x) / 16 + static_cast<int>(p.y) / 16) % 2 == 0;
        return check ? Hex(0x2e3350) : Hex(0x363c5c);
    });
    for (std::size_t i = 0; i < icons.size(); ++i) {
        int w = 0, h = 0, n = 0;
        // Asks for four channels whatever the file holds, since the loop below steps by four
        // bytes. The pixels belong to stb_image and are given back with stbi_image_free.
        unsigned char* px = stbi_load_from_memory(icons[i]->bytes.data(), static_cast<int>(icons[i]->bytes.size()), &w, &h, &n, 4);
        // An icon that cannot be decoded leaves its cell empty, and the rest of the sheet is still
        // made.
        if (!px) continue;
        const int ox = static_cast<int>(i % kCols) * kCell + 4, oy = static_cast<int>(i / kCols) * kCell + 4;
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) {
                // Two by two source pixels for each sheet pixel.
                float acc[4] = {0, 0, 0, 0};
                for (int k = 0; k < 4; ++k) {
                    // Reads rows and columns up to 255, so each icon must be at least 256 pixels
                    // on both sides, as those made above are.
                    const unsigned char* s = px + ((y * 2 + k / 2) * w + x * 2 + k % 2) * 4;
                    const float a = static_cast<float>(s[3]) / 255.0f;
                    // Weighted by alpha so that transparent pixels do not tint the result: one
                    // opaque red pixel among three clear ones gives pure red at alpha 0.25.
                    for (int ch = 0; ch < 3; ++ch) acc[ch] += static_cast<float>(s[ch]) / 255.0f * a;
                    acc[3] += a;
                }
                // Four clear pixels leave nothing to draw, and the division below would be by
                // zero.
                if (acc[3] <= 0) continue;
                sheet.Blend(ox + x, oy + y, {acc[0] / acc[3], acc[1] / acc[3], acc[2] / acc[3], acc[3] / 4}, 1);
            }
        stbi_image_free(px);
    }
    return Png(sheet);
}


// Stops at the first file that fails and returns 1; files written before it stay on disk. A rerun
// leaves those alone, as their bytes already match.
int WriteSkinAssets(const std::vector<GeneratedFile>& files, const std::filesystem::path& outDir, const std::string& sheet) {
    int written = 0;
    for (const auto& f : files) {
        const auto r = tools::WriteIfChanged(outDir / f.path, f.bytes);
        if (!r) {
            std::fprintf(stderr, "skins: %s\n", r.Error().c_str());
            return 1;
        }
        written += r.Value() == tools::WriteOutcome::Written ? 1 : 0;
    }
    if (!sheet.empty()) {
        // The sheet's path is used as given, not placed under outDir, and the sheet is not part of
        // the counts printed below.
        if (const auto r = tools::WriteIfChanged(sheet, IconSheet(files)); !r) {
            std::fprintf(stderr, "skins: %s\n", r.Error().c_str());
            return 1;
        }
    }
    std::printf("skins: %zu files, %d written, %zu unchanged\n", files.size(), written, files.size() - static_cast<std::size_t>(written));
    return 0;
}

// Arguments are checked in full before anything is generated, so a bad command line returns 2 and
// touches no file. Otherwise the result is WriteSkinAssets's 0 or 1.
int RunSkinsCommand(const std::vector<std::string>& args) {
    std::filesystem::path outDir = "assets";
    std::string sheet;
    bool haveDir = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--icon-sheet") {
            if (i + 1 >= args.size()) {
                std::fprintf(stderr, "skins: --icon-sheet needs a file\n");
                return 2;
            }
            // Steps over the file name too, so the loop does not take it for the output folder.
            sheet = args[++i];
        } else if (!args[i].empty() && args[i][0] == '-') {
            std::fprintf(stderr, "skins: unknown option '%s'\n", args[i].c_str());
            return 2;
        } else if (haveDir) {
            std::fprintf(stderr, "skins: one output folder only (got '%s' too)\n", args[i].c_str());
            return 2;
        } else {
            outDir = args[i];
            haveDir = true;
        }
    }
    return WriteSkinAssets(GenerateSkinAssets(), outDir, sheet);
}

}  // namespace skins
