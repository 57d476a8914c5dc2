/*
 * Runs a target's life from creation through waking and being hit to its death. Ball contact,
 * contact with a hit target and displacement all end in BeenHitByPlayer, which starts the colour
 * fade and two scheduler timers. FadeDone only sets a flag; Update polls it and decides when Die
 * runs. WakeUp has to come first, since hits, collisions and updates are ignored before it.
 */
#include "game/level_objects/LevelTarget.h"

#include "engine/Engine.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/PrefabFields.h"
#include "game/core/Const.h"
#include "game/core/LevelManager.h"
#include "game/core/Scheduler.h"
#include "game/effects/GradientByMat.h"
#include "game/level_objects/EffectPoolManager.h"
#include "game/platform/SoundControl.h"

void ReadTargetFields(LevelTarget& c, engine::PrefabFields& f) {
    f.Read("IsMovable", c.IsMovable);
    f.Read("DieDisappear", c.DieDisappear);
    f.Read("DeathColor", c.DeathColor);
    f.ReadComponent("Renderer", c.Renderer);
}

bool LevelTarget::SetUp() {
    // The base goes first because it fills in Renderer and InitColor, which the fade set-up below
    // reads.
    const bool ok = LevelObject::SetUp();
    _rigidbody = GetComponent<engine::Rigidbody>();
    HitReasonIsPlayer = false;
    mLevelManager = LevelManager::Instance();
    if (InitColor) _originColor = InitColor->color;
    _fadeParts.clear();
    if (ok) _fadeParts.push_back({Renderer, _originColor});
    return ok;
}

engine::Rigidbody* LevelTarget::Body() const { return _rigidbody.Get(); }

void LevelTarget::WakeUp() {
    // Until InitPos has run, _initPos keeps the displacement test off, so pieces settling in the
    // first half second don't count as hit.
    GetEngine().GetTasks().Invoke(*this, InitPosDelay, [this] { InitPos(); }, "InitPos");
    if (LevelManager* lm = mLevelManager.Get()) lm->RegisterTarget(this);
    // Prepared with the same start colour, end colour and duration that BeenHitByPlayer later
    // passes to BeginGradient.
    if (GradientByMat* fades = GradientByMat::Instance())
        for (const FadePart& part : _fadeParts)
            if (engine::MeshRenderer* r = part.renderer.Get())
                fades->PrepareGradient(r->GetObject(), part.from, DeathColor, _deathColorTimer);
    _isWakeUp = true;
}

void LevelTarget::InitPos() {
    _originalPos = GetObject().GetTransform().Position();
    _initPos = true;
}

void LevelTarget::BeenHitByPlayer() {
    // Update calls this on each frame the target is out of place, so repeats must do nothing. The
    // same flag is what lets a touched neighbour be hit in turn.
    if (!_isWakeUp || HitReasonIsPlayer) return;
    HitReasonIsPlayer = true;
    IsHitting = true;
    if (GradientByMat* fades = GradientByMat::Instance())
        for (const FadePart& part : _fadeParts)
            if (engine::MeshRenderer* r = part.renderer.Get())
                fades->BeginGradient(*r, part.from, DeathColor, _deathColorTimer);
    Scheduler& s = Scheduler::Instance();
    s.AddTimer(_deathColorTimer, false, OnScheduler::Bind(this, &LevelTarget::FadeDone));
    if (mLevelManager) s.AddFrame(ReportFrames, false, OnScheduler::Bind(this, &LevelTarget::ReportHit));
}

void LevelTarget::FadeDone() { dieAnimCompleted = true; }

void LevelTarget::ReportHit() {
    if (LevelManager* lm = mLevelManager.Get()) lm->TargetBeenHit(this);
}

void LevelTarget::Die() {
    _isDie = true;
    // Unregistering comes before the DieDisappear test, so a target that stays visible still
    // leaves the level's list.
    if (LevelManager* lm = mLevelManager.Get()) lm->UnregisterTarget(this);
    if (!DieDisappear) return;
    if (EffectPoolManager* effects = EffectPoolManager::Instance())
        effects->GetTargetEffectInstance(GetObject().GetTransform().Position());
    GetObject().SetActive(false);
}

void LevelTarget::Update() {
    if (!_isWakeUp) return;
    if (dieAnimCompleted && !_isDie) {
        _checkDieTimer += GetEngine().GetClock().DeltaTime();
        const engine::Rigidbody* body = _rigidbody.Get();
        const float speed = body ? glm::length(body->Velocity()) : 0.0f;
        const float y = body ? body->Position().y : GetObject().GetTransform().Position().y;
        // A target without a rigid body has speed 0 and dies on the first update after its fade.
        // One that keeps rolling dies just over 2 s after the fade, about 2.4 s after the hit. The
        // height test takes the absolute value, so it applies above the level as well as below.
        if (speed <= RestSpeed || std::abs(y) > LevelManager::SceneLimitY || _checkDieTimer > DieAfterFade) {
            Die();
            return;
        }
    }
    // The distance is measured in a straight line from the recorded position: a shift of 0.05 is
    // ignored, 0.15 is a hit.
    if (!IsMovable && _initPos &&
        glm::distance(GetObject().GetTransform().Position(), _originalPos) > MoveThreshold)
        BeenHitByPlayer();
}

void LevelTarget::OnCollisionEnter(const engine::Collision& collision) {
    if (!_isWakeUp || !collision.object) return;
    if (collision.object->CompareTag(Const::Tags::LevelTarget))
        if (SoundControl* sound = SoundControl::Instance()) sound->PlayTargetSound();
    if (collision.object->CompareTag(Const::Tags::Player)) {
        if (SoundControl* sound = SoundControl::Instance()) sound->PlayTargetSound();
        BeenHitByPlayer();
        return;
    }
    if (const LevelTarget* other = collision.object->GetComponent<LevelTarget>(); other && other->HitReasonIsPlayer)
        BeenHitByPlayer();
}
