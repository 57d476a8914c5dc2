#pragma once
// LvRandomHandler: the random level rotation. Normal mode does not use it: its levels come in
// table order and wrap (LevelIDHandler_Normal). This component only holds what the rotation
// would work from, read once when it is created; nothing in the level flow consults it, so it
// changes no stored value and no level choice.
//
// On creation it reads the level groups from the resource "LevelConfig", the picked list of
// each group ("key_PickedLvList_Dif_Bonus", "key_PickedLvList_Dif_1" ... "_Dif_4"), the most
// recently served levels ("key_LvList_latest") and the last served source id
// ("key_lastLvSourceID"). The lists are stored as comma-separated integers ("3,7,12,").
//
// "LevelConfig" (JSON), every group optional, each entry a level's id:
//   {"LevelGroup1": [{"ID": [0, 1]}, {"ID": [0, 2]}], "LevelGroup_Bonus": [{"ID": [3, 5]}]}
// A missing or malformed resource, or a stored list that is not a list of integers, is logged
// with its place and read as empty; the stored value itself is left as it was.

#include "engine/core/Result.h"
#include "game/core/Const.h"
#include "game/core/LevelID.h"
#include "game/core/MonoSingleton.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The data asset "LevelConfig": five groups of levels by difficulty, each created empty.
struct LevelConfig {
    std::vector<LevelID> LevelGroup1;
    std::vector<LevelID> LevelGroup2;
    std::vector<LevelID> LevelGroup3;
    std::vector<LevelID> LevelGroup4;
    std::vector<LevelID> LevelGroup_Bonus;

    // `source` names the asset in error lines.
    static engine::Result<LevelConfig> FromJson(const nlohmann::json& json, std::string_view source);
};

class LvRandomHandler : public MonoSingleton<LvRandomHandler> {
public:
    using MonoSingleton::MonoSingleton;

    static constexpr std::size_t GroupCount = 5;
    // Group names by index, as the difficulty values name them: 0 the bonus group, 1..4 groups 1..4.
    static constexpr std::array<std::string_view, GroupCount> GroupNames{"Dif_Bonus", "Dif_1", "Dif_2", "Dif_3", "Dif_4"};
    static constexpr std::string_view LevelConfigPath = "LevelConfig";
    static constexpr std::size_t MaxLatestLvs = 100;

    // Set in the editor.
    bool NoRandom = false;       // a plain sequential mapping instead of the random groups
    int AddLvForNoRandom = 0;    // offset of that mapping

    std::array<std::vector<LevelID>, GroupCount> allLvs;  // 0: LevelGroup_Bonus, 1..4: LevelGroup1..4
    std::array<std::vector<int>, GroupCount> remainLvs;   // not yet served; created empty
    std::array<std::vector<int>, GroupCount> pickedLvs;   // served in the current cycle
    std::vector<int> latestLvs;                           // most recently served, at most MaxLatestLvs
    const std::string_view key_lastLvSourceID = Const::Keys::LastLvSourceID;

    // The stored last served source id (0 when none).
    int LastLvSourceID() const { return _lastLvSourceID; }
    bool IsFirstLoadLv() const { return _isFirstLoadLv; }

    // "key_PickedLvList_Dif_2" for group 2.
    static std::string PickedListKey(std::size_t group);
    // "3,7,12," (a trailing comma, blanks and empty pieces are allowed) to its integers.
    static engine::Result<std::vector<int>> ParseList(std::string_view text);

    void Init() override;

private:
    void LoadGroups();
    std::vector<int> ReadList(std::string_view key) const;

    bool _isFirstLoadLv = true;
    int _lastLvSourceID = 0;
};
