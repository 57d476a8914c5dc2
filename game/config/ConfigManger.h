#pragma once
// ConfigManger: holds the four tables for the whole run. Start-up (step 3) calls LoadConfig();
// the tables are required, so a failure ends start-up.

#include "engine/core/Result.h"
#include "game/config/BallSkinConfig.h"
#include "game/config/BigLvIDDataConfig.h"
#include "game/config/GameParamsConfig.h"
#include "game/config/TailSkinConfig.h"
#include "game/core/Singleton.h"

#include <memory>

class ConfigManger : public Singleton<ConfigManger> {
public:
    // Loads, in this order, Config/BallSkin, Config/TailSkin, Config/BigLvIDData and
    // Config/GameParams, then overwrites GameParam's LevelCount with the number of big levels.
    // All or nothing: on failure the tables held before stay, and the error names the file, the
    // place and the reason.
    engine::Status LoadConfig();
    engine::Status Initialize() { return LoadConfig(); }

    const BallSkinConfig& BallSkin() const { return *_ballSkin; }
    const TailSkinConfig& TailSkin() const { return *_tailSkin; }
    const BigLvIDDataConfig& BigLvIDData() const { return *_bigLvIDData; }
    // The game-parameter record with key 1, looked up on first use; nothing before a load.
    const GameParams* GameParam();

private:
    std::unique_ptr<BallSkinConfig> _ballSkin = std::make_unique<BallSkinConfig>();
    std::unique_ptr<TailSkinConfig> _tailSkin = std::make_unique<TailSkinConfig>();
    std::unique_ptr<BigLvIDDataConfig> _bigLvIDData = std::make_unique<BigLvIDDataConfig>();
    std::unique_ptr<GameParamsConfig> _gameParams = std::make_unique<GameParamsConfig>();
    const GameParams* _gameParam = nullptr;
};
