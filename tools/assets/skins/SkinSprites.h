#pragma once
// SkinSprites: the little pictures the tails leave behind (hearts, notes, coins, petals...),
// drawn straight onto a canvas at any place and size, so the same drawing makes the particle
// textures and the particles on the tail icons.

#include "tools/assets/skins/Painter.h"

#include <string_view>

namespace skins {

enum class Sprite { Dot, Star, Bubble, Heart, Snowflake, Puff, Note, Coin, Petal, Feather, Leaf, Spark, Flame, Candy, Ghost };

inline constexpr Sprite kAllSprites[] = {Sprite::Dot,   Sprite::Star,  Sprite::Bubble,  Sprite::Heart, Sprite::Snowflake,
                                         Sprite::Puff,  Sprite::Note,  Sprite::Coin,    Sprite::Petal, Sprite::Feather,
                                         Sprite::Leaf,  Sprite::Spark, Sprite::Flame,   Sprite::Candy, Sprite::Ghost};

// The texture's file name under Image/Skin/ ("fx_heart").
std::string_view SpriteName(Sprite s);
// Draws `s` centred at `c`, `size` pixels across, turned by `angle` radians, its colours times
// `tint` (as a particle's colour tints its texture).
void DrawSprite(Canvas& canvas, Sprite s, Vector2 c, float size, float angle, const Color& tint);

}  // namespace skins
