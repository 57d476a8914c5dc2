#pragma once
// LevelTarget: a level object that must be knocked down. Woken when its level starts playing,
// it registers with the level manager and watches itself: it counts as hit when the ball
// touches it, when an already-hit target touches it, or when it is pushed more than 0.1 units
// from its resting place. A hit is reported two frames later; 0.4 s after the hit the death
// fade is complete, and once the target has come to rest (or 2 s more have passed, or it fell
// out of the level) it dies: it unregisters and, normally, disappears in a burst.
//
// The fade steps the target's mesh renderer through the shared materials of GradientByMat,
// prepared at wake-up; a target without a mesh renderer (warned at creation) still counts and
// dies, it just does not fade.

#include "engine/math/Math.h"
#include "game/level_objects/ILevelSleepObj.h"
#include "game/level_objects/LevelObject.h"

#include <vector>

namespace engine {
class PrefabFields;
class Rigidbody;
}

class LevelTarget : public LevelObject, public ILevelSleepObj {
public:
    using LevelObject::LevelObject;

    static constexpr float MoveThreshold = 0.1f;    // displacement that counts as a hit
    static constexpr float RestSpeed = 0.1f;        // a hit target slower than this dies
    static constexpr float DieAfterFade = 2.0f;     // ... or this long after its fade at the latest
    static constexpr float InitPosDelay = 0.5f;     // the resting place is recorded this long after waking
    static constexpr int ReportFrames = 2;          // frames from the hit to the report

    bool IsMovable = false;
    bool DieDisappear = true;
    engine::Color DeathColor{0.35f, 0.35f, 0.38f, 1};
    bool HitReasonIsPlayer = false;
    bool IsHitting = false;

    bool SetUp() override;
    void WakeUp() override;
    virtual void BeenHitByPlayer();
    virtual void Die();

    bool IsWakeUp() const { return _isWakeUp; }
    bool IsDie() const { return _isDie; }
    bool DieAnimCompleted() const { return dieAnimCompleted; }
    engine::Rigidbody* Body() const;

    void Update() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

protected:
    void InitPos();
    void ReportHit();
    void FadeDone();

    engine::ObjectRef<engine::Rigidbody> _rigidbody;
    float _checkDieTimer = 0;
    bool dieAnimCompleted = false;
    bool _isDie = false;
    engine::Color _originColor = engine::Color::White();
    bool _initPos = false;
    engine::Vector3 _originalPos{0};
    float _deathColorTimer = 0.4f;
    bool _isWakeUp = false;

    // The renderers that fade to DeathColor, each from its own colour at creation: `Renderer`
    // for a plain target, every part's renderer for a figure.
    struct FadePart {
        engine::ObjectRef<engine::MeshRenderer> renderer;
        engine::Color from;
    };
    std::vector<FadePart> _fadeParts;
};

// The authored fields every kind of target shares ("IsMovable", "DieDisappear", "DeathColor",
// "Renderer").
void ReadTargetFields(LevelTarget& target, engine::PrefabFields& fields);
