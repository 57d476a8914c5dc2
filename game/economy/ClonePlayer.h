#pragma once
// ClonePlayer: one clone ball of a skill volley. An ordinary rigid body tagged "Player", so it
// knocks targets down, bounces off walls and is swallowed by whirlpools like the player's own
// ball; the level's turn, though, follows only the player's ball (ControlPlayer), so a clone
// that flies off the field or spirals into a whirlpool never costs a ball or ends a turn.
//
// Lives on the clone template (Prefabs/ClonePlayer): a Rigidbody, a SphereCollider, a trail of
// its own and the child `SkinRoot` under which the volley puts the worn ball skin. Pooled by
// SkillManager; a clone stays in the scene until the next ball is served, or goes back to the
// pool at once when it falls out of the scene's height band.

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/ObjectRef.h"

namespace engine {
class Rigidbody;
class SceneObject;
}  // namespace engine

class ClonePlayer : public engine::Component {
public:
    using engine::Component::Component;

    // Where the clone's skin object is created (set in the template).
    engine::ObjectRef<engine::SceneObject> SkinRoot;

    // `force` as an impulse (N·s: Δv = force / mass), the mode the player ball is launched with.
    void AddForce(const engine::Vector3& force);
    // Hands this clone back to the skill manager's pool.
    void KillSelf();
    engine::Rigidbody* Rigidbody() const;

    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    mutable engine::ObjectRef<engine::Rigidbody> _rigidbody;
};
