#pragma once
// BoxAwardData: one award of the chest screen, a number of diamonds or a skin.

#include "game/economy/EBoxAwardType.h"

class SkinDataBase;

struct BoxAwardData {
    EBoxAwardType BoxAwardType = EBoxAwardType::Diamond;
    int Num = 0;                              // diamonds of a diamond award
    const SkinDataBase* SkinData = nullptr;   // the skin of a skin award (a table record)
};
