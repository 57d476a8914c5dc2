#pragma once
// Accelerator: a trigger pad that pushes the ball while it is inside. When the ball enters, its
// body is remembered and the pad plays its "effect_jiasu" state; every physics step each
// collider still inside adds `Force` to that body as a continuous force (two colliders inside
// push twice). Anything leaving the pad ends the push.

#include "engine/math/Math.h"
#include "engine/scene/ObjectRef.h"
#include "game/level_objects/LevelObject.h"

#include <string_view>

namespace engine {
class Animator;
class Rigidbody;
}  // namespace engine

class Accelerator : public LevelObject {
public:
    using LevelObject::LevelObject;

    static constexpr std::string_view EffectState = "effect_jiasu";

    engine::Vector3 Force{0};

    engine::Rigidbody* ForceTarget() const;

    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    engine::ObjectRef<engine::Rigidbody> _forceTarget;
    engine::ObjectRef<engine::Animator> _anim;
};
