#pragma once
// LevelGate: the goal of a shoot-into-gate level. The ball entering its trigger scores
// (LevelManager::ShootIntoGate, which wins only such a level while it is being played). A level
// holding any LevelGate is of that kind.

#include "game/level_objects/LevelObject.h"

class LevelGate : public LevelObject {
public:
    using LevelObject::LevelObject;

    void OnTriggerEnter(engine::Collider& other) override;
};
