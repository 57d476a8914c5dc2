/*
 * Matches a trigger and the step counter against one step's authored condition, then shows or
 * hides that step's mask and hint, passing over a missing manager or hint object.
 */
#include "game/economy/GuideStep.h"

#include "game/core/LevelManager.h"
#include "game/economy/GuideManager.h"

bool GuideStep::JudgeEnter(EGuideTrigger trigger, int curStep) const {
    if (trigger != EnterTrigger || curStep != Condition.StepID) return false;
    if (trigger != EGuideTrigger::LevelStart) return true;
    const LevelManager* lm = LevelManager::HasInstance() ? LevelManager::Instance() : nullptr;
    // The level number is a minimum: with TriggerLevelCount 3, level 2 is refused, while 3 and 5
    // both pass.
    return lm && lm->IsInitialized() && lm->CurLevel().GetTotalCount() >= TriggerLevelCount;
}

void GuideStep::Enter() {
    Guiding = true;
    if (GuideManager* g = GuideManager::Instance()) g->ShowMask(MaskPos.Get());
    if (engine::SceneObject* o = StepObj.Get()) o->SetActive(true);
}

void GuideStep::Exit() {
    if (engine::SceneObject* o = StepObj.Get()) o->SetActive(false);
    if (GuideManager* g = GuideManager::Instance()) g->HideMask();
    Guiding = false;
}
