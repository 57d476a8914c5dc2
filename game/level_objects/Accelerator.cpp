/*
 * Keeps the body that entered as the push target between trigger events. Only entering checks the
 * Player tag; staying pushes the remembered body whichever collider reports it, and leaving clears
 * it.
 */
#include "game/level_objects/Accelerator.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Animator.h"
#include "game/core/Const.h"

engine::Rigidbody* Accelerator::ForceTarget() const { return _forceTarget.Get(); }

void Accelerator::Awake() {
    LevelObject::Awake();
    _anim = GetObject().GetComponentInChildren<engine::Animator>(true);
}

void Accelerator::OnTriggerEnter(engine::Collider& other) {
    if (!other.GetObject().CompareTag(Const::Tags::Player)) return;
    _forceTarget = other.AttachedRigidbody();
    if (engine::Animator* anim = _anim.Get()) anim->Play(EffectState);
}

void Accelerator::OnTriggerStay(engine::Collider& /*other*/) {
    // Does nothing before a player has entered or once the body is gone.
    if (engine::Rigidbody* body = _forceTarget.Get()) body->AddForce(Force, engine::ForceMode::Force);
}

void Accelerator::OnTriggerExit(engine::Collider& /*other*/) { _forceTarget.Reset(); }
