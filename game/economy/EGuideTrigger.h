#pragma once
// EGuideTrigger: what can start or end a tutorial step.

#include <optional>
#include <string_view>

enum class EGuideTrigger {
    LevelStart = 0,  // the level manager starts a level
    ClickMask = 1,   // the tutorial's mask was pressed (anywhere but the uncovered element)
    ClickSkill = 2,  // the HUD's skill button was pressed
    ClickLine = 3,   // the HUD's aim-line button was pressed
};

constexpr std::string_view GuideTriggerName(EGuideTrigger t) {
    switch (t) {
        case EGuideTrigger::LevelStart: return "LevelStart";
        case EGuideTrigger::ClickMask: return "ClickMask";
        case EGuideTrigger::ClickSkill: return "ClickSkill";
        case EGuideTrigger::ClickLine: return "ClickLine";
    }
    return "?";
}

// The trigger of that name (as written in layouts), or nothing.
constexpr std::optional<EGuideTrigger> GuideTriggerFromName(std::string_view name) {
    for (EGuideTrigger t : {EGuideTrigger::LevelStart, EGuideTrigger::ClickMask, EGuideTrigger::ClickSkill,
                            EGuideTrigger::ClickLine})
        if (GuideTriggerName(t) == name) return t;
    return std::nullopt;
}
