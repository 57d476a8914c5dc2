/*
 * A contact with a Player or LevelTarget object kills the tweens found on each listed object;
 * entries whose object is gone are skipped, and other contacts change nothing.
 */
#include "game/level_objects/CollisionKillTween.h"

#include "engine/physics/Collision.h"
#include "engine/tween/TweenAnimation.h"
#include "game/core/Const.h"

void CollisionKillTween::OnCollisionEnter(const engine::Collision& collision) {
    if (!collision.object) return;
    if (!collision.object->CompareTag(Const::Tags::Player) && !collision.object->CompareTag(Const::Tags::LevelTarget))
        return;
    for (const auto& ref : NeedToKillTweenObjs)
        if (engine::SceneObject* obj = ref.Get())
            for (engine::TweenAnimation* tween : obj->GetComponents<engine::TweenAnimation>()) tween->Kill(false);
}
