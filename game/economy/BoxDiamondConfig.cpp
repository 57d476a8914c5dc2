#include "game/economy/BoxDiamondConfig.h"

#include "engine/Engine.h"
#include "game/config/SkinDataBase.h"
#include "game/economy/SkinManager.h"

#include <cmath>

std::vector<BoxDiamondConfig::Problem> BoxDiamondConfig::Check() const {
    std::vector<Problem> problems;
    const std::pair<const char*, const std::vector<int>*> lists[] = {
        {"LV1_DiamondCount", &LV1_DiamondCount}, {"LV2_DiamondCount", &LV2_DiamondCount}, {"LV3_DiamondCount", &LV3_DiamondCount}};
    for (const auto& [name, list] : lists) {
        if (list->empty()) problems.push_back({name, "expected at least one diamond amount"});
        for (std::size_t i = 0; i < list->size(); ++i)
            if ((*list)[i] < 1)
                problems.push_back({std::string(name) + "/" + std::to_string(i), "expected a diamond amount of at least 1"});
    }
    const std::pair<const char*, float> ratios[] = {{"LV2_Ratio1", LV2_Ratio1}, {"LV2_Ratio2", LV2_Ratio2}, {"LV2_Ratio3", LV2_Ratio3}};
    bool ratiosOk = true;
    for (const auto& [name, r] : ratios)
        if (!std::isfinite(r) || r < 0 || r > 1) {
            problems.push_back({name, "expected a chance from 0 to 1"});
            ratiosOk = false;
        }
    // A little room for the decimal fractions a layout writes (0.1 + 0.2 + 0.7).
    if (ratiosOk && LV2_Ratio1 + LV2_Ratio2 + LV2_Ratio3 > 1.0f + 1e-5f)
        problems.push_back({"LV2_Ratio3", "the three chances add up to more than 1"});
    return problems;
}

int BoxDiamondConfig::PickNum(const std::vector<int>& list) {
    if (list.empty()) return 0;
    return list[static_cast<std::size_t>(GetEngine().GetRandom().Range(0, static_cast<int>(list.size())))];
}

const std::array<BoxAwardData, BoxDiamondConfig::kSlotCount>& BoxDiamondConfig::GetRandomAward(BoxAwardData& best) {
    for (BoxAwardData& a : _awardDatas) a = BoxAwardData{EBoxAwardType::Diamond, PickNum(LV1_DiamondCount), nullptr};
    // One draw decides the row of the better award (or none): each row's chance is taken off
    // the draw in turn, and the first row that brings it to 0 or below gets it. A row with no
    // chance never does (not even for a draw of exactly 0).
    const float chances[] = {LV2_Ratio1, LV2_Ratio2, LV2_Ratio3};
    float v = GetEngine().GetRandom().Value();
    for (int row = 0; row < 3; ++row) {
        v -= chances[row];
        if (chances[row] > 0 && v <= 0) {
            SetDiamondAward(row * kRowSize, LV2_DiamondCount);
            break;
        }
    }
    best = _awardDatas[static_cast<std::size_t>(SetBestAward())];
    return _awardDatas;
}

int BoxDiamondConfig::SetDiamondAward(int minIndex, const std::vector<int>& numList) {
    const int slot = minIndex + GetEngine().GetRandom().Range(0, kRowSize);
    if (slot < 0 || slot >= kSlotCount) return slot;  // no such row: nothing changes
    _awardDatas[static_cast<std::size_t>(slot)] = BoxAwardData{EBoxAwardType::Diamond, PickNum(numList), nullptr};
    return slot;
}

int BoxDiamondConfig::SetBestAward() {
    const int slot = kBestRowStart + GetEngine().GetRandom().Range(0, kRowSize);
    BoxAwardData& award = _awardDatas[static_cast<std::size_t>(slot)];
    ESkinType type = ESkinType::Ball;
    const SkinDataBase* record = nullptr;
    if (SkinManager::Instance().GetBoxSkin(type, record) && record)
        award = BoxAwardData{ToBoxAwardType(type), 0, record};
    else
        award = BoxAwardData{EBoxAwardType::Diamond, PickNum(LV3_DiamondCount), nullptr};
    return slot;
}
