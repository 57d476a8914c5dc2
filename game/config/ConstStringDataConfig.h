/*
 * Binds the shared table code of ConfigBase to text records and passes it the table's stored .NET
 * class name.
 */
#pragma once
// ConstStringDataConfig: the table of ConstStringData records ("Config/ConstStringData").

#include "game/config/ConstStringData.h"
#include "game/config/ConfigBase.h"

#include <string_view>

class ConstStringDataConfig : public ConfigBase<ConstStringData> {
public:
    static constexpr std::string_view kClassName = "Assets.Config.ConstStringDataConfig";
    ConstStringDataConfig() : ConfigBase<ConstStringData>(kClassName) {}
};
