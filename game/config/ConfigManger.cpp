/*
 * Loads the four tables into locals, stopping at the first failure, and stores them together once
 * all have passed. GameParam then serves record 1 from a pointer cached on first use.
 */
#include "game/config/ConfigManger.h"

#include "game/config/ConfigLoadTool.h"

#include <fmt/format.h>

engine::Status ConfigManger::LoadConfig() {
    engine::Engine* current = engine::Engine::Current();
    if (!current) return engine::Status::Fail("the tables cannot be loaded without a running engine");
    engine::Engine& e = *current;
    auto ballSkin = ConfigLoadTool::LoadConfig<BallSkinConfig, ::BallSkin>(e);
    if (!ballSkin) return engine::Status::Fail(ballSkin.Error());
    auto tailSkin = ConfigLoadTool::LoadConfig<TailSkinConfig, ::TailSkin>(e);
    if (!tailSkin) return engine::Status::Fail(tailSkin.Error());
    auto bigLv = ConfigLoadTool::LoadConfig<BigLvIDDataConfig, ::BigLvIDData>(e);
    if (!bigLv) return engine::Status::Fail(bigLv.Error());
    auto gameParams = ConfigLoadTool::LoadConfig<GameParamsConfig, GameParams>(e);
    if (!gameParams) return engine::Status::Fail(gameParams.Error());
    // Every reader of the parameters needs record 1; without it nothing can start.
    ::GameParams* param = gameParams.Value()->FindMutable(1);
    if (!param)
        return engine::Status::Fail(fmt::format("{}: no record with key 1 (the game parameters)",
                                                ConfigLoadTool::ResourcePath<::GameParams>()));
    // The level count is taken from the number of big-level records, replacing any value stored in
    // the table: 12 records give 12. It needs both tables, hence its place after the loads.
    param->LevelCount = static_cast<std::int32_t>(bigLv.Value()->Count());

    // Nothing before this point touches the members, so a failed reload keeps the tables already
    // held.
    _ballSkin = std::move(ballSkin.Value());
    _tailSkin = std::move(tailSkin.Value());
    _bigLvIDData = std::move(bigLv.Value());
    _gameParams = std::move(gameParams.Value());
    // The cached pointer referred to a record of the replaced table, so it is cleared and looked
    // up again on the next call.
    _gameParam = nullptr;
    return {};
}

const GameParams* ConfigManger::GameParam() {
    // Needs an earlier successful LoadConfig, since the table pointer is dereferenced without a
    // check.
    if (!_gameParam) _gameParam = _gameParams->GetData(1);
    return _gameParam;
}
