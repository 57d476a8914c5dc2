#pragma once
// LevelKey: a key placed at a level's key position. The ball or a falling target collects it:
// one key counted, a sparkle that goes back to its pool 1.2 s later, and the key goes back to
// its pool.

#include "game/level_objects/LevelObject.h"

class LevelKey : public LevelObject {
public:
    using LevelObject::LevelObject;

    static constexpr float KeyEffectSeconds = 1.2f;

    // Set once the key has been collected or returned to its pool.
    bool IsRecycle = false;

    // Collects the key (when IsRecycle is not set yet).
    virtual void TriggerKey();

    void OnTriggerEnter(engine::Collider& other) override;
    void OnEnable() override;
    void Awake() override;

protected:
    // The collection shared by keys and level boxes: count, effect, back to the pool.
    void Collect(bool isBox);
};
