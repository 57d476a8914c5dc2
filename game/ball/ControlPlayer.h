#pragma once
// ControlPlayer: the ball the player flings. It takes the launch impulse from the touch
// controller, supervises the flight at every physics step (speed cap, stall and idle timers,
// the play-area box), decides when the ball counts as stopped, keeps the balls left (`Life`)
// with the number floating over the ball, and puts the ball back on its start point when the
// level manager serves the next one. Success and failure are the level manager's business.
//
// Lives on the "Player" object with ControllBall, a Rigidbody and a SphereCollider; its
// child "SKin" holds the visible skin, and the first TextMesh below the ball shows the count.

#include "engine/core/Event.h"
#include "engine/math/Math.h"
#include "engine/scene/ObjectRef.h"
#include "game/core/MonoSingleton.h"
#include "game/core/Scheduler.h"

#include <functional>

namespace engine {
class Rigidbody;
class TextMesh;
}  // namespace engine
class ControllBall;
class SkillManager;
class SoundControl;

class ControlPlayer : public MonoSingleton<ControlPlayer> {
public:
    using MonoSingleton<ControlPlayer>::MonoSingleton;

    float MaxSpeed = 40.0f;
    engine::ObjectRef<engine::SceneObject> Gobj_SkillTailParent;
    engine::ObjectRef<engine::SceneObject> Gobj_NormalTailParent;
    engine::Event<> BallStopMoveEvnt;
    engine::Event<int> OnPlayerLifeChange;
    engine::Event<> OnAddForceEvnt;
    // True while something else moves the ball (a whirlpool); suspends the supervision.
    bool BeOtherControl = false;

    int Life() const { return _life; }
    void SetLife(int value);
    // Shot and judged stopped.
    bool StopMove() const;
    bool IsStopped() const { return _stopMove; }
    engine::Rigidbody* Rigidbody() const;
    ControllBall* Controller() const;
    engine::Vector3 OriginalPosition() const { return _originalPosition; }

    void SetLifeTxt();
    void ShowLifeTxt();
    void HideLifeTxt();
    // The release of a drag: through the skill when one is armed for this shot, else at once.
    void CheckAddForce(const engine::Vector3& impulse);
    void AddForce(const engine::Vector3& impulse);
    void SetStopMove();
    void SetOriginalPos(const engine::Vector3& position);
    void SetToOriginalPos();
    void ReActiveControl();
    void OnActiveSkill();

    float ControlTimer() const { return _controlTimer; }
    float LowSpeedTimer() const { return _lowSpeedTimer; }
    float NoneCollisionTimer() const { return _noneCollisionTimer; }

    // Own creation step (registered by its first Instance()).
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnDestroy() override;

private:
    int _life = 0;
    mutable engine::ObjectRef<ControllBall> _controlBall;
    mutable engine::ObjectRef<engine::Rigidbody> _rigidbody;
    engine::Vector3 _originalPosition{0};
    bool _stopMove = false;
    float _controlTimer = 0;
    float _lowSpeedTimer = 0;
    float _noneCollisionTimer = 0;
    engine::ObjectRef<engine::TextMesh> _lifeTxt;
    engine::ObjectRef<SkillManager> _skill;
    engine::ObjectRef<SoundControl> _soundControl;  // the game's sound board, taken when the ball starts
    engine::EventHandle _activeSkillHandle;
};
