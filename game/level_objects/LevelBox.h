#pragma once
// LevelBox: the level box, collected like a key; it counts a box and goes back to the
// level-box pool.

#include "game/level_objects/LevelKey.h"

class LevelBox : public LevelKey {
public:
    using LevelKey::LevelKey;

    void TriggerKey() override;
};
