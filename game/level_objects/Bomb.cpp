/*
 * Runs an explosion in two stages. TriggerBoom, called on contact or by a neighbour's chain step,
 * latches _didBoom, stores the blast centre, hides the bomb and hits the targets in range.
 * ChainDelay seconds later DelayTriggerBomb measures from that stored centre and sets off bombs
 * and diamonds. The latch ends the chain where bombs lie within reach of each other.
 */
#include "game/level_objects/Bomb.h"

#include "engine/Engine.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/LevelDataMono.h"
#include "game/core/LevelManager.h"
#include "game/core/Scheduler.h"
#include "game/level_objects/EffectPoolManager.h"
#include "game/level_objects/LevelDiamond.h"
#include "game/level_objects/LevelTarget.h"
#include "game/platform/SoundControl.h"

#include <vector>

void Bomb::Awake() {
    LevelObject::Awake();
    _levelManager = LevelManager::Instance();
    sqrRadius = Radius * Radius;
    if (!(Radius > 0))
        GetEngine().GetLog().Warning("Bomb {}: Radius {} is not greater than 0; its explosion reaches nothing",
                                     GetObject().Path(), Radius);
}

void Bomb::OnTriggerEnter(engine::Collider& /*other*/) { TriggerBoom(); }

// Compares squared lengths: with Radius 3, sqrRadius is 9, so an offset of (2, 0, 2), squared
// length 8, is reached. sqrRadius is taken in Awake, so Radius must be set before that.
bool Bomb::Reaches(const engine::Vector3& position) const {
    if (!(Radius > 0)) return false;
    const engine::Vector3 d = position - _boomPosition;
    return glm::dot(d, d) <= sqrRadius;
}

void Bomb::TriggerBoom() {
    if (_didBoom) return;
    if (SoundControl* sound = SoundControl::Instance()) sound->PlayBombSound();
    // Latched before the hits below, so a call that comes back here while they run returns at
    // once.
    _didBoom = true;
    _boomPosition = GetObject().GetTransform().Position();
    if (EffectPoolManager* pools = EffectPoolManager::Instance()) pools->GetBombEffectInstance(_boomPosition);
    GetObject().SetActive(false);
    if (!(Radius > 0)) return;

    if (!_levelManager) _levelManager = LevelManager::Instance();
    if (LevelManager* lm = _levelManager.Get()) {
        // A copy: a hit may change the registry while the list is walked.
        const std::vector<engine::ObjectRef<LevelTarget>> targets = lm->LevelTargets;
        for (const auto& ref : targets) {
            LevelTarget* target = ref.Get();
            if (!target) continue;
            if (glm::distance(target->GetObject().GetTransform().Position(), _boomPosition) > Radius) continue;
            // The hit comes before the push: a LevelBuildingChild stays kinematic until
            // BeenHitByPlayer frees it, and a kinematic body ignores forces.
            target->BeenHitByPlayer();
            if (engine::Rigidbody* body = target->Body())
                body->AddExplosionForce(Power, _boomPosition, Radius, HPower, engine::ForceMode::Force);
        }
    }
    // The bomb object is inactive now; the shared scheduler still runs the chain step.
    Scheduler::Instance().AddTimer(ChainDelay, false, OnScheduler::Bind(this, &Bomb::DelayTriggerBomb));
}

void Bomb::DelayTriggerBomb() {
    LevelManager* lm = _levelManager.Get();
    LevelDataMono* level = lm ? lm->LevelRootControl() : nullptr;
    if (!level) return;
    const std::vector<engine::ObjectRef<Bomb>> bombs = level->LevelBombs;
    for (const auto& ref : bombs) {
        Bomb* other = ref.Get();
        if (!other || other == this) continue;
        // Each bomb books its own chain step: bombs at x 0, 2 and 4 with Radius 2 go off at about
        // 0, 0.2 and 0.4 s.
        if (Reaches(other->GetObject().GetTransform().Position())) other->TriggerBoom();
    }
    if (!level->SmallLevelDiamonds) return;
    const std::vector<engine::ObjectRef<LevelDiamond>> diamonds = *level->SmallLevelDiamonds;
    for (const auto& ref : diamonds) {
        LevelDiamond* diamond = ref.Get();
        // A collected diamond is back in its pool (far away, and marked).
        if (!diamond || diamond->IsRecycle) continue;
        if (Reaches(diamond->GetObject().GetTransform().Position())) diamond->TriggerDiamond();
    }
}
