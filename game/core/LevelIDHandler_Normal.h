#pragma once
// LevelIDHandler_Normal: normal-mode progress. The progression id grows without end; the level
// resources exist only for the big-level records 0 .. LevelCount - 1 (Config/BigLvIDData), so
// the source id wraps round that list. The stored local maximum and offset keep a player's
// place sensible when an update adds or removes big levels:
//
//   fewer big levels than before: the error "更新后，关卡比之前少了", continue with the new count;
//   more big levels: a player already past the old end moves on to the first added big level.
//
// Stored: "Level_Mode3" (big level of the current level; the sub level is not kept, so a
// player resumes at sub level 1), "key_localMaxLv" and "key_lvOffset".

#include "game/core/ILevelIDHandler.h"

#include <string>
#include <string_view>

class BigLvIDData;

class LevelIDHandler_Normal : public ILevelIDHandler {
public:
    static constexpr std::string_view LevelPathFormat = "Prefabs/Level/Level_{0}_{1}";  // BigLvID, sub level
    static constexpr std::string_view FewerLevelsError = "更新后，关卡比之前少了";

    explicit LevelIDHandler_Normal(engine::Engine& engine) : ILevelIDHandler(engine, "normal") {}

    void SetCurLevelID(LevelID id) override;
    void Initialize() override;
    void AddLvID() override;
    LevelID GetNextLvID() const override;
    // Reconciles the stored local maximum with the loaded table, then wraps
    // (_lvOffset + FirID) round it; SecID is kept.
    LevelID GetLvSourceID(LevelID id) override;
    // "Prefabs/Level/Level_{BigLvID}_{SecID}" of the source big level's record.
    std::string GetLvSourcePath() const override;
    // The fifth sub level of big levels 0, 2, 4, ... (shown as 1, 3, 5, ...).
    bool IsDiamondLevel() const override;
    // The source big level's ball count for this sub level (its last entry past the list's end).
    void SetDefaultLife() override;

    int LocalMax() const { return _lMax; }
    int LvOffset() const { return _lvOffset; }
    int ConfigMax() const { return _configMax; }

private:
    // The record of the source big level, or null with an error line naming the level.
    const BigLvIDData* SourceRecord(std::string_view what) const;

    int _lMax = 0;       // big levels the stored progress was computed against
    int _lvOffset = 0;   // added to FirID before wrapping; may be negative
    int _configMax = 0;  // big levels in the loaded table
};
