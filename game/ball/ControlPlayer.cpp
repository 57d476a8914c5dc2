/*
 * Runs the player's ball through a turn: launch, flight, stop and return to the start.
 * CheckAddForce reaches AddForce directly or by way of an armed skill. FixedUpdate then caps the
 * speed, times the flight and calls SetStopMove once the ball is too slow, without contact for too
 * long or out of bounds; collisions and triggers feed into this by zeroing the contact timer.
 * SetToOriginalPos clears the stop flag and the timers, so it has to run between two shots.
 */
#include "game/ball/ControlPlayer.h"

#include "engine/Engine.h"
#include "engine/physics/Collision.h"
#include "engine/physics/ForceMode.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/TextMesh.h"
#include "game/ball/ControllBall.h"
#include "game/ball/RollTheBall.h"
#include "game/core/Const.h"
#include "game/core/LevelManager.h"
#include "game/economy/SkillManager.h"
#include "game/level_objects/EffectPoolManager.h"
#include "game/platform/TraceFields.h"
#include "game/ui/CommonFunction.h"
#include "game/platform/SoundControl.h"
#include "game/platform/VibratorTool.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <string>

namespace {
constexpr float kSleepThreshold = 5.0f;  // mass-normalised kinetic energy
constexpr float kResetDrag = 0.1f;
constexpr float kStallAfter = 1.0f;      // s after the shot before slowness counts
constexpr float kSlowSpeed = 1.0f;
constexpr float kSlowFor = 2.0f;         // s of slow flight that end the turn
constexpr float kIdleFor = 3.0f;         // s without any contact that end the turn
constexpr float kRestSpeed = 0.1f;
constexpr float kLimitX = 7.5f;
constexpr float kLimitZ = 13.0f;         // either side of the level root
constexpr int kLifeTxtFrames = 3;

nlohmann::json Vec(const engine::Vector3& v) { return nlohmann::json::array({v.x, v.y, v.z}); }
}  // namespace

void ControlPlayer::Awake() {
    // Own creation step: registered by the first Instance(), not here.
    _controlBall = GetComponent<ControllBall>();
    _lifeTxt = GetObject().GetComponentInChildren<engine::TextMesh>(true);
    if (engine::Rigidbody* body = Rigidbody()) body->SetSleepThreshold(kSleepThreshold);
    if (SkillManager* skill = SkillManager::Instance()) {
        // Kept so that OnDestroy unsubscribes from the same manager this handle came from.
        _skill = skill;
        _activeSkillHandle = skill->OnActiveSkill.Subscribe(this, &ControlPlayer::OnActiveSkill);
    }
    TraceFields& trace = TraceFields::Instance();
    engine::ObjectRef<ControlPlayer> self(this);
    // OnDestroy leaves these readers registered, so they hold a reference instead of this and
    // answer null once the ball is gone.
    trace.Register("life", [self]() -> nlohmann::json { return self ? nlohmann::json(self->Life()) : nullptr; });
    trace.Register("ball", [self]() -> nlohmann::json {
        if (!self) return nullptr;
        const engine::Rigidbody* body = self->Rigidbody();
        const engine::Vector3 pos = self->GetObject().GetTransform().Position();
        const engine::Vector3 vel = body ? body->Velocity() : engine::Vector3{0};
        const ControllBall* c = self->Controller();
        return {{"pos", Vec(pos)}, {"vel", Vec(vel)}, {"stopped", self->IsStopped()}, {"shot", c && c->IsControl()}};
    });
}

void ControlPlayer::Start() { _soundControl = SoundControl::Instance(); }

void ControlPlayer::OnDestroy() {
    // A label call may still be waiting for its frame and must not reach a destroyed ball.
    Scheduler::Instance().RemoveFrame(OnScheduler::Bind(this, &ControlPlayer::ShowLifeTxt));
    if (SkillManager* skill = _skill.Get()) skill->OnActiveSkill.Unsubscribe(_activeSkillHandle);
}

ControllBall* ControlPlayer::Controller() const {
    // Looked up again when missing: the controller may be added after the ball.
    if (!_controlBall) _controlBall = GetComponent<ControllBall>();
    return _controlBall.Get();
}

