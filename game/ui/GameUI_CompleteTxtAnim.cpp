/*
 * Scales an object up from nothing, holds it and shrinks it again; one handle carries both tweens
 * in turn, so killing it stops whichever phase is running.
 */
#include "game/ui/GameUI_CompleteTxtAnim.h"

#include "engine/Engine.h"

void GameUI_CompleteTxtAnim::OnEnable() {
    if (!graphic) graphic = &GetObject();
    engine::SceneObject* g = graphic.Get();
    if (!g) return;
    engine::Tweens& tweens = GetEngine().GetTweens();
    tweener.Kill();
    g->GetTransform().SetLocalScale(engine::Vector3(0));
    // The callback captures a reference it can test, because the component or its target may be
    // gone when the pop-in ends.
    engine::ObjectRef<GameUI_CompleteTxtAnim> self(this);
    tweener = tweens.ScaleTo(*g, 1.0f, kPopIn).SetEase(engine::Ease::OutBack).OnComplete([self] {
        GameUI_CompleteTxtAnim* me = self.Get();
        engine::SceneObject* target = me ? me->graphic.Get() : nullptr;
        if (!target) return;
        me->tweener = me->GetEngine()
                          .GetTweens()
                          .ScaleTo(*target, 0.0f, kPopOut)
                          .SetDelay(kHold)
                          .SetEase(engine::Ease::InBack);
    });
}

void GameUI_CompleteTxtAnim::OnDisable() { tweener.Kill(); }
