#pragma once
// DominoTorque: a domino that tips over when the ball or a target first strikes it. On that
// first contact it gets, for one physics step, the force (n + down * 0.2) * PushStrength (n the
// first contact's normal, pointing into the domino) at its own top: its position plus
// up * (local y scale * 0.5), up being the domino's own up axis. Later contacts do nothing.
//
// (Measured from the world origin, and with a push of 1000, the point sat metres away from a
// domino far down the field and the push threw it into the sky instead of tipping it over.)

#include "engine/scene/Component.h"
#include "engine/scene/ObjectRef.h"

namespace engine {
class Rigidbody;
}

class DominoTorque : public engine::Component {
public:
    using engine::Component::Component;

    static constexpr float PushStrength = 40.0f;
    static constexpr float DownShare = 0.2f;

    bool HasDone() const { return hasdone; }

    void Awake() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    engine::ObjectRef<engine::Rigidbody> _rigidbody;
    bool hasdone = false;
};
