#pragma once
// ILevelIDHandler: the progress of one level mode. It keeps the mode's current level, persists
// it, derives from it the level resource to load (the source id), its resource path, the
// number of balls and whether it is a diamond level, and advances it.
//
// The level manager owns one handler per mode and works through the current mode's one.

#include "game/core/LevelID.h"

#include <functional>
#include <string>
#include <string_view>

namespace engine {
class Engine;
}

class ILevelIDHandler {
public:
    virtual ~ILevelIDHandler() = default;
    ILevelIDHandler(const ILevelIDHandler&) = delete;
    ILevelIDHandler& operator=(const ILevelIDHandler&) = delete;

    // The current level of this mode. Setting it recomputes CurLvSourceID and persists the id.
    virtual LevelID CurLevelID() const { return _curLevelID; }
    virtual void SetCurLevelID(LevelID id) = 0;
    // Reads the stored progress and the tables; run once before anything else.
    virtual void Initialize() = 0;
    // Moves the current level on by one (through SetCurLevelID).
    virtual void AddLvID() = 0;
    // The level AddLvID would move to, without changing anything.
    virtual LevelID GetNextLvID() const = 0;
    // The level resource that represents `id`.
    virtual LevelID GetLvSourceID(LevelID id) = 0;
    // The resource path of CurLvSourceID; empty (with an error line naming the level) when no
    // path can be made.
    virtual std::string GetLvSourcePath() const = 0;
    virtual bool IsDiamondLevel() const = 0;
    // Computes DefaultLife for the current level.
    virtual void SetDefaultLife() = 0;

    // The level resource that represents CurLevelID.
    LevelID CurLvSourceID() const { return _curLvSourceID; }
    // Balls for the current level.
    int DefaultLife() const { return _defaultLife; }
    // Balls granted by a revive in this mode.
    int ReviveLife() const { return _reviveLife; }

    // "normal level 24-3 (source 4-3)": how error lines name the current level.
    std::string DescribeCurLevel() const;

protected:
    ILevelIDHandler(engine::Engine& engine, std::string_view modeName) : _engine(engine), _modeName(modeName) {}

    // The big level stored under `key`, or `defaultValue` when there is none. A stored value
    // that no player can have reached (negative, or beyond LevelID::MaxFirID) is bad save data:
    // it is logged with the key and the value, and `defaultValue` is used instead.
    int ReadStoredFirID(std::string_view key, int defaultValue) const;
    // The int stored under `key`, or `defaultValue` when there is none. The game stores only
    // ints under its level keys, so a value of another type is bad save data, told in one
    // error line naming the key, the type found and the value used instead: a float or a text
    // holding a whole number that `acceptable` takes (any, when not given) is that number
    // (nothing is lost), anything else gives `defaultValue`. Ints are answered as stored.
    int ReadStoredInt(std::string_view key, int defaultValue, const std::function<bool(int)>& acceptable = {}) const;

    engine::Engine& _engine;
    LevelID _curLevelID;
    LevelID _curLvSourceID;
    int _defaultLife = 0;
    int _reviveLife = 0;

private:
    std::string_view _modeName;
};
