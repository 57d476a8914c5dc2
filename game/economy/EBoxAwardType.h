#pragma once
// EBoxAwardType: what a chest of the chest screen holds. The two skin members have the numbers
// of ESkinType's members, so an award converts to its skin type (and back) by number.

#include "game/platform/ESkinType.h"

#include <cstdint>
#include <string_view>

enum class EBoxAwardType : std::int32_t {
    BallSkin = 0,
    TailSkin = 1,
    Diamond = 2,
};

static_assert(static_cast<int>(EBoxAwardType::BallSkin) == static_cast<int>(ESkinType::Ball));
static_assert(static_cast<int>(EBoxAwardType::TailSkin) == static_cast<int>(ESkinType::Tail));

constexpr bool IsSkinAward(EBoxAwardType type) { return type == EBoxAwardType::BallSkin || type == EBoxAwardType::TailSkin; }
// Only meaningful for a skin award.
constexpr ESkinType ToSkinType(EBoxAwardType type) { return static_cast<ESkinType>(static_cast<std::int32_t>(type)); }
constexpr EBoxAwardType ToBoxAwardType(ESkinType type) { return static_cast<EBoxAwardType>(static_cast<std::int32_t>(type)); }

// The member name ("Diamond").
constexpr std::string_view ToString(EBoxAwardType type) {
    switch (type) {
        case EBoxAwardType::BallSkin: return "BallSkin";
        case EBoxAwardType::TailSkin: return "TailSkin";
        case EBoxAwardType::Diamond: return "Diamond";
    }
    return "";
}
