#pragma once
// LevelBuildingChild: a piece of a building. Frozen (kinematic) from creation until any piece of
// its building is hit; the first ball contact frees the whole building, topples its upper
// floors by the blow (LevelBuildingParent's "Topple") and lets the ball keep its speed through
// the piece.

#include "game/level_objects/LevelTarget.h"

class LevelBuildingParent;

class LevelBuildingChild : public LevelTarget {
public:
    using LevelTarget::LevelTarget;

    engine::ObjectRef<LevelBuildingParent> buildingParent;

    bool SetUp() override;
    void BeenHitByPlayer() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    bool HasHit() const { return hasHit; }

private:
    void FreeBuilding();

    bool hasHit = false;
};

// Prefab fields: those of every target and "buildingParent" (path of the building's root).
void ReadBuildingChildFields(LevelBuildingChild& piece, engine::PrefabFields& fields);
