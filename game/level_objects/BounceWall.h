#pragma once
// BounceWall: a wall (tagged "BounceWall") that speeds the ball up as it leaves: the departing
// velocity times Bounce, flattened to the ground plane and capped at MaxSpeed. Only the first
// BounceTime contacts of each ball are boosted; every new ball starts the count again.

#include "engine/core/Event.h"
#include "game/level_objects/LevelObject.h"

class BounceWall : public LevelObject {
public:
    using LevelObject::LevelObject;

    float MaxSpeed = 40;
    float Bounce = 2;
    int BounceTime = 5;

    int BounceTimer() const { return _bounceTimer; }

    void OnEnable() override;
    void OnDisable() override;
    void OnCollisionExit(const engine::Collision& collision) override;

private:
    void OnNewBall() { _bounceTimer = 0; }

    int _bounceTimer = 0;
    engine::ObjectRef<LevelManager> _newBallSource;
    engine::EventHandle _newBallHandle;
};
