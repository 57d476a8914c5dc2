#pragma once
// HintManager: the entry point for transient hint lines ("钻石不足"). The hint screen sets
// OnAddHint when it is first opened; until then hints are dropped. One per engine.

#include "game/core/Singleton.h"

#include <functional>
#include <string>

class HintManager : public Singleton<HintManager> {
public:
    std::function<void(const std::string&)> OnAddHint;

    // Hands `str` to OnAddHint when it is set; otherwise the hint is dropped.
    static void AddHint(const std::string& str);
};
