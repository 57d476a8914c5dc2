#pragma once
// GuideStepCondition: the step counter value at which a tutorial step may start.

struct GuideStepCondition {
    int StepID = 0;
};
