#pragma once
// The state of the level in play. Pause is part of the set but never entered.
enum class ELevelState { None = 0, Playing = 1, Fail = 2, Succeed = 3, Pause = 4 };

inline const char* ToString(ELevelState s) {
    switch (s) {
        case ELevelState::None: return "None";
        case ELevelState::Playing: return "Playing";
        case ELevelState::Fail: return "Fail";
        case ELevelState::Succeed: return "Succeed";
        case ELevelState::Pause: return "Pause";
    }
    return "?";
}
