#pragma once
// BallSkinConfig: the table of BallSkin records ("Config/BallSkin").

#include "game/config/BallSkin.h"
#include "game/config/ConfigBase.h"

#include <string_view>

class BallSkinConfig : public ConfigBase<BallSkin> {
public:
    static constexpr std::string_view kClassName = "Assets.Config.BallSkinConfig";
    BallSkinConfig() : ConfigBase<BallSkin>(kClassName) {}
};
