#pragma once
// ConstStringData: a text record (the game itself never loads such a table). Key = ID.

#include "game/config/ConfigDataBase.h"
#include "game/config/TableField.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

class ConstStringData : public ConfigDataBase {
public:
    std::uint32_t ID = 0;
    std::string Content;  // after loading, "\n" and "/n" (two characters each) are line breaks

    std::uint32_t Key() const override { return ID; }
    engine::Status DeserializeMember() override;

    static constexpr std::string_view kClassName = "Assets.Config.ConstStringData";
    static std::span<const TableField<ConstStringData>> Fields();
};
