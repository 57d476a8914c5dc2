#pragma once
// LevelData: what a level resource says about itself, filled in when the level is authored.

#include "engine/math/Math.h"
#include "engine/scene/ObjectRef.h"
#include "engine/scene/SceneObject.h"
#include "game/core/LevelID.h"

#include <vector>

// How a level is won: by hitting every target, or by shooting the ball into a gate.
enum class ELevelType { Normal = 0, ShootGate = 1 };
enum class ELevelDifficulty { Dif_Bonus = 0, Dif_1 = 1, Dif_2 = 2, Dif_3 = 3, Dif_4 = 4 };

struct LevelData {
    // Normal levels: (BigLvID, sub level) of the resource name; challenges: (number, 1).
    LevelID ID;
    // Candidate diamond paths: children of the root named "D_Path..."; each path's children
    // mark diamond positions. Empty: no diamonds on this level.
    std::vector<engine::ObjectRef<engine::SceneObject>> DiamondPath;
    int DiamondCount = 0;  // carried with the level; not read by the game
    // Where a key or a level box may appear; none when the level has no such place.
    engine::ObjectRef<engine::SceneObject> KeyPos;
    engine::Color BgColor = engine::Color::White();  // carried with the level; not read by the game
};
