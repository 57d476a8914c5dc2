#pragma once
// HumanoidObjPart: the relay on each body of a figure. It hands the part's contacts and trigger
// entries to whoever listens (the figure), naming the part's own rigid body.

#include "engine/scene/Component.h"
#include "engine/scene/ObjectRef.h"

#include <functional>

namespace engine {
class Collider;
class Rigidbody;
}

class HumanoidObjPart : public engine::Component {
public:
    using engine::Component::Component;

    engine::ObjectRef<engine::Rigidbody> bodyRigid;
    engine::ObjectRef<engine::Collider> bodyCollider;
    std::function<void(engine::Rigidbody&, const engine::Collision&)> CollisionEnterEvent;
    std::function<void(engine::Rigidbody&, engine::Collider&)> TriggerEnterEvent;

    // Takes the part's own rigid body and collider when none is set.
    void SetUp();

    void Awake() override { SetUp(); }
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider& other) override;
};
