#pragma once
// BallSkin: one ball skin of the "Config/BallSkin" table.

#include "game/config/SkinDataBase.h"
#include "game/config/TableField.h"

#include <cstdint>
#include <span>
#include <string_view>

class BallSkin : public SkinDataBase {
public:
    std::uint8_t FreeRoll = 0;  // 1: the rolling component turns the skin's model by itself
    bool IsFreeRoll = false;    // stored, and recomputed from FreeRoll after loading

    engine::Status DeserializeMember() override;

    static constexpr std::string_view kClassName = "Assets.Config.BallSkin";
    // The stored fields in file order: a class's own fields first, then the inherited ones.
    static std::span<const TableField<BallSkin>> Fields();
};
