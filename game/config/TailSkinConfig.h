#pragma once
// TailSkinConfig: the table of TailSkin records ("Config/TailSkin").

#include "game/config/TailSkin.h"
#include "game/config/ConfigBase.h"

#include <string_view>

class TailSkinConfig : public ConfigBase<TailSkin> {
public:
    static constexpr std::string_view kClassName = "Assets.Config.TailSkinConfig";
    TailSkinConfig() : ConfigBase<TailSkin>(kClassName) {}
};
