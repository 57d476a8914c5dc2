/*
 * Paints one small picture at a time from signed distance shapes onto a scratch canvas, then
 * multiplies it by a tint and blends it into the target. The shapes are laid out in a fixed square
 * centred on zero, and a single mapping from canvas pixels back to that square carries place, size
 * and turn, so the drawings themselves hold none of that. Layers go down in code order and later
 * ones cover earlier ones, so swapping two steps of a drawing can change the picture. The name
 * lookup serves both the texture files and the prefabs that refer to them.
 */
#include "tools/assets/skins/SkinSprites.h"

#include <cmath>

namespace skins {

std::string_view SpriteName(Sprite s) {
    switch (s) {
        case Sprite::Dot: return "fx_dot";
        case Sprite::Star: return "fx_star";
        case Sprite::Bubble: return "fx_bubble";
        case Sprite::Heart: return "fx_heart";
        case Sprite::Snowflake: return "fx_snowflake";
        case Sprite::Puff: return "fx_puff";
        case Sprite::Note: return "fx_note";
        case Sprite::Coin: return "fx_coin";
        case Sprite::Petal: return "fx_petal";
        case Sprite::Feather: return "fx_feather";
        case Sprite::Leaf: return "fx_leaf";
        case Sprite::Spark: return "fx_spark";
        case Sprite::Flame: return "fx_flame";
        case Sprite::Candy: return "fx_candy";
        case Sprite::Ghost: return "fx_ghost";
    }
    // Catches a value outside the enum, so the caller still gets the name of a texture that is
    // generated.
    return "fx_dot";
}

void DrawSprite(Canvas& target, Sprite s, Vector2 centre, float size, float angle, const Color& tint) {
    // Drawn on a small canvas of its own around the sprite, then tinted onto the target.
    const int extent = static_cast<int>(std::ceil(size * 1.5f)) + 4;
    // The scratch canvas sits at a whole-pixel offset, so its pixels match the target's one for
    // one and the fraction of the centre stays in c. Size 30 at x = 40.3 gives extent 49, ox = 40
    // - 24 = 16 and c.x = 24.3.
    const int ox = static_cast<int>(std::floor(centre.x)) - extent / 2, oy = static_cast<int>(std::floor(centre.y)) - extent / 2;
    const Vector2 c = centre - Vector2(static_cast<float>(ox), static_cast<float>(oy));
    Canvas cv(extent, extent);
    // The size has to be above zero, since L divides by this factor.
    const float k = size / 64.0f;  // drawings are designed on a 64 pixel square
    const float ca = std::cos(angle), sa = std::sin(angle);
    // Local design coordinates (-32..32, y down) of a canvas point.
    auto L = [=](Vector2 p) {
        const Vector2 q = (p - c) / k;
        // Turns the point by minus the angle, which turns the drawing by plus the angle. At a
        // quarter turn the point just below the centre reads the design's right-hand side, so the
        // picture turns clockwise on screen.
        return Vector2(q.x * ca + q.y * sa, -q.x * sa + q.y * ca);
    };
    // The shape gives its distance in design units; times k it is in canvas pixels again, the unit
    // of the points that Fill hands in.
    auto fill = [&](auto sdf, Color col) { cv.Fill([&](Vector2 p) { return sdf(L(p)) * k; }, col); };
    // The colour is asked in design coordinates too, so gradients and stripes turn and scale with
    // the shape.
    auto paint = [&](auto sdf, auto colFn) {
        cv.Fill([&](Vector2 p) { return sdf(L(p)) * k; }, [&](Vector2 p) { return colFn(L(p)); });
    };
    switch (s) {
        case Sprite::Dot:
            cv.Glow([&](Vector2 p) { return SdCircle(L(p), {0, 0}, 4) * k; }, 26 * k, Hex(0xffffff));
            fill([](Vector2 q) { return SdCircle(q, {0, 0}, 5); }, Hex(0xffffff));
            break;
        case Sprite::Star: {
            const auto pts = StarPoints({0, 0}, 26, 11, 5);
            cv.Glow([&](Vector2 p) { return SdPolygon(L(p), pts) * k; }, 8 * k, Hex(0xfff6c0, 0.6f));
            paint([&](Vector2 q) { return SdPolygon(q, pts); },
                  [](Vector2 q) { return Mix(Hex(0xfffbe0), Hex(0xffc83a), std::clamp(glm::length(q) / 26, 0.0f, 1.0f)); });
            break;
        }
        case Sprite::Bubble:
            fill([](Vector2 q) { return SdCircle(q, {0, 0}, 27); }, Hex(0xbfeeff, 0.25f));
            // The absolute distance to a circle, less 2.5, is a ring: here it runs from radius 23
            // to 28.
            fill([](Vector2 q) { return std::abs(SdCircle(q, {0, 0}, 25.5f)) - 2.5f; }, Hex(0xe8fbff, 0.9f));
            fill([](Vector2 q) { return SdEllipse(q, {-10, -11}, {7, 4.5f}); }, Hex(0xffffff, 0.95f));
            fill([](Vector2 q) { return SdCircle(q, {11, 12}, 2.5f); }, Hex(0xffffff, 0.7f));
            break;
        case Sprite::Heart:
            paint([](Vector2 q) { return SdHeart(q, {0, 2}, 26); },
                  [](Vector2 q) { return Mix(Hex(0xff6f9a), Hex(0xe0194f), std::clamp((q.y + 20) / 45, 0.0f, 1.0f)); });
            fill([](Vector2 q) { return SdEllipse(q, {-12, -9}, {6, 4}); }, Hex(0xffffff, 0.8f));
            break;
        case Sprite::Snowflake:
            for (int i = 0; i < 3; ++i) {
                // Steps of 60 degrees are enough for six arms, because each bar runs through the
                // centre to both sides.
                const float a = static_cast<float>(i) * engine::math::kPi / 3;
                const Vector2 d(std::sin(a), std::cos(a));
                fill([&](Vector2 q) { return SdSegment(q, -d * 27.0f, d * 27.0f, 2.6f); }, Hex(0xf4fbff));
                for (float sgn : {-1.0f, 1.0f}) {
                    // Two twigs fork off at 15 units out, leaning 45 degrees towards the tip. They
                    // end 15 + 7 = 22 units along the arm, short of its end at 27.
                    const Vector2 m = d * (sgn * 15.0f), side(-d.y, d.x);
                    fill([&](Vector2 q) {
                        return std::min(SdSegment(q, m, m + (d * sgn + side) * 7.0f, 2.0f), SdSegment(q, m, m + (d * sgn - side) * 7.0f, 2.0f));
                    }, Hex(0xf4fbff));
                }
            }
            fill([](Vector2 q) { return SdCircle(q, {0, 0}, 4); }, Hex(0xc8ecff));
            break;
        case Sprite::Puff:
            for (int i = 0; i < 6; ++i) {
                // About a sixth of a turn per step. The lobes are translucent, so the middle grows
                // denser where they overlap.
                const float a = static_cast<float>(i) * 1.047f;
                const Vector2 o(std::cos(a) * 12, std::sin(a) * 10);
                cv.Glow([&](Vector2 p) { return SdCircle(L(p), o, 9) * k; }, 10 * k, Hex(0xffffff, 0.35f));
                fill([&](Vector2 q) { return SdCircle(q, o, 10); }, Hex(0xffffff, 0.45f));
            }
            fill([](Vector2 q) { return SdCircle(q, {0, 0}, 14); }, Hex(0xffffff, 0.5f));
            break;
        case Sprite::Note:
            fill([](Vector2 q) {
                return std::min({SdEllipse(q, {-12, 18}, {10, 7.5f}), SdEllipse(q, {14, 12}, {10, 7.5f}),
                                 SdBox(q, {-3.5f, -4}, {2.2f, 22}), SdBox(q, {22.5f, -10}, {2.2f, 22}),
                                 SdPolygon(q, {{-5.7f, -26}, {24.7f, -32}, {24.7f, -22}, {-5.7f, -16}})});
            }, Hex(0xffffff));
            break;
        case Sprite::Coin:
            fill([](Vector2 q) { return SdCircle(q, {0, 0}, 27); }, Hex(0xb07810));
            paint([](Vector2 q) { return SdCircle(q, {0, 0}, 24); },
                  [](Vector2 q) { return Mix(Hex(0xfff0a0), Hex(0xe8a820), std::clamp((q.x + q.y + 30) / 60, 0.0f, 1.0f)); });
            fill([](Vector2 q) { return std::abs(SdCircle(q, {0, 0}, 18)) - 1.5f; }, Hex(0xc8901a));
            fill([](Vector2 q) { return SdPolygon(q, StarPoints({0, 0}, 11, 5, 5)); }, Hex(0xc8901a));
            break;
        case Sprite::Petal:
            paint([](Vector2 q) {
                const float body = SdEllipse(q, {0, 2}, {17, 26});
                // The larger of a distance and a negated one cuts the second shape out of the
                // first. The ellipse starts at y = -24 and the circle reaches down to -22, so the
                // cut is two units deep.
                return std::max(body, -SdCircle(q, {0, -30}, 8));  // the notch at the tip
            }, [](Vector2 q) { return Mix(Hex(0xffe3ee), Hex(0xff8fb8), std::clamp((q.y + 24) / 50, 0.0f, 1.0f)); });
            break;
        case Sprite::Feather:
            paint([](Vector2 q) { return SdEllipse(q, {0, -2}, {11, 28}); },
                  [](Vector2 q) { return Mix(Hex(0xffffff), Hex(0xcfe0f0), std::clamp(std::abs(q.x) / 11, 0.0f, 1.0f)); });
            fill([](Vector2 q) { return SdSegment(q, {0, 30}, {0, -26}, 1.4f); }, Hex(0x9fb4c8));
            for (int i = 0; i < 5; ++i) {
                const float y = -18 + static_cast<float>(i) * 9;
                fill([&](Vector2 q) { return std::min(SdSegment(q, {0, y}, {-9, y - 5}, 0.8f), SdSegment(q, {0, y}, {9, y - 5}, 0.8f)); },
                     Hex(0xb8c8d8, 0.8f));
            }
            break;
        case Sprite::Leaf: {
            const std::vector<Vector2> leaf = {{0, -29}, {12, -18}, {17, -2}, {12, 14}, {0, 24}, {-12, 14}, {-17, -2}, {-12, -18}};
            // Taking 2 off the distance grows the polygon by two units and rounds its corners.
            paint([&](Vector2 q) { return SdPolygon(q, leaf) - 2; },
                  [](Vector2 q) { return Mix(Hex(0xffb23a), Hex(0xd8461e), std::clamp((q.y + 28) / 52, 0.0f, 1.0f)); });
            fill([](Vector2 q) { return SdSegment(q, {0, 30}, {0, -24}, 1.4f); }, Hex(0x8a3410));
            for (float y : {-12.0f, 0.0f, 12.0f})
                fill([&](Vector2 q) { return std::min(SdSegment(q, {0, y}, {-9, y - 7}, 1.0f), SdSegment(q, {0, y}, {9, y - 7}, 1.0f)); },
                     Hex(0x9a3c12));
            break;
        }
        case Sprite::Spark: {
            cv.Glow([&](Vector2 p) { return SdSegment(L(p), {0, -26}, {0, 26}, 1) * k; }, 8 * k, Hex(0xffffff, 0.6f));
            fill([](Vector2 q) { return std::min(SdSegment(q, {0, -28}, {0, 28}, 2.5f), SdSegment(q, {-12, 0}, {12, 0}, 2.0f)); }, Hex(0xffffff));
            break;
        }
        case Sprite::Flame:
            cv.Glow([&](Vector2 p) { return SdCircle(L(p), {0, 6}, 14) * k; }, 14 * k, Hex(0xffffff, 0.45f));
            paint([](Vector2 q) { return std::min(SdCircle(q, {0, 8}, 16), SdPolygon(q, {{-15, 4}, {0, -30}, {15, 4}})); },
                  [](Vector2 q) { return Mix(Hex(0xffffff), Hex(0xffe7a0), std::clamp((8 - q.y) / 36, 0.0f, 1.0f)); });
            break;
        case Sprite::Candy:
            fill([](Vector2 q) {
                return std::min({SdCircle(q, {0, 0}, 13), SdPolygon(q, {{-12, 0}, {-28, -11}, {-28, 11}}), SdPolygon(q, {{12, 0}, {28, -11}, {28, 11}})});
            }, Hex(0xff4f8b));
            paint([](Vector2 q) { return SdCircle(q, {0, 0}, 13); }, [](Vector2 q) {
                // The added 100 keeps the fmod argument positive, as fmod keeps the sign of its
                // input. At x + y = -3 the remainder is 7, a pink stripe; without the offset it
                // would be -3 and count as white.
                return std::fmod(q.x + q.y + 100.0f, 10.0f) < 5 ? Hex(0xffffff) : Hex(0xff4f8b);
            });
            fill([](Vector2 q) { return SdEllipse(q, {-5, -6}, {4, 2.5f}); }, Hex(0xffffff, 0.8f));
            break;
        case Sprite::Ghost:
            paint([](Vector2 q) {
                const float head = SdCircle(q, {0, -6}, 20);
                const float body = SdBox(q, {0, 8}, {20, 14});
                // The fmod folds x into strips 13.3 wide, so one circle bites a whole row of
                // scallops out of the hem. The body ends at y = 22 and the circles reach up to
                // 20.5. The added 40 keeps fmod's input positive across the body.
                const float hem = -SdCircle(Vector2(std::fmod(q.x + 40.0f, 13.3f) - 6.65f, q.y), {0, 27}, 6.5f);
                return std::max(std::min(head, body), hem);
            }, [](Vector2 q) { return Mix(Hex(0xffffff), Hex(0xd8e8ff), std::clamp((q.y + 20) / 50, 0.0f, 1.0f)); });
            fill([](Vector2 q) { return std::min(SdEllipse(q, {-7, -6}, {3.5f, 5}), SdEllipse(q, {7, -6}, {3.5f, 5})); }, Hex(0x2a2a48));
            fill([](Vector2 q) { return SdEllipse(q, {0, 6}, {4, 3}); }, Hex(0x2a2a48));
            break;
    }
    for (int y = 0; y < extent; ++y)
        for (int x = 0; x < extent; ++x) {
            const Color o = cv.At(x, y);
            // The tint scales alpha as well as colour, so white parts take on the tint while dark
            // ones, such as the ghost's eyes, stay dark.
            if (o.a > 0) target.Blend(ox + x, oy + y, {o.r * tint.r, o.g * tint.g, o.b * tint.b, o.a * tint.a}, 1);
        }
}

}  // namespace skins
