#pragma once
// SkinPatterns: the surface patterns of the ball skins, as functions of a point on the surface.
// The same function paints the skin's texture (through the mesh's texture layout) and its icon
// (through the shaded picture of the shape), so the two always match.

#include "tools/assets/skins/Painter.h"

#include <cstdint>

namespace skins {

// The shape a ball skin is made of.
enum class BallShape { Sphere, Torus, Cube };

// One point of a skin's surface. Sphere: `dir` the unit direction from the centre (y up);
// Torus: `ring` the angle around the ring, `tube` around the tube (0 at the outer equator,
// pi / 2 on top), `dir` the tube's normal; Cube: `dir` the face normal, `face` its local 0..1
// coordinates.
struct SurfacePoint {
    Vector3 dir{0, 1, 0};
    float ring = 0, tube = 0;
    Vector2 face{0.5f, 0.5f};
};

// Noise: value noise and its sum of octaves, in about -1..1, fixed hash.
float Noise3(Vector3 p);
float Fbm3(Vector3 p, int octaves);
float Hash1(std::uint32_t n);  // 0..1

// The colour of ball skin `index` (0-based, ball_01 is 0) at a surface point; `gloss` is set to
// how shiny that spot is (0 matte .. 1 polished), for the icon's highlight.
Color BallSurface(int index, const SurfacePoint& s, float* gloss = nullptr);
// Magic Cube colour of one face (by its outward normal) and the sticker layout on it.
Color CubeFaceColor(Vector3 normal);
float CubeSticker(Vector2 face);  // 1 on a sticker, 0 in the black gaps (antialiased)

}  // namespace skins
