#pragma once
// TailSkin: one tail skin of the "Config/TailSkin" table; nothing beyond the shared skin fields.

#include "game/config/SkinDataBase.h"
#include "game/config/TableField.h"

#include <span>
#include <string_view>

class TailSkin : public SkinDataBase {
public:
    static constexpr std::string_view kClassName = "Assets.Config.TailSkin";
    static std::span<const TableField<TailSkin>> Fields();
};
