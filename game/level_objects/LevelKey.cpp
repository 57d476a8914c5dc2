#include "game/level_objects/LevelKey.h"

#include "engine/Engine.h"
#include "game/core/Const.h"
#include "game/core/LevelManager.h"
#include "game/core/Scheduler.h"
#include "game/economy/KeyManager.h"
#include "game/level_objects/EffectPoolManager.h"
#include "game/level_objects/PickupSupport.h"
#include "game/platform/SoundControl.h"

#include <cstdint>

void LevelKey::Awake() {
    SetUpQuietly();
}

void LevelKey::OnEnable() { pickup::ReplayIdleAnimation(GetObject()); }

void LevelKey::OnTriggerEnter(engine::Collider& other) {
    if (IsRecycle) return;
    // A falling target collects it as well as the ball.
    if (pickup::HasTag(other, Const::Tags::Player) || pickup::HasTag(other, Const::Tags::LevelTarget)) TriggerKey();
}

void LevelKey::TriggerKey() { Collect(false); }

void LevelKey::Collect(bool isBox) {
    if (IsRecycle) return;
    IsRecycle = true;
    // A level box sounds as a key does.
    if (SoundControl* sound = SoundControl::Instance()) sound->PlayKeySound();
    KeyManager& keys = KeyManager::Instance();
    if (isBox) keys.Add_Box();
    else keys.Add_Key();

    EffectPoolManager* pools = EffectPoolManager::Instance();
    if (!pools) {
        GetEngine().GetLog().Error("{} {}: no EffectPoolManager; the pickup is hidden instead of pooled",
                                   isBox ? "LevelBox" : "LevelKey", GetObject().Name());
        GetObject().SetActive(false);
        return;
    }
    engine::SceneObject* effect = pools->GetKeyEffInstance(GetObject().GetTransform().Position());
    if (isBox) pools->RecycleLvBoxObjInstance(&GetObject());
    else pools->RecycleKeyObjInstance(&GetObject());
    if (!effect) return;
    // The sparkle goes back 1.2 s later whatever happens to the level meanwhile. Each effect
    // object is its own timer, so two sparkles never merge into one entry.
    engine::ObjectRef<engine::SceneObject> effectRef(effect);
    engine::ObjectRef<EffectPoolManager> poolsRef(pools);
    // Owner and key: the effect object and its generation, so a reused address is a new entry.
    const auto key = static_cast<std::uintptr_t>(effect->Id().generation);
    auto giveBack = [effectRef, poolsRef] {
        EffectPoolManager* p = poolsRef.Get();
        engine::SceneObject* e = effectRef.Get();
        if (p && e) p->RecycleKeyEffInstance(e);
    };
    Scheduler::Instance().AddTimer(KeyEffectSeconds, false, OnScheduler::Make(effect, key, giveBack));
}
