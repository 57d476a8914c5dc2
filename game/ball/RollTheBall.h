#pragma once
// RollTheBall: turns the visible ball skin with the ball's motion. A free-rolling skin
// (`AutoRotate`) rolls without slipping: about cross(v, down) at 2 |v| radians per second,
// which is rolling for a radius of 0.5. Any other skin faces along its velocity (world up as
// up) while the ball moves faster than sqrt(0.1) units per second and keeps its heading below.
// Runs after all other per-frame work (LateUpdate), so it sees the velocity of this frame's
// physics and any reset made during the frame.
//
// Lives on the skin object, a direct child of the ball; the ball's Rigidbody (the parent's) is
// taken when the object is created. Its creation step is its own (Awake), so it is registered
// by its first Instance().

#include "engine/math/Math.h"
#include "engine/scene/ObjectRef.h"
#include "game/core/MonoSingleton.h"

namespace engine {
class Rigidbody;
}

class RollTheBall : public MonoSingleton<RollTheBall> {
public:
    using MonoSingleton<RollTheBall>::MonoSingleton;

    // Rolling angle per unit of distance, degrees: 57.29578 * 2 (radius 0.5).
    static constexpr float kDegreesPerUnit = 57.29578f * 2.0f;
    // Squared speed, (units/s)^2, above which a non-rolling skin turns to face its motion.
    static constexpr float kFaceSqrSpeed = 0.1f;

    // Set by the skin manager from the worn ball skin's IsFreeRoll.
    bool AutoRotate = true;

    // The skin's world rotation becomes the identity (the ball's reset calls it).
    void ResetRotation();

    // The rotation whose forward (+z) is `direction` and whose up leans to `up`. A direction
    // along `up` (straight up or down) has no heading of its own: the turn from forward to it.
    static engine::Quaternion LookRotation(const engine::Vector3& direction,
                                           const engine::Vector3& up = engine::math::kUp);

    // The ball's body (null when the parent has none).
    engine::Rigidbody* Body() const;

    void Awake() override;
    void LateUpdate() override;

private:
    engine::ObjectRef<engine::Rigidbody> _rigidbody;
};
