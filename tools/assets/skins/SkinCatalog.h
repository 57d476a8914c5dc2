#pragma once
// SkinCatalog: what every ball and tail skin is made of: its shape, its material, the parts
// beside the ball (flames, glows, sparkles), and for tails the trail's colours, width and
// picture and the particles left behind. The generator turns these into prefabs, textures and
// icons.

#include "tools/assets/skins/SkinPatterns.h"
#include "tools/assets/skins/SkinSprites.h"

#include <optional>
#include <string>
#include <vector>

namespace skins {

// Particles of a skin (a ball's flames, a tail's hearts).
struct Emitter {
    Sprite sprite = Sprite::Dot;
    Color start = Color::White();
    std::optional<Color> end;  // none: start fading out
    float size = 0.2f, endSize = 0;
    float lifetime = 0.8f, speed = 0.5f, gravity = 0, drag = 0;
    float rateOverDistance = 0, rateOverTime = 0;
    float spread = 180, shapeRadius = 0.2f;
    float rotation = 0, rotationSpeed = 0;
    float jitter = 0.3f;
    bool additive = false;
    bool local = false;  // moves with the ball (a glow) instead of staying where it was born
};

// How the trail's ribbon looks across and along (white with alpha: the colour keys tint it).
enum class TrailPicture { Soft, Flame, Bolt, Stripes, Core, Wave, Smoke, Dashes };

struct TailDef {
    std::string source;  // tail_01
    std::string title;   // "Rainbow Trail"
    std::vector<std::pair<float, Color>> keys;
    float width = 0.6f, endWidth = 0, time = 0.4f;
    TrailPicture picture = TrailPicture::Soft;
    bool tile = false, additive = false;
    std::vector<Emitter> emitters;
};

struct BallDef {
    std::string source;  // ball_01
    std::string title;
    BallShape shape = BallShape::Sphere;
    bool unlit = false;  // glows by itself (the sun)
    std::vector<Emitter> emitters;
    bool moon = false;  // a small moon circling it
};

const std::vector<BallDef>& BallSkins();
const std::vector<TailDef>& TailSkins();

// The colour along a tail at t (0 head .. 1 end), as the trail renderer blends its keys.
Color TailColorAt(const TailDef& t, float at);

}  // namespace skins
