#pragma once
// CollisionKillTween: when the ball or a target strikes this piece, every TweenAnimation on the
// listed objects stops where it is (without completing).

#include "engine/scene/Component.h"
#include "engine/scene/ObjectRef.h"

#include <vector>

class CollisionKillTween : public engine::Component {
public:
    using engine::Component::Component;

    std::vector<engine::ObjectRef<engine::SceneObject>> NeedToKillTweenObjs;

    void OnCollisionEnter(const engine::Collision& collision) override;
};
