#pragma once
// UiSprites: the icons and pictures the screens draw ("UI/<Name>" -> assets/UI/<Name>.png),
// painted from shapes. Two kinds, each kept consistent:
//
// - Button glyphs (Icon_Line, Icon_Reset, Icon_Setting, Icon_Skill, Icon_Skin, Icon_Vibrate,
//   Icon_Video, Point_NotPassed): white with a dark rim and a soft drop shadow, so the Image
//   colour that multiplies them gives their hue and they read on any button colour.
// - Pictures that stand alone (the ball, diamond, key, star, chest, lucky box, the challenge
//   badge, the level-complete banners, the confetti, the progress bar's passed dot and its end
//   badges): full colour with the dark ink outline of the other generated icons, meant to be
//   drawn untinted (a white Image colour).
//
// Every sprite is transparent around its edge. A pure function: the same pixels on every run.

#include "tools/assets/skins/Painter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ui_sprites {

struct UiSprite {
    std::string name;  // "Icon_Diamond": the resource "UI/Icon_Diamond"
    skins::Canvas canvas;
};

// Every sprite, sorted by name.
std::vector<UiSprite> MakeUiSprites();

// PNG bytes of one sprite.
std::vector<std::uint8_t> SpritePng(const UiSprite& sprite);

// All sprites at their own size, in rows on a mid-grey background (for people to look at), as
// PNG bytes.
std::vector<std::uint8_t> SpriteSheet(const std::vector<UiSprite>& sprites);

}  // namespace ui_sprites