engine::Rigidbody* ControlPlayer::Rigidbody() const {
    // Asked every physics step: looked up once, and again only if it went.
    if (!_rigidbody) _rigidbody = GetComponent<engine::Rigidbody>();
    return _rigidbody.Get();
}

bool ControlPlayer::StopMove() const {
    const ControllBall* c = Controller();
    // The flag alone is not enough: a ball that leaves the bounds before it is shot raises it too,
    // yet this still answers false.
    return c && c->IsControl() && _stopMove;
}

void ControlPlayer::SetLife(int value) {
    _life = value;
    SetLifeTxt();
    OnPlayerLifeChange.Invoke(value);
}

void ControlPlayer::SetLifeTxt() {
    // The label shows one more than the stored value, so life 0 reads "1". The sum is widened
    // first because int's largest value plus one would overflow.
    if (engine::TextMesh* txt = _lifeTxt.Get()) txt->text = std::to_string(static_cast<long long>(_life) + 1);
    Scheduler& s = Scheduler::Instance();
    const OnScheduler show = OnScheduler::Bind(this, &ControlPlayer::ShowLifeTxt);
    // Removing the waiting call first makes repeated life changes restart the 3-frame wait instead
    // of queueing several calls.
    s.RemoveFrame(show);
    s.AddFrame(kLifeTxtFrames, false, show);
}

void ControlPlayer::ShowLifeTxt() {
    if (engine::TextMesh* txt = _lifeTxt.Get()) txt->GetObject().SetActive(true);
}

void ControlPlayer::HideLifeTxt() {
    if (engine::TextMesh* txt = _lifeTxt.Get()) txt->GetObject().SetActive(false);
}

void ControlPlayer::CheckAddForce(const engine::Vector3& impulse) {
    // An armed skill launches its clones first and then this ball, with the same impulse.
    if (SkillManager* skill = _skill.Get(); skill && skill->DoSkillThisTime()) {
        // The skill decides when to launch this ball, which may be gone by then; the reference is
        // checked at that moment.
        engine::ObjectRef<ControlPlayer> self(this);
        skill->DoSkill(impulse, [self, impulse] {
            if (ControlPlayer* p = self.Get()) p->AddForce(impulse);
        });
        return;
    }
    AddForce(impulse);
}

void ControlPlayer::AddForce(const engine::Vector3& impulse) {
    if (engine::Rigidbody* body = Rigidbody()) body->AddForce(impulse, engine::ForceMode::Impulse);
    // A life change just before the shot may still have the label waiting to appear; without this
    // it would come back during the flight.
    Scheduler::Instance().RemoveFrame(OnScheduler::Bind(this, &ControlPlayer::ShowLifeTxt));
    HideLifeTxt();
    OnAddForceEvnt.Invoke();
}

void ControlPlayer::SetStopMove() {
    // Set before the event so that listeners asking StopMove get the new answer. FixedUpdate gets
    // here on each step that finds the ball stopped, so the event is not limited to one per turn.
    _stopMove = true;
    BallStopMoveEvnt.Invoke();
}

void ControlPlayer::SetOriginalPos(const engine::Vector3& position) {
    _originalPosition = position;
    SetToOriginalPos();
}

void ControlPlayer::SetToOriginalPos() {
    engine::Transform& t = GetObject().GetTransform();
    CommonFunction::ClearTrailEffect(t);
    engine::Rigidbody* body = Rigidbody();
    if (body) {
        body->Sleep();
        body->SetDrag(kResetDrag);
    }
    t.SetLocalScale(engine::Vector3{1});
    // The real part comes first, so this means no rotation.
    const engine::Quaternion identity{1, 0, 0, 0};
    if (body) {
        body->SetPosition(_originalPosition);  // the body moves its transform with it
        body->SetRotation(identity);
    } else {
        t.SetPositionAndRotation(_originalPosition, identity);
    }
    if (RollTheBall* roll = GetObject().GetComponentInChildren<RollTheBall>(true)) roll->ResetRotation();
    BeOtherControl = false;
    _stopMove = false;
    // Left over, a contact timer above 3 s would zero the next shot's speed on its first step, and
    // a control timer above 1 s would end the turn while the ball is still starting.
    _controlTimer = _lowSpeedTimer = _noneCollisionTimer = 0;
    // Undoes the swap OnActiveSkill made, so each turn begins with the normal tail.
    if (engine::SceneObject* skill = Gobj_SkillTailParent.Get()) skill->SetActive(false);
    if (engine::SceneObject* normal = Gobj_NormalTailParent.Get()) normal->SetActive(true);
}

