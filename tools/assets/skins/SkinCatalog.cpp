/*
 * Builds two fixed tables, twenty balls and twenty tails, and blends a tail's colour at a point
 * along its length. Each table is a function-local static filled by a lambda on the first call and
 * handed out by const reference, so later calls share one vector. A loop first gives every entry
 * its source name and title; after that, fields that should differ from the struct defaults are
 * set by index. Two small factories supply particle presets, which entries then adjust. An entry's
 * index is its source number minus one, so titles and index assignments must keep the same order.
 */
#include "tools/assets/skins/SkinCatalog.h"

#include <algorithm>

namespace skins {

namespace {

// Preset for particles around a ball. It emits by time and leaves rateOverDistance at 0, so the
// rate doesn't depend on movement. end stays unset, which means the start colour fades out.
Emitter Sparkle(Color c, float rate) {
    Emitter e;
    e.sprite = Sprite::Star;
    e.start = c;
    e.size = 0.22f;
    e.endSize = 0.2f;
    e.lifetime = 0.7f;
    e.speed = 0.25f;
    e.rateOverTime = rate;
    e.shapeRadius = 0.45f;
    e.rotation = 45;
    e.rotationSpeed = 120;
    e.additive = true;
    return e;
}

// Counterpart of Sparkle for tails: it emits per unit of distance and leaves rateOverTime at 0, so
// the count follows the path travelled. Alpha comes in with the colour, and callers override
// single fields afterwards.
Emitter Trail(Sprite s, Color c, float perUnit, float size) {
    Emitter e;
    e.sprite = s;
    e.start = c;
    e.size = size;
    e.endSize = 0.4f;
    e.lifetime = 0.9f;
    e.speed = 0.4f;
    e.rateOverDistance = perUnit;
    e.shapeRadius = 0.25f;
    e.rotation = 30;
    e.jitter = 0.35f;
    return e;
}

}  // namespace

const std::vector<BallDef>& BallSkins() {
    // The lambda lets the vector be built step by step and still end up const. The language runs
    // this initialisation once, even when several threads make the first call together.
    static const std::vector<BallDef> kBalls = [] {
        // All twenty entries exist from here on with the header's defaults, so the indexed writes
        // below need no growth. A further ball needs this size, the titles array and the loop
        // bound changed together.
        std::vector<BallDef> b(20);
        const char* titles[20] = {"Classic White", "Basketball", "Football",  "Watermelon",   "Fireball",
                                  "Ice Crystal",   "Planet Earth", "Panda",   "Doughnut",     "Tennis Ball",
                                  "Moon",          "Gem",        "Orange",    "Bowling Ball", "Skull",
                                  "Sun",           "Volleyball", "Magic Cube", "Rainbow",     "Golden Ball"};
        for (int i = 0; i < 20; ++i) {
            auto& d = b[static_cast<std::size_t>(i)];
            // Source numbers start at 1 and have two digits: i = 8 gives "ball_0" + "9", and i = 9
            // gives "ball_" + "10".
            d.source = (i < 9 ? "ball_0" : "ball_") + std::to_string(i + 1);
            d.title = titles[i];
        }
        // Indexes are zero-based, so b[8] is ball_09, the doughnut. Its surface pattern reads the
        // ring and tube angles, and the magic cube's pattern reads face coordinates, so shape and
        // pattern have to change together.
        b[8].shape = BallShape::Torus;
        b[17].shape = BallShape::Cube;
        b[15].unlit = true;
        b[6].moon = true;
        // Fireball: flames licking up and back, and embers.
        Emitter flame;
        flame.sprite = Sprite::Flame;
        flame.start = Hex(0xffc23a, 0.9f);
        // A set end colour replaces the default fade. Alpha 0 here makes the flame fade while it
        // also turns from yellow to red.
        flame.end = Hex(0xd81e05, 0);
        flame.size = 0.55f;
        flame.endSize = 0.3f;
        flame.lifetime = 0.45f;
        flame.speed = 0.6f;
        flame.gravity = -0.25f;
        flame.rateOverTime = 40;
        flame.shapeRadius = 0.35f;
        flame.rotation = 25;
        flame.additive = true;
        // Starts from the sparkle preset, so whatever isn't overridden below, such as the 0.7
        // lifetime and additive blending, stays as Sparkle set it.
        Emitter ember = Sparkle(Hex(0xffd080), 10);
        ember.sprite = Sprite::Dot;
        ember.size = 0.12f;
        ember.gravity = -0.2f;
        ember.speed = 0.8f;
        // The list copies both emitters, so later changes to flame or ember would not reach the
        // ball.
        b[4].emitters = {flame, ember};
        b[5].emitters = {Sparkle(Hex(0xd8f6ff), 6)};
        b[11].emitters = {Sparkle(Hex(0xffc0e0), 6)};
        b[19].emitters = {Sparkle(Hex(0xfff0a0), 8)};
        // Sun: a corona that moves with it.
        Emitter glow;
        glow.sprite = Sprite::Dot;
        glow.start = Hex(0xffd24a, 0.55f);
        glow.end = Hex(0xff8a1c, 0);
        glow.size = 1.7f;
        glow.endSize = 1.3f;
        glow.lifetime = 0.8f;
        // Zero speed and zero shapeRadius give the glow no outward motion and no spread of birth
        // points. At 10 per second and a lifetime of 0.8, about 8 dots overlap at once, which
        // keeps the corona steady.
        glow.speed = 0;
        glow.rateOverTime = 10;
        glow.shapeRadius = 0;
        glow.jitter = 0.15f;
        glow.additive = true;
        glow.local = true;
        Emitter flare = Sparkle(Hex(0xffe070), 12);
        flare.sprite = Sprite::Spark;
        flare.size = 0.3f;
        flare.speed = 0.9f;
        flare.lifetime = 0.4f;
        flare.local = true;
        b[15].emitters = {glow, flare};
        return b;
    }();
    return kBalls;
}

const std::vector<TailDef>& TailSkins() {
    static const std::vector<TailDef> kTails = [] {
        std::vector<TailDef> t(20);
        // Turns position and colour pairs into gradient keys. Positions must ascend from 0 at the
        // head to 1 at the end, because TailColorAt walks them in that order. headAlpha sets how
        // solid the head is.
        auto K = [](std::initializer_list<std::pair<float, std::uint32_t>> list, float headAlpha = 0.95f) {
            std::vector<std::pair<float, Color>> keys;
            const std::size_t n = list.size();
            std::size_t i = 0;
            for (const auto& [at, rgb] : list) {
                // Alpha falls by key index, not by position, from headAlpha at the first key to 0
                // at the last. Four keys at 0.95 get about 0.95, 0.63, 0.32 and 0, wherever they
                // sit. For a single key the divisor becomes 1, so it keeps headAlpha.
                const float a = headAlpha * (1 - static_cast<float>(i) / static_cast<float>(n > 1 ? n - 1 : 1));
                keys.push_back({at, Hex(rgb, a)});
                ++i;
            }
            return keys;
        };
        const char* titles[20] = {"Rainbow Trail", "Flame Trail", "Starlight", "Bubbles",       "Hearts",
                                  "Lightning",     "Snowflakes",  "Smoke",     "Music Notes",   "Coins",
                                  "Cherry Blossom", "Neon",       "Feathers",  "Comet",         "Ghost",
                                  "Candy",         "Laser",       "Leaves",    "Dragon Breath", "Aurora"};
        for (int i = 0; i < 20; ++i) {
            auto& d = t[static_cast<std::size_t>(i)];
            d.source = (i < 9 ? "tail_0" : "tail_") + std::to_string(i + 1);
            d.title = titles[i];
        }
        t[0].keys = K({{0, 0xff3b3b}, {0.2f, 0xff9a2e}, {0.4f, 0xffe93a}, {0.6f, 0x3ee05a}, {0.8f, 0x3a8cff}, {1, 0xa04dff}});
        t[0].picture = TrailPicture::Soft;
        t[0].time = 0.45f;

        t[1].keys = K({{0, 0xfff4b0}, {0.25f, 0xffb020}, {0.6f, 0xff4a10}, {1, 0x801000}});
        t[1].picture = TrailPicture::Flame;
        t[1].additive = true;
        t[1].width = 0.75f;
        t[1].emitters = {Trail(Sprite::Flame, Hex(0xffb040, 0.9f), 5, 0.45f)};
        // Adjusts the preset in place. This has to follow the assignment to emitters, since before
        // it the vector is empty and index 0 doesn't exist.
        t[1].emitters[0].gravity = -0.3f;
        t[1].emitters[0].additive = true;
        t[1].emitters[0].end = Hex(0xff2a00, 0);

        t[2].keys = K({{0, 0xc8d8ff}, {0.4f, 0x6a5cff}, {1, 0x2a1a80}});
        t[2].width = 0.45f;
        t[2].additive = true;
        t[2].emitters = {Trail(Sprite::Star, Hex(0xfff6c0), 4, 0.35f)};
        t[2].emitters[0].rotationSpeed = 180;
        t[2].emitters[0].additive = true;

        t[3].keys = K({{0, 0xbff4ff}, {1, 0x5ac8ff}}, 0.6f);
        t[3].width = 0.35f;
        t[3].emitters = {Trail(Sprite::Bubble, Hex(0xffffff), 4, 0.4f)};
        t[3].emitters[0].gravity = -0.15f;
        t[3].emitters[0].endSize = 1.2f;
        t[3].emitters[0].lifetime = 1.2f;

        t[4].keys = K({{0, 0xffb0cc}, {1, 0xff3d7f}}, 0.75f);
        t[4].width = 0.45f;
        t[4].emitters = {Trail(Sprite::Heart, Hex(0xffffff), 3.5f, 0.42f)};
        t[4].emitters[0].gravity = -0.1f;
        t[4].emitters[0].endSize = 0.8f;

        t[5].keys = K({{0, 0xffffff}, {0.3f, 0x8ff0ff}, {1, 0x2a6cff}});
        t[5].picture = TrailPicture::Bolt;
        // In this table the Bolt, Dashes, Stripes and Wave pictures come with tile set, and the
        // other pictures leave it off. Keep that pairing when giving a tail another picture.
        t[5].tile = true;
        t[5].additive = true;
        t[5].width = 0.7f;
        t[5].emitters = {Trail(Sprite::Spark, Hex(0xc8f8ff), 4, 0.3f)};
        t[5].emitters[0].additive = true;
        t[5].emitters[0].speed = 1.5f;
        t[5].emitters[0].lifetime = 0.35f;

        t[6].keys = K({{0, 0xffffff}, {1, 0x9fd8ff}}, 0.7f);
        t[6].width = 0.4f;
        t[6].emitters = {Trail(Sprite::Snowflake, Hex(0xffffff), 4, 0.38f)};
        t[6].emitters[0].gravity = 0.05f;
        t[6].emitters[0].rotationSpeed = 90;
        t[6].emitters[0].lifetime = 1.3f;

        t[7].keys = K({{0, 0xd8d8dc}, {1, 0x70707a}}, 0.55f);
        t[7].picture = TrailPicture::Smoke;
        t[7].width = 0.8f;
        // endWidth defaults to 0, which tapers a ribbon to a point. Here the smoke still has half
        // its head width of 0.8 at the end.
        t[7].endWidth = 0.4f;
        t[7].time = 0.5f;
        t[7].emitters = {Trail(Sprite::Puff, Hex(0xc8c8d0, 0.7f), 3, 0.6f)};
        t[7].emitters[0].endSize = 2.2f;
        t[7].emitters[0].gravity = -0.08f;
        t[7].emitters[0].lifetime = 1.1f;

        t[8].keys = K({{0, 0xd6a8ff}, {1, 0x6a2cd8}}, 0.7f);
        t[8].picture = TrailPicture::Dashes;
        t[8].tile = true;
        t[8].width = 0.3f;
        // Two emitters with different colours, rates and sizes, 4.5 notes per unit between them.
        // Their different gravity values below make the two sets drift apart.
        t[8].emitters = {Trail(Sprite::Note, Hex(0xb070ff), 2.5f, 0.45f), Trail(Sprite::Note, Hex(0xff5ab0), 2.0f, 0.38f)};
        t[8].emitters[0].gravity = -0.12f;
        t[8].emitters[1].gravity = -0.18f;

        t[9].keys = K({{0, 0xfff0a0}, {1, 0xe0a020}}, 0.8f);
        t[9].width = 0.4f;
        t[9].emitters = {Trail(Sprite::Coin, Hex(0xffffff), 3.5f, 0.38f)};
        // Positive gravity pulls the coins down, where the negative values of flames and bubbles
        // let them rise. The spread of 35 replaces the default of 180.
        t[9].emitters[0].gravity = 0.6f;
        t[9].emitters[0].speed = 1.6f;
        t[9].emitters[0].spread = 35;
        t[9].emitters[0].rotationSpeed = 200;
        t[9].emitters[0].endSize = 0.9f;

        t[10].keys = K({{0, 0xffe0ec}, {1, 0xff8fb8}}, 0.65f);
        t[10].width = 0.4f;
        t[10].emitters = {Trail(Sprite::Petal, Hex(0xffffff), 4.5f, 0.34f)};
        t[10].emitters[0].gravity = 0.06f;
        t[10].emitters[0].rotation = 180;
        t[10].emitters[0].rotationSpeed = 160;
        t[10].emitters[0].lifetime = 1.3f;
        t[10].emitters[0].endSize = 0.8f;

        t[11].keys = K({{0, 0xffffff}, {0.2f, 0xff3df0}, {0.6f, 0x3df0ff}, {1, 0x3d6cff}});
        t[11].picture = TrailPicture::Core;
        t[11].additive = true;
        t[11].width = 0.5f;
        t[11].endWidth = 0.2f;
        t[11].emitters = {Trail(Sprite::Dot, Hex(0xff8cff), 4, 0.22f)};
        t[11].emitters[0].additive = true;

        t[12].keys = K({{0, 0xffffff}, {1, 0xd0e4f8}}, 0.6f);
        t[12].width = 0.45f;
        t[12].emitters = {Trail(Sprite::Feather, Hex(0xffffff), 2.5f, 0.5f)};
        t[12].emitters[0].gravity = 0.04f;
        t[12].emitters[0].rotation = 180;
        t[12].emitters[0].rotationSpeed = 70;
        t[12].emitters[0].lifetime = 1.4f;
        t[12].emitters[0].endSize = 0.9f;

        t[13].keys = K({{0, 0xffffff}, {0.15f, 0xc8f0ff}, {0.5f, 0x3aa0ff}, {1, 0x1a2aa0}});
        t[13].additive = true;
        t[13].width = 0.95f;
        t[13].time = 0.55f;
        t[13].emitters = {Trail(Sprite::Spark, Hex(0xd8f4ff), 5, 0.25f)};
        t[13].emitters[0].additive = true;
        t[13].emitters[0].speed = 0.9f;
        t[13].emitters[0].lifetime = 0.5f;

        t[14].keys = K({{0, 0xf0fff8}, {1, 0x9ae8d0}}, 0.45f);
        t[14].picture = TrailPicture::Wave;
        t[14].tile = true;
        t[14].width = 0.85f;
        t[14].endWidth = 0.3f;
        t[14].emitters = {Trail(Sprite::Ghost, Hex(0xffffff, 0.85f), 1.6f, 0.5f)};
        t[14].emitters[0].gravity = -0.1f;
        t[14].emitters[0].endSize = 1.1f;
        t[14].emitters[0].lifetime = 1.2f;

        t[15].keys = K({{0, 0xffffff}, {1, 0xffc0d8}}, 0.9f);
        t[15].picture = TrailPicture::Stripes;
        t[15].tile = true;
        t[15].width = 0.5f;
        t[15].endWidth = 0.15f;
        t[15].emitters = {Trail(Sprite::Candy, Hex(0xffffff), 2.5f, 0.4f)};
        t[15].emitters[0].rotationSpeed = 120;

        t[16].keys = K({{0, 0xffffff}, {0.1f, 0xff4040}, {1, 0xff1010}});
        t[16].picture = TrailPicture::Core;
        t[16].additive = true;
        t[16].width = 0.28f;
        // Equal to width, so the beam keeps one thickness along its whole length.
        t[16].endWidth = 0.28f;
        t[16].time = 0.6f;
        t[16].emitters = {Trail(Sprite::Dot, Hex(0xff6060), 3, 0.18f)};
        t[16].emitters[0].additive = true;
        t[16].emitters[0].speed = 0.2f;

        t[17].keys = K({{0, 0xd8f080}, {0.5f, 0xffb030}, {1, 0xc04010}}, 0.6f);
        t[17].width = 0.4f;
        t[17].emitters = {Trail(Sprite::Leaf, Hex(0xffffff), 3.5f, 0.4f)};
        t[17].emitters[0].gravity = 0.08f;
        t[17].emitters[0].rotation = 180;
        t[17].emitters[0].rotationSpeed = 140;
        t[17].emitters[0].lifetime = 1.3f;
        t[17].emitters[0].endSize = 0.9f;

        t[18].keys = K({{0, 0xfff0ff}, {0.2f, 0xff60d0}, {0.55f, 0x9a20ff}, {1, 0x400080}});
        t[18].picture = TrailPicture::Flame;
        t[18].additive = true;
        t[18].width = 0.95f;
        t[18].emitters = {Trail(Sprite::Flame, Hex(0xff70e0, 0.9f), 6, 0.55f), Trail(Sprite::Spark, Hex(0xffd0ff), 3, 0.25f)};
        t[18].emitters[0].end = Hex(0x6010ff, 0);
        t[18].emitters[0].gravity = -0.35f;
        t[18].emitters[0].additive = true;
        t[18].emitters[1].additive = true;
        t[18].emitters[1].speed = 1.4f;

        t[19].keys = K({{0, 0xc8ffe8}, {0.3f, 0x3affa0}, {0.65f, 0x30c8ff}, {1, 0xb050ff}}, 0.8f);
        t[19].picture = TrailPicture::Wave;
        t[19].tile = true;
        t[19].additive = true;
        t[19].width = 0.9f;
        t[19].time = 0.55f;
        t[19].emitters = {Trail(Sprite::Star, Hex(0xc8fff0), 2, 0.22f)};
        t[19].emitters[0].additive = true;
        t[19].emitters[0].rotationSpeed = 90;
        return t;
    }();
    return kTails;
}

Color TailColorAt(const TailDef& t, float at) {
    const auto& k = t.keys;
    // Must come before front() and back(), which are undefined on an empty vector.
    if (k.empty()) return Color::White();
    if (at <= k.front().first) return k.front().second;
    // Starts at 1 because each step also reads key i - 1. The first key at or beyond `at` closes
    // the segment, so with unsorted keys the wrong pair would be blended.
    for (std::size_t i = 1; i < k.size(); ++i)
        if (at <= k[i].first)
            return k[i].first > k[i - 1].first ? Mix(k[i - 1].second, k[i].second, (at - k[i - 1].first) / (k[i].first - k[i - 1].first))
                                               : k[i].second;
    return k.back().second;
}

}  // namespace skins
