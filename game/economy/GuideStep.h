#pragma once
// GuideStep: one step of the tutorial, authored in the HUD layout. It is entered by one trigger
// when the step counter stands at its condition (and, for a level start, from a given level
// on), and left by another. While it runs the mask darkens the screen but for `MaskPos`, and
// its own hint `StepObj` (a pointing hand and a line of text) is shown.

#include "engine/scene/ObjectRef.h"
#include "engine/scene/SceneObject.h"
#include "game/economy/EGuideTrigger.h"
#include "game/economy/GuideStepCondition.h"

class GuideStep {
public:
    // The first step's ID is where a fresh player's step counter starts.
    int ID = 0;
    EGuideTrigger EnterTrigger = EGuideTrigger::LevelStart;
    // For LevelStart steps: the least running level number (GetTotalCount) it starts at.
    int TriggerLevelCount = 0;
    EGuideTrigger ExitTrigger = EGuideTrigger::ClickMask;
    GuideStepCondition Condition;
    // The one HUD element left uncovered, and the step's hint.
    engine::ObjectRef<engine::SceneObject> MaskPos;
    engine::ObjectRef<engine::SceneObject> StepObj;
    bool Guiding = false;

    // `trigger` is this step's enter trigger, the counter stands at its condition and, for a
    // level start, the current level is far enough on.
    bool JudgeEnter(EGuideTrigger trigger, int curStep) const;
    bool JudgeExit(EGuideTrigger trigger) const { return trigger == ExitTrigger; }
    void Enter();
    void Exit();
};