void ControlPlayer::ReActiveControl() {
    if (ControllBall* c = Controller()) c->ReActiveControl();
}

void ControlPlayer::OnActiveSkill() {
    if (engine::SceneObject* skill = Gobj_SkillTailParent.Get()) skill->SetActive(true);
    if (engine::SceneObject* normal = Gobj_NormalTailParent.Get()) normal->SetActive(false);
}

void ControlPlayer::FixedUpdate() {
    LevelManager* lm = LevelManager::Instance();
    if (!lm || lm->LevelState() != ELevelState::Playing || BeOtherControl) return;
    // Hanging at the launch point while a skill volley leaves: not launched yet, not timed.
    if (const SkillManager* skill = _skill.Get(); skill && skill->IsDoingSkill()) return;
    engine::Rigidbody* body = Rigidbody();
    if (!body) return;
    const float dt = GetEngine().GetClock().FixedDeltaTime();
    const ControllBall* c = Controller();
    // Only a shot ball is timed, so one waiting at rest is not ended for being still. The speed
    // cap and the bounds below apply either way.
    if (c && c->IsControl()) {
        _controlTimer += dt;
        _noneCollisionTimer += dt;
    }
    engine::Vector3 v = body->Velocity();
    float speed = glm::length(v);
    if (speed > MaxSpeed) {
        // Scales all components alike, which keeps the direction: at speed 50 with a cap of 40 the
        // factor is 0.8.
        v *= MaxSpeed / speed;
        speed = MaxSpeed;
        body->SetVelocity(v);
    }
    // Slow time adds up over the flight; a fast stretch in between does not set it back.
    if (_controlTimer > kStallAfter && speed < kSlowSpeed) _lowSpeedTimer += dt;
    // Zeroing the speed makes the stop test below succeed in this same step. Its time condition
    // already holds: slow time is counted only after 1 s, and the contact timer never runs ahead
    // of the control timer.
    if (_lowSpeedTimer > kSlowFor || _noneCollisionTimer > kIdleFor) {
        v = engine::Vector3{0};
        speed = 0;
        body->SetVelocity(v);
    }
    const engine::Vector3 p = GetObject().GetTransform().Position();
    // The z bounds travel with the level: with the root at 20 the ball may be between 7 and 33.
    // The x and y bounds are measured from the world origin.
    const float rootZ = lm->LevelRoot() ? lm->LevelRoot()->GetTransform().Position().z : lm->CurLvRootPos().z;
    // Only the slowness test waits for the first second; leaving the bounds counts at once.
    const bool stopped = (_controlTimer > kStallAfter && speed <= kRestSpeed) ||
                         std::abs(p.y) > LevelManager::SceneLimitY || std::abs(p.x) > kLimitX ||
                         p.z > rootZ + kLimitZ || p.z < rootZ - kLimitZ;
    if (stopped) SetStopMove();
}

void ControlPlayer::OnCollisionEnter(const engine::Collision& collision) {
    // Reset ahead of the early returns, so a contact with something that is not a wall also counts
    // as activity.
    _noneCollisionTimer = 0;
    if (VibratorTool* vibrator = VibratorTool::Instance()) vibrator->StartVibrator(10, 1);
    if (!collision.object || collision.contacts.empty()) return;
    const bool bounce = collision.object->CompareTag(Const::Tags::BounceWall);
    if (!bounce && !collision.object->CompareTag(Const::Tags::NormalWall)) return;
    // The reference is empty before Start has run or when no sound control existed then, so the
    // instance is asked for again.
    if (SoundControl* sound = _soundControl ? _soundControl.Get() : SoundControl::Instance()) {
        if (bounce) sound->PlayBounceWallSound();
        else sound->PlayNormalWallSound();
    }
    if (EffectPoolManager* effects = EffectPoolManager::Instance())
        effects->ShowHitWallEffect(collision.contacts.front().point);
}

// Passing through a trigger counts as contact too, so a ball that meets only triggers is not ended
// as idle.
void ControlPlayer::OnTriggerEnter(engine::Collider& /*other*/) { _noneCollisionTimer = 0; }
