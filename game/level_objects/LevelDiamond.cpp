/*
 * Collecting a diamond runs from the trigger contact through the tag test to TriggerDiamond, which
 * does the sound, the wallet, the level count and the pool hand-over in one go. IsRecycle gates
 * that whole path, so the object stays inert until the flag is cleared for its next use.
 */
#include "game/level_objects/LevelDiamond.h"

#include "engine/Engine.h"
#include "game/core/Const.h"
#include "game/core/LevelManager.h"
#include "game/economy/PlayerData.h"
#include "game/level_objects/EffectPoolManager.h"
#include "game/level_objects/PickupSupport.h"
#include "game/platform/SoundControl.h"

void LevelDiamond::Awake() {
    SetUpQuietly();
}

void LevelDiamond::OnEnable() { pickup::ReplayIdleAnimation(GetObject()); }

void LevelDiamond::OnTriggerEnter(engine::Collider& other) {
    if (pickup::HasTag(other, Const::Tags::Player)) TriggerDiamond();
}

void LevelDiamond::TriggerDiamond() {
    // Reached by the ball and a bomb's chain in the same step: counted once.
    if (IsRecycle) return;
    IsRecycle = true;
    if (SoundControl* sound = SoundControl::Instance()) sound->PlayDiamondSound();
    PlayerData::Instance().AddDiamond(1);
    if (LevelManager* lm = LevelManager::Instance()) lm->AddLevelDiamond(1);
    // Read before the hand-over below, so the sparkle appears where the diamond was collected.
    const engine::Vector3 position = GetObject().GetTransform().Position();
    EffectPoolManager* pools = EffectPoolManager::Instance();
    // The diamond is already counted by now; without a pool manager only the sparkle and the reuse
    // are lost.
    if (!pools) {
        GetEngine().GetLog().Error("LevelDiamond {}: no EffectPoolManager; the diamond is hidden instead of pooled",
                                   GetObject().Name());
        GetObject().SetActive(false);
        return;
    }
    pools->GetDiamondEffectInstance(position);
    pools->RecycleDiamondObjInstance(&GetObject());
}
