#pragma once
// BigLvIDData: one big level of normal mode. Key = ID (the source big-level index 0, 1, 2, ...).

#include "game/config/ConfigDataBase.h"
#include "game/config/TableField.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class BigLvIDData : public ConfigDataBase {
public:
    std::uint32_t ID = 0;
    std::int32_t BigLvID = 0;    // names the level resources "Prefabs/Level/Level_{BigLvID}_{sub}"
    std::string BallCountStr;    // balls per sub level, comma-separated: "3,3,4,4,5"
    std::vector<int> BallCount;  // stored, and parsed again from BallCountStr after loading

    std::uint32_t Key() const override { return ID; }
    // Fails when a piece of BallCountStr is not a decimal integer.
    engine::Status DeserializeMember() override;

    static constexpr std::string_view kClassName = "Assets.Config.BigLvIDData";
    static std::span<const TableField<BigLvIDData>> Fields();
};
