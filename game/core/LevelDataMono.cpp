#include "game/core/LevelDataMono.h"

#include "engine/Engine.h"
#include "game/config/ConfigManger.h"
#include "game/core/ILevelIDHandler.h"
#include "game/core/LevelManager.h"
#include "game/core/TextSplit.h"
#include "game/level_objects/LevelTarget.h"

#include <charconv>
#include <optional>

void LevelDataMono::Awake() {
    _levelManager = LevelManager::Instance();
    LevelTargets.clear();
    for (LevelTarget* t : GetObject().GetComponentsInChildren<LevelTarget>(true)) LevelTargets.emplace_back(t);
    if (LevelManager* lm = _levelManager.Get())
        _stateHandle = lm->OnLevelStateChange.Subscribe(this, &LevelDataMono::OnLevelStateChange);
    // A level with a goal gate among its objects is won through the gate; the gate joins
    // with the level objects.
    LevelType = ELevelType::Normal;
}

void LevelDataMono::OnDestroy() {
    if (LevelManager* lm = _levelManager.Get(); lm && _stateHandle) lm->OnLevelStateChange.Unsubscribe(_stateHandle);
    _stateHandle = {};
}

bool LevelDataMono::IsCurrentLevel() const {
    LevelManager* lm = _levelManager.Get();
    if (!lm || !lm->CurLvIDHandler) return false;
    const LevelID source = lm->CurLvSourceID();
    if (lm->LevelMode == ELevelMode::Challenge) return source.FirID == data.ID.FirID;
    // Normal levels name their resource by the record's BigLvID; the source id is the record.
    const BigLvIDData* record = ConfigManger::Instance().BigLvIDData().GetData(static_cast<std::uint32_t>(source.FirID));
    return record && record->BigLvID == data.ID.FirID && source.SecID == data.ID.SecID;
}

void LevelDataMono::OnLevelStateChange(ELevelState state) {
    if (state != ELevelState::Playing || _started) return;
    if (!IsCurrentLevel()) return;
    _started = true;
    // Wake the targets; each registers itself with the level manager.
    for (auto& t : LevelTargets)
        if (t) t->WakeUp();
    // The diamonds along one path, and a key or a level box, are placed here once the pickups
    // and their pools exist.
    if (LevelManager* lm = _levelManager.Get(); lm && _stateHandle) lm->OnLevelStateChange.Unsubscribe(_stateHandle);
    _stateHandle = {};
}

// Nothing is placed on a level until the pickups exist, so there is nothing to hand back yet;
// the level manager already calls these before it removes a level.
void LevelDataMono::RecycleDiamonds() {}

void LevelDataMono::RecycleKey() { RecycleBox(); }

void LevelDataMono::RecycleBox() {}

namespace {

std::optional<int> ParseInt(std::string_view s) {
    int v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

}  // namespace

void LevelDataMono::CollectDiamondPaths() {
    data.DiamondPath.clear();
    const engine::SceneObject& root = GetObject();
    for (std::size_t i = 0; i < root.ChildCount(); ++i) {
        engine::SceneObject* c = root.Child(i);
        if (c->Name().starts_with("D_Path")) data.DiamondPath.emplace_back(c);
    }
}

bool LevelDataMono::DefaultSetValue() {
    const auto pieces = SplitDroppingTrailingEmpty(GetObject().Name(), '_');
    if (pieces.size() < 3) return false;
    const auto fir = ParseInt(pieces[1]);
    const auto sec = ParseInt(pieces[2]);
    if (!fir || !sec) return false;
    data.ID = LevelID{*fir, *sec};
    CollectDiamondPaths();
    return true;
}

bool LevelDataMono::DefaultSetValueChallenge() {
    const auto pieces = SplitDroppingTrailingEmpty(GetObject().Name(), '_');
    if (pieces.size() < 2) return false;
    const auto fir = ParseInt(pieces[1]);
    if (!fir) return false;
    data.ID = LevelID{*fir, 1};
    CollectDiamondPaths();
    return true;
}
