/*
 * Reports a player-tagged entry to the level manager.
 */
#include "game/level_objects/LevelGate.h"

#include "engine/physics/Collider.h"
#include "game/core/Const.h"
#include "game/core/LevelManager.h"

void LevelGate::OnTriggerEnter(engine::Collider& other) {
    if (!other.GetObject().CompareTag(Const::Tags::Player)) return;
    // SetUp leaves this unset when the gate has no renderer, so it is fetched on demand.
    if (!mLevelManager) mLevelManager = LevelManager::Instance();
    if (LevelManager* lm = mLevelManager.Get()) lm->ShootIntoGate();
}
