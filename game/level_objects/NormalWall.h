#pragma once
// NormalWall: a wall (tagged "NormalWall") that slows the ball as it leaves: the departing
// velocity's ground-plane part times Bounce, with no vertical speed.

#include "game/level_objects/LevelObject.h"

class NormalWall : public LevelObject {
public:
    using LevelObject::LevelObject;

    float Bounce = 0.6f;

    void OnCollisionExit(const engine::Collision& collision) override;
};
