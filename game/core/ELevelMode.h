#pragma once
// Normal mode runs through the big levels of the tables; challenge mode through single
// challenge levels entered from a reward window.
enum class ELevelMode { Normal = 0, Challenge = 1 };

inline const char* ToString(ELevelMode m) { return m == ELevelMode::Challenge ? "Challenge" : "Normal"; }
