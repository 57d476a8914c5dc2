#include "game/core/LevelIDHandler_Challenge.h"

#include "engine/Engine.h"
#include "game/config/ConfigManger.h"
#include "game/core/Const.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <limits>

void LevelIDHandler_Challenge::Initialize() {
    // Without the parameters (the tables failed to load) the range is empty: HasChaLevel()
    // answers false and no challenge is offered.
    const GameParams* param = ConfigManger::Instance().GameParam();
    _minLvID = param ? std::max(param->ChaMinLevel, 0) : 0;
    const std::int64_t end = static_cast<std::int64_t>(_minLvID) + (param ? std::max(param->ChaLevelCount, 0) : 0);
    _maxLvID = static_cast<int>(std::min<std::int64_t>(end, std::numeric_limits<std::int32_t>::max()));
    SetCurLevelID(LevelID(ReadStoredFirID(Const::Keys::Level_Challenge, _minLvID), 1));
    _defaultLife = param ? param->ChaPlayerDefaultLife : 1;
    if (_defaultLife < 1) {
        // A challenge without a ball cannot be played at all; give it one so it can be tried.
        _engine.GetLog().Error("challenge: Config/GameParams gives ChaPlayerDefaultLife {}; every challenge gets 1 ball",
                               _defaultLife);
        _defaultLife = 1;
    }
    _reviveLife = param ? param->ChaPlayerReviveLife : 0;
}

void LevelIDHandler_Challenge::SetCurLevelID(LevelID id) {
    _curLevelID = id;
    _curLvSourceID = GetLvSourceID(id);
    _engine.GetStore().SetInt(Const::Keys::Level_Challenge, id.FirID);
}

void LevelIDHandler_Challenge::AddLvID() { SetCurLevelID(GetNextLvID()); }

LevelID LevelIDHandler_Challenge::GetNextLvID() const {
    LevelID next = _curLevelID;
    return next.AddFir();
}

std::string LevelIDHandler_Challenge::GetLvSourcePath() const {
    return fmt::format(fmt::runtime(LevelPathFormat), _curLvSourceID.FirID);
}

std::string LevelIDHandler_Challenge::GetCurLvIcon() const {
    return fmt::format(fmt::runtime(IconPathFormat), _curLvSourceID.FirID);
}
