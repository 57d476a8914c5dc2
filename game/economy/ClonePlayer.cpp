#include "game/economy/ClonePlayer.h"

#include "engine/Engine.h"
#include "engine/physics/Collision.h"
#include "engine/physics/ForceMode.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/Const.h"
#include "game/core/LevelManager.h"
#include "game/economy/SkillManager.h"
#include "game/level_objects/EffectPoolManager.h"
#include "game/platform/SoundControl.h"
#include "game/platform/VibratorTool.h"

#include <cmath>

engine::Rigidbody* ClonePlayer::Rigidbody() const {
    // Looked up on first use, and again only if it went.
    if (!_rigidbody) _rigidbody = GetComponent<engine::Rigidbody>();
    return _rigidbody.Get();
}

void ClonePlayer::AddForce(const engine::Vector3& force) {
    if (engine::Rigidbody* body = Rigidbody()) body->AddForce(force, engine::ForceMode::Impulse);
}

void ClonePlayer::KillSelf() {
    if (SkillManager* skill = SkillManager::Instance()) skill->KillSkillObj(&GetObject());
}

void ClonePlayer::FixedUpdate() {
    // Past the scene's height band a clone only falls on for ever: back to the pool it goes.
    // (The player ball's turn is not the clone's business.)
    if (std::abs(GetObject().GetTransform().Position().y) > LevelManager::SceneLimitY) KillSelf();
}

void ClonePlayer::OnCollisionEnter(const engine::Collision& collision) {
    if (VibratorTool* vibrator = VibratorTool::Instance()) vibrator->StartVibrator(10, 1);
    if (!collision.object || collision.contacts.empty()) return;
    const bool bounce = collision.object->CompareTag(Const::Tags::BounceWall);
    if (!bounce && !collision.object->CompareTag(Const::Tags::NormalWall)) return;
    if (SoundControl* sound = SoundControl::Instance()) {
        if (bounce) sound->PlayBounceWallSound();
        else sound->PlayNormalWallSound();
    }
    if (EffectPoolManager* effects = EffectPoolManager::Instance())
        effects->ShowHitWallEffect(collision.contacts.front().point);
}
