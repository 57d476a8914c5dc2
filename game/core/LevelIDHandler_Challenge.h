#pragma once
// LevelIDHandler_Challenge: challenge-mode progress through the single-level challenges
// ChaMinLevel .. ChaMinLevel + ChaLevelCount - 1 (Config/GameParams). Each challenge is its
// own resource; challenges do not wrap: past the last one HasChaLevel() is false and no
// challenge is offered any more.
//
// Stored: "Level_Challenge" (the current challenge number).

#include "game/core/ILevelIDHandler.h"

#include <string>
#include <string_view>

class LevelIDHandler_Challenge : public ILevelIDHandler {
public:
    static constexpr std::string_view LevelPathFormat = "Prefabs/Level/ChaLv_{0}";  // challenge number
    static constexpr std::string_view IconPathFormat = "Image/Icon/ChaLv_{0}";

    explicit LevelIDHandler_Challenge(engine::Engine& engine) : ILevelIDHandler(engine, "challenge") {}

    void SetCurLevelID(LevelID id) override;
    void Initialize() override;
    // The next challenge number; SecID stays.
    void AddLvID() override;
    LevelID GetNextLvID() const override;
    // Every challenge is its own resource: the id itself.
    LevelID GetLvSourceID(LevelID id) override { return id; }
    std::string GetLvSourcePath() const override;
    bool IsDiamondLevel() const override { return false; }
    // DefaultLife stays as Initialize set it.
    void SetDefaultLife() override {}

    // Whether a challenge is left to play.
    bool HasChaLevel() const { return _curLevelID.FirID < _maxLvID; }
    // The sprite resource of the current challenge's picture, "Image/Icon/ChaLv_{0}" (the
    // image component loads it by that name).
    std::string GetCurLvIcon() const;

    int MinLvID() const { return _minLvID; }
    int MaxLvID() const { return _maxLvID; }

private:
    int _minLvID = 0;  // the first challenge number
    int _maxLvID = 0;  // one past the last
};
