#pragma once
// LevelDiamond: a small diamond placed along a level's diamond path. The ball collects it by
// touching it (a target brushing past does not): one diamond into the wallet and into the
// level's count, a sparkle, and the diamond goes back to its pool.

#include "game/level_objects/LevelObject.h"

class LevelDiamond : public LevelObject {
public:
    using LevelObject::LevelObject;

    // Set once the diamond has been returned to its pool (collected or cleaned up); the level
    // content clears it whenever it takes the diamond from the pool.
    bool IsRecycle = false;

    // Collects the diamond. Also the step of a bomb's chain. Does nothing once IsRecycle is set,
    // so a diamond reached twice in one step is counted once.
    void TriggerDiamond();

    void OnTriggerEnter(engine::Collider& other) override;
    void OnEnable() override;
    // A pickup needs no mesh renderer of its own to work; it is looked up but not required.
    void Awake() override;
};
