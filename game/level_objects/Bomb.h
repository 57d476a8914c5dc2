#pragma once
// Bomb: a trigger that explodes when anything enters it. The explosion (once per bomb) shows the
// bomb effect, hides the bomb, and hits and pushes every registered target whose position is
// within Radius (a target already falling is pushed again). One chain step later the bombs of
// the level and the placed diamonds within Radius of this one go off too.
//
// A bomb authored with a Radius of 0 or less is warned about at creation; it still explodes,
// but reaches no target and sets off nothing.

#include "engine/math/Math.h"
#include "game/level_objects/LevelObject.h"

class Bomb : public LevelObject {
public:
    using LevelObject::LevelObject;

    static constexpr float ChainDelay = 0.2f;  // from one bomb to those it sets off

    float Radius = 1, Power = 1, HPower = 1;

    void TriggerBoom();
    bool DidBoom() const { return _didBoom; }

    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    // The chain step: the level's other bombs and placed diamonds within Radius.
    void DelayTriggerBomb();
    bool Reaches(const engine::Vector3& position) const;

    engine::ObjectRef<LevelManager> _levelManager;
    bool _didBoom = false;
    float sqrRadius = 1;
    engine::Vector3 _boomPosition{0};
};
