/*
 * Binds ConfigBase to game-parameter records and passes it the class name that the file's root
 * object carries.
 */
#pragma once
// GameParamsConfig: the table of GameParams records ("Config/GameParams").

#include "game/config/GameParams.h"
#include "game/config/ConfigBase.h"

#include <string_view>

class GameParamsConfig : public ConfigBase<GameParams> {
public:
    static constexpr std::string_view kClassName = "Assets.Config.GameParamsConfig";
    GameParamsConfig() : ConfigBase<GameParams>(kClassName) {}
};
