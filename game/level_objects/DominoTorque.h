#pragma once
// DominoTorque: a domino that tips over when the ball or a target first strikes it. On that
// first contact it gets, for one physics step, the force (n + down * 0.2) * 1000 (n the first
// contact's normal, pointing into the domino) at the world point up * (local y scale * 0.5),
// up being the domino's own up axis. The point is measured from the world origin, as the
// levels were tuned with. Later contacts do nothing.

#include "engine/scene/Component.h"
#include "engine/scene/ObjectRef.h"

namespace engine {
class Rigidbody;
}

class DominoTorque : public engine::Component {
public:
    using engine::Component::Component;

    static constexpr float PushStrength = 1000.0f;
    static constexpr float DownShare = 0.2f;

    bool HasDone() const { return hasdone; }

    void Awake() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    engine::ObjectRef<engine::Rigidbody> _rigidbody;
    bool hasdone = false;
};
