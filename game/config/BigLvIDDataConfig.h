/*
 * Gives the generic keyed table its BigLvIDData record type and the stored class name that GetData
 * prints for a missing key.
 */
#pragma once
// BigLvIDDataConfig: the table of BigLvIDData records ("Config/BigLvIDData").

#include "game/config/BigLvIDData.h"
#include "game/config/ConfigBase.h"

#include <string_view>

class BigLvIDDataConfig : public ConfigBase<BigLvIDData> {
public:
    static constexpr std::string_view kClassName = "Assets.Config.BigLvIDDataConfig";
    BigLvIDDataConfig() : ConfigBase<BigLvIDData>(kClassName) {}
};
