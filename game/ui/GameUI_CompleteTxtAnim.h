#pragma once
// GameUI_CompleteTxtAnim: pops the level-complete banner in (0 -> 1 over 0.5 s, overshooting)
// each time it appears, holds it 1.2 s, and lets it shrink away (0.3 s). Hiding it stops the
// animation where it is.

#include "engine/scene/Component.h"
#include "engine/scene/ObjectRef.h"
#include "engine/tween/Tweens.h"

class GameUI_CompleteTxtAnim : public engine::Component {
public:
    using engine::Component::Component;

    static constexpr float kPopIn = 0.5f;    // seconds
    static constexpr float kHold = 1.2f;     // seconds before it shrinks
    static constexpr float kPopOut = 0.3f;   // seconds

    // The object that is scaled; its own object when the layout names none.
    engine::ObjectRef<engine::SceneObject> graphic;

    void OnEnable() override;
    void OnDisable() override;

private:
    engine::TweenHandle tweener;
};
