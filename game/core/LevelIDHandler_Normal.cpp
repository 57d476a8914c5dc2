#include "game/core/LevelIDHandler_Normal.h"

#include "engine/Engine.h"
#include "game/config/ConfigManger.h"
#include "game/core/Const.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>

static_assert(LevelID::SmallLvCount == Const::SmallLvCountPerLv);

namespace {

int ClampToInt(std::int64_t v) {
    return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                     std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

void LevelIDHandler_Normal::Initialize() {
    auto& store = _engine.GetStore();
    // Without the parameters (the tables failed to load) every count is 0: no level can be
    // made, which GetLvSourceID and GetLvSourcePath report; nothing here may crash.
    const GameParams* param = ConfigManger::Instance().GameParam();
    const int levelCount = param ? param->LevelCount : 0;
    const int minLevel = param ? std::max(param->MinLevel, 0) : 0;

    // The count the progress is computed against must be on record from the first start:
    // were it left to its default, an update that adds big levels would read as the count
    // the player always had, and a player past the old end would skip ahead instead of
    // going on with the first added big level.
    if (!store.HasKey(Const::Keys::LocalMaxLv) && levelCount > 0) store.SetInt(Const::Keys::LocalMaxLv, levelCount);
    _lMax = ReadStoredInt(Const::Keys::LocalMaxLv, levelCount, [](int v) { return v > 0; });
    if (_lMax <= 0 && levelCount > 0) {
        // Never written by the game (it stores the table's count, which is at least 1 once
        // levels exist): bad save data. Treat the progress as computed against this table.
        _engine.GetLog().Error("normal: the stored \"{}\" holds {}, not a number of big levels; using {}",
                               Const::Keys::LocalMaxLv, _lMax, levelCount);
        _lMax = levelCount;
    }
    _lvOffset = ReadStoredInt(Const::Keys::LvOffset, 0);
    _configMax = levelCount;
    SetCurLevelID(LevelID(ReadStoredFirID(Const::Keys::Level_Mode3, minLevel), 1));
    _reviveLife = param ? param->PlayerReviveLife : 0;
}

void LevelIDHandler_Normal::SetCurLevelID(LevelID id) {
    _curLevelID = id;
    _curLvSourceID = GetLvSourceID(id);
    _engine.GetStore().SetInt(Const::Keys::Level_Mode3, id.FirID);
}

LevelID LevelIDHandler_Normal::GetLvSourceID(LevelID id) {
    auto& store = _engine.GetStore();
    if (_configMax < _lMax) {
        _engine.GetLog().Error("{}", FewerLevelsError);
        _lMax = _configMax;
        store.SetInt(Const::Keys::LocalMaxLv, _lMax);
    } else if (_configMax > _lMax) {
        // A player already past the old end goes on with the first added big level.
        if (static_cast<std::int64_t>(_lvOffset) + id.FirID > _lMax) {
            _lvOffset = ClampToInt(static_cast<std::int64_t>(_lMax) - id.FirID);
            store.SetInt(Const::Keys::LvOffset, _lvOffset);
        }
        _lMax = _configMax;
        store.SetInt(Const::Keys::LocalMaxLv, _lMax);
    }
    if (_lMax <= 0) {
        _engine.GetLog().Error("normal level {}: the big-level table (Config/BigLvIDData) has no levels; no level can be loaded",
                               id.ToString());
        return LevelID(0, id.SecID);
    }
    // The remainder is taken non-negative: with consistent stored values the sum never is
    // negative, but a damaged offset must still name a real record rather than none.
    const std::int64_t sum = static_cast<std::int64_t>(_lvOffset) + id.FirID;
    std::int64_t fir = sum % _lMax;
    if (fir < 0) fir += _lMax;
    return LevelID(static_cast<int>(fir), id.SecID);
}

void LevelIDHandler_Normal::AddLvID() { SetCurLevelID(GetNextLvID()); }

LevelID LevelIDHandler_Normal::GetNextLvID() const { return _curLevelID.GetNextID(); }

const BigLvIDData* LevelIDHandler_Normal::SourceRecord(std::string_view what) const {
    const int key = _curLvSourceID.FirID;
    const BigLvIDData* record =
        key >= 0 ? ConfigManger::Instance().BigLvIDData().Find(static_cast<std::uint32_t>(key)) : nullptr;
    if (!record)
        _engine.GetLog().Error("{}: Config/BigLvIDData has no record with key {}; {}", DescribeCurLevel(), key, what);
    return record;
}

std::string LevelIDHandler_Normal::GetLvSourcePath() const {
    const BigLvIDData* record = SourceRecord("the level cannot be loaded");
    if (!record) return {};
    return fmt::format(fmt::runtime(LevelPathFormat), record->BigLvID, _curLvSourceID.SecID);
}

bool LevelIDHandler_Normal::IsDiamondLevel() const {
    return _curLevelID.FirID % 2 == 0 && _curLevelID.SecID == LevelID::SmallLvCount;
}

void LevelIDHandler_Normal::SetDefaultLife() {
    // A level without a ball count is still given one ball, so the player can shoot, fail and
    // move on instead of being stuck on a level that cannot start.
    constexpr int fallback = 1;
    const BigLvIDData* record = SourceRecord("it gets 1 ball");
    if (!record) {
        _defaultLife = fallback;
        return;
    }
    const auto& counts = record->BallCount;
    if (counts.empty()) {
        _engine.GetLog().Error("{}: the big-level record {} has no ball counts (BallCountStr \"{}\"); it gets 1 ball",
                               DescribeCurLevel(), record->ID, record->BallCountStr);
        _defaultLife = fallback;
        return;
    }
    // Entry SecID - 1; the last entry for sub levels past the list's end (and the first for
    // an id below sub level 1, which no handler makes).
    const auto last = static_cast<std::ptrdiff_t>(counts.size()) - 1;
    const auto index = std::clamp<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(_curLvSourceID.SecID) - 1, 0, last);
    const int balls = counts[static_cast<std::size_t>(index)];
    if (balls < 1) {
        _engine.GetLog().Error("{}: the big-level record {} gives {} balls (BallCountStr \"{}\"); it gets 1 ball",
                               DescribeCurLevel(), record->ID, balls, record->BallCountStr);
        _defaultLife = fallback;
        return;
    }
    _defaultLife = balls;
}
