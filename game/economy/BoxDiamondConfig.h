#pragma once
// BoxDiamondConfig: rolls the nine awards of one chest-screen visit. A component of the chest
// screen; its amounts and chances are set in the screen's layout (assets/UI/BoxUI.json).
//
// A roll, on the engine's random:
//   1. every slot: LV1_DiamondCount diamonds (an entry picked uniformly);
//   2. at most one better diamond award (an entry of LV2_DiamondCount) in one row of three
//      slots: row 0..2 with chance LV2_Ratio1, row 3..5 with LV2_Ratio2, row 6..8 with
//      LV2_Ratio3, none with what is left;
//   3. the best award in slot 6, 7 or 8: a still-locked chest skin, or, with every chest skin
//      won, LV3_DiamondCount diamonds. It may replace the better award of step 2.
// The screen reveals the slots in order, so the best award comes with the 7th to 9th chest.
//
// Layout values that cannot make a roll (an empty amount list, an amount below 1, a chance
// outside 0..1 or chances adding up to more than 1) are layout errors naming the field; the
// screen is then left out of the game and the keys stay in the bag.

#include "engine/scene/Component.h"
#include "game/economy/BoxAwardData.h"

#include <array>
#include <string>
#include <vector>

class BoxDiamondConfig : public engine::Component {
public:
    using engine::Component::Component;
    static constexpr int kSlotCount = 9;
    static constexpr int kRowSize = 3;
    static constexpr int kBestRowStart = 6;

    // Diamond amounts, one picked uniformly per award.
    std::vector<int> LV1_DiamondCount{10, 15, 20, 25};
    std::vector<int> LV2_DiamondCount{40, 50, 60};
    std::vector<int> LV3_DiamondCount{100, 150, 200};
    // Chances (0..1) of the one better diamond award in the first, second and third row.
    float LV2_Ratio1 = 0.3f;
    float LV2_Ratio2 = 0.3f;
    float LV2_Ratio3 = 0.2f;

    struct Problem {
        std::string field;
        std::string reason;
    };
    // What keeps these values from making a roll; empty when they can.
    std::vector<Problem> Check() const;

    // Rolls the nine awards (slot order); `best` gets a copy of the best one.
    const std::array<BoxAwardData, kSlotCount>& GetRandomAward(BoxAwardData& best);
    // A slot of minIndex..minIndex+2 becomes a diamond award from `numList`; answers the slot.
    int SetDiamondAward(int minIndex, const std::vector<int>& numList);
    // A slot of 6..8 becomes the best award (see above); answers the slot.
    int SetBestAward();

    const std::array<BoxAwardData, kSlotCount>& AwardDatas() const { return _awardDatas; }

private:
    // An entry of `list` picked uniformly; 0 for an empty list (Check reports it).
    int PickNum(const std::vector<int>& list);

    std::array<BoxAwardData, kSlotCount> _awardDatas{};
};
