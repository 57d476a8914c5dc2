#pragma once
// GameParams: the game parameters; the game reads the record with key 1. Key = ID.

#include "game/config/ConfigDataBase.h"
#include "game/config/TableField.h"

#include <cstdint>
#include <span>
#include <string_view>

class GameParams : public ConfigDataBase {
public:
    std::uint32_t ID = 0;
    std::int32_t PlayerReviveLife = 0;      // balls granted by a revive in normal mode
    std::int32_t PlayerDefaultLife = 0;     // not read (normal-mode balls come from BigLvIDData)
    std::int32_t ChaPlayerReviveLife = 0;   // balls granted by a revive in challenge mode
    std::int32_t ChaPlayerDefaultLife = 0;  // balls per challenge level
    std::int32_t MinLevel = 0;              // big level a new player starts at
    std::int32_t LevelCount = 0;            // overwritten after loading: the BigLvIDData record count
    std::int32_t ChaMinLevel = 0;           // first challenge level number
    std::int32_t ChaLevelCount = 0;         // number of challenge levels
    std::int32_t ResetCountPerLv = 0;       // not read
    std::int32_t SkillSpawnBallCount = 0;   // clone balls spawned by the skill
    std::int32_t CollectEnergySpeed = 0;    // skill energy per hit
    std::int32_t FullEnergyCount = 0;       // skill energy for a full bar
    std::int32_t DefaultResetCount = 0;     // default of the stored reset count
    std::int32_t ADGiveResetCount = 0;      // resets granted by the reset video
    std::int32_t ReviveDiamondCount = 0;    // diamond price of a revive
    std::uint32_t DefaultBallSkin = 0;      // ball skin owned from the start
    std::uint32_t DefaultTailSkin = 0;      // tail skin owned from the start
    std::uint32_t SeeADDiamond = 0;         // diamonds granted by a diamond video
    std::int32_t GMLineTime = 0;            // seconds of the long aiming line allowance

    std::uint32_t Key() const override { return ID; }

    static constexpr std::string_view kClassName = "Assets.Config.GameParams";
    static std::span<const TableField<GameParams>> Fields();
};
