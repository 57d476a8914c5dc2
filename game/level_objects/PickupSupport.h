#pragma once
// What the pickups (diamond, key, level box) share: who touched them, and their idle spin.

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/TweenAnimation.h"

#include <string_view>

namespace pickup {

// The tag that counts for a collider: its own object's, else its body's (a collider on a child
// of the ball still belongs to the ball).
inline bool HasTag(engine::Collider& other, std::string_view tag) {
    if (other.GetObject().CompareTag(tag)) return true;
    const engine::Rigidbody* body = other.AttachedRigidbody();
    return body && body->GetObject().CompareTag(tag);
}

// A pooled pickup is enabled again on every use, but its authored idle tweens stop when it is
// put away and start only once by themselves: start them again here. (A first use leaves them
// to their own start.)
inline void ReplayIdleAnimation(engine::SceneObject& pickup) {
    for (engine::TweenAnimation* t : pickup.GetComponentsInChildren<engine::TweenAnimation>())
        if (t->Started() && t->AutoPlay && !t->IsPlaying()) t->Play();
}

}  // namespace pickup
