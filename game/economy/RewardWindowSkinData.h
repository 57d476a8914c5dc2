#pragma once
// RewardWindowSkinData: one skin a reward window may offer. Every entry weighs the same in a
// weighted pick.

#include "game/platform/ESkinType.h"

class SkinDataBase;

struct RewardWindowSkinData {
    ESkinType skinType = ESkinType::Ball;
    const SkinDataBase* skinData = nullptr;

    int Weight() const { return 1; }
    void SetWeight(int) {}
};
