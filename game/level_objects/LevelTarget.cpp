#include "game/level_objects/LevelTarget.h"

#include "engine/Engine.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/Const.h"
#include "game/core/LevelManager.h"
#include "game/core/Scheduler.h"

bool LevelTarget::SetUp() {
    const bool ok = LevelObject::SetUp();
    _rigidbody = GetComponent<engine::Rigidbody>();
    HitReasonIsPlayer = false;
    mLevelManager = LevelManager::Instance();
    if (InitColor) _originColor = InitColor->color;
    return ok;
}

engine::Rigidbody* LevelTarget::Body() const { return _rigidbody.Get(); }

void LevelTarget::WakeUp() {
    GetEngine().GetTasks().Invoke(*this, InitPosDelay, [this] { InitPos(); }, "InitPos");
    if (LevelManager* lm = mLevelManager.Get()) lm->RegisterTarget(this);
    // (The death-colour fade is prepared here once the colour fades exist.)
    _isWakeUp = true;
}

void LevelTarget::InitPos() {
    _originalPos = GetObject().GetTransform().Position();
    _initPos = true;
}

void LevelTarget::BeenHitByPlayer() {
    if (!_isWakeUp || HitReasonIsPlayer) return;
    HitReasonIsPlayer = true;
    IsHitting = true;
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
    if (LevelManager* lm = mLevelManager.Get()) lm->UnregisterTarget(this);
    // (The burst effect joins with the effect pools.)
    if (DieDisappear) GetObject().SetActive(false);
}

void LevelTarget::Update() {
    if (!_isWakeUp) return;
    if (dieAnimCompleted && !_isDie) {
        _checkDieTimer += GetEngine().GetClock().DeltaTime();
        const engine::Rigidbody* body = _rigidbody.Get();
        const float speed = body ? glm::length(body->Velocity()) : 0.0f;
        const float y = body ? body->Position().y : GetObject().GetTransform().Position().y;
        if (speed <= RestSpeed || std::abs(y) > LevelManager::SceneLimitY || _checkDieTimer > DieAfterFade) {
            Die();
            return;
        }
    }
    if (!IsMovable && _initPos &&
        glm::distance(GetObject().GetTransform().Position(), _originalPos) > MoveThreshold)
        BeenHitByPlayer();
}

void LevelTarget::OnCollisionEnter(const engine::Collision& collision) {
    if (!_isWakeUp || !collision.object) return;
    // (The target sound plays here for touches of targets and of the ball.)
    if (collision.object->CompareTag(Const::Tags::Player)) {
        BeenHitByPlayer();
        return;
    }
    if (const LevelTarget* other = collision.object->GetComponent<LevelTarget>(); other && other->HitReasonIsPlayer)
        BeenHitByPlayer();
}
