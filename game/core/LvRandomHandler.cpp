/*
 * Loads the state of the random level rotation: the level groups from a JSON asset and the
 * served-level lists from the store. MonoSingleton's Awake runs Init once the component has
 * registered itself; Init fills the groups through LoadGroups, LevelConfig::FromJson and
 * ReadGroup, then the lists through ReadList and ParseList. Parsing reports errors as Result
 * values carrying the place, and only LoadGroups and ReadList log them and carry on with empty
 * data. Nothing here writes to the store.
 */
#include "game/core/LvRandomHandler.h"

#include "engine/Engine.h"

#include <fmt/format.h>

#include <charconv>
#include <utility>

namespace {

// Reads one group, or fails at the first bad entry without returning the entries before it.
// `where` grows with each step down, so an error ends in a place such as "/LevelGroup1/2/ID".
engine::Result<std::vector<LevelID>> ReadGroup(const nlohmann::json& group, const std::string& where) {
    using R = engine::Result<std::vector<LevelID>>;
    if (!group.is_array()) return R::Fail(fmt::format("{}: expected an array of levels", where));
    std::vector<LevelID> ids;
    ids.reserve(group.size());
    for (std::size_t i = 0; i < group.size(); ++i) {
        const auto& entry = group[i];
        const std::string at = fmt::format("{}/{}", where, i);
        if (!entry.is_object()) return R::Fail(fmt::format("{}: expected an object {{\"ID\": [big level, sub level]}}", at));
        // Unknown fields are checked before the missing one, so {"Id": [0, 1]} is reported as the
        // unknown field "Id", not as a missing "ID".
        for (const auto& [key, value] : entry.items())
            if (key != "ID") return R::Fail(fmt::format("{}/{}: unknown field", at, key));
        const auto id = entry.find("ID");
        if (id == entry.end()) return R::Fail(fmt::format("{}: the field \"ID\" is missing", at));
        // The order matters: the size must be known to be 2 before the elements are indexed. A
        // number written as 1.0 is a float to the JSON library and is refused.
        if (!id->is_array() || id->size() != 2 || !(*id)[0].is_number_integer() || !(*id)[1].is_number_integer())
            return R::Fail(fmt::format("{}/ID: expected two integers [big level, sub level]", at));
        // Read as 64-bit so that the range check sees the real number: 4294967297 is refused here,
        // whereas narrowed to int first it would pass as 1.
        const auto f = (*id)[0].get<long long>();
        const auto s = (*id)[1].get<long long>();
        if (f < 0 || f > LevelID::MaxFirID || s < 1 || s > LevelID::SmallLvCount)
            return R::Fail(fmt::format("{}/ID: [{}, {}] is not a level (big level 0 to {}, sub level 1 to {})", at, f, s,
                                       LevelID::MaxFirID, LevelID::SmallLvCount));
        ids.emplace_back(static_cast<int>(f), static_cast<int>(s));
    }
    return ids;
}

}  // namespace

// All or nothing: one bad entry or unknown group name fails the whole asset, while an absent group
// just stays empty.
engine::Result<LevelConfig> LevelConfig::FromJson(const nlohmann::json& json, std::string_view source) {
    using R = engine::Result<LevelConfig>;
    if (!json.is_object()) return R::Fail(fmt::format("{}: expected an object of level groups", source));
    LevelConfig config;
    // The pointers lead into the local `config`, so filling a target fills the result directly.
    const std::pair<const char*, std::vector<LevelID>*> groups[] = {
        {"LevelGroup1", &config.LevelGroup1},
        {"LevelGroup2", &config.LevelGroup2},
        {"LevelGroup3", &config.LevelGroup3},
        {"LevelGroup4", &config.LevelGroup4},
        {"LevelGroup_Bonus", &config.LevelGroup_Bonus},
    };
    for (const auto& [key, value] : json.items()) {
        std::vector<LevelID>* target = nullptr;
        for (const auto& [name, list] : groups)
            if (key == name) target = list;
        if (!target) return R::Fail(fmt::format("{}: /{}: unknown field", source, key));
        auto ids = ReadGroup(value, fmt::format("{}: /{}", source, key));
        if (!ids) return R::Fail(ids.Error());
        *target = std::move(ids.Value());
    }
    return config;
}

// An index of GroupCount or more throws std::out_of_range from at().
std::string LvRandomHandler::PickedListKey(std::size_t group) {
    return fmt::format(fmt::runtime(Const::Keys::PickedLvList), GroupNames.at(group));
}

engine::Result<std::vector<int>> LvRandomHandler::ParseList(std::string_view text) {
    using R = engine::Result<std::vector<int>>;
    std::vector<int> values;
    std::size_t start = 0;
    // With <=, the empty piece after a final comma is also visited and then skipped. "3,7,12," has
    // length 7: the last pass starts at 7, finds nothing, and sets start to 8, which ends the
    // loop. Empty text gives an empty list.
    while (start <= text.size()) {
        std::size_t end = text.find(',', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view piece = text.substr(start, end - start);
        while (!piece.empty() && (piece.front() == ' ' || piece.front() == '\t')) piece.remove_prefix(1);
        while (!piece.empty() && (piece.back() == ' ' || piece.back() == '\t')) piece.remove_suffix(1);
        if (!piece.empty()) {
            int v = 0;
            const auto [stop, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), v);
            if (ec == std::errc::result_out_of_range)
                return R::Fail(fmt::format("\"{}\" does not fit in a 32-bit integer", piece));
            // from_chars stops at the first character it cannot use, so "12x" parses as 12 with
            // `stop` short of the end; comparing `stop` refuses it.
            if (ec != std::errc() || stop != piece.data() + piece.size())
                return R::Fail(fmt::format("\"{}\" is not a decimal integer", piece));
            values.push_back(v);
        }
        start = end + 1;
    }
    return values;
}

std::vector<int> LvRandomHandler::ReadList(std::string_view key) const {
    engine::Engine& e = GetEngine();
    const std::string text = e.GetStore().GetString(key);
    auto list = ParseList(text);
    if (!list) {
        e.GetLog().Error("LvRandomHandler: the stored \"{}\" is not a list of integers ({}); read as empty", key,
                         list.Error());
        return {};
    }
    return std::move(list.Value());
}

// Each early return comes before the first assignment, so a failure leaves allLvs untouched.
void LvRandomHandler::LoadGroups() {
    engine::Engine& e = GetEngine();
    auto& resources = e.GetResources();
    const auto file = resources.Locate(LevelConfigPath, {".json"});
    if (!file) {
        e.GetLog().Error("LvRandomHandler: the resource {} is missing; the level groups stay empty", LevelConfigPath);
        return;
    }
    auto json = resources.LoadJson(LevelConfigPath);
    if (!json) return;  // the resources have logged the file, the place and the reason
    auto config = LevelConfig::FromJson(*json, file->string());
    if (!config) {
        e.GetLog().Error("LvRandomHandler: {}; the level groups stay empty", config.Error());
        return;
    }
    // The bonus group goes first, to match the indices of GroupNames and pickedLvs.
    allLvs[0] = std::move(config.Value().LevelGroup_Bonus);
    allLvs[1] = std::move(config.Value().LevelGroup1);
    allLvs[2] = std::move(config.Value().LevelGroup2);
    allLvs[3] = std::move(config.Value().LevelGroup3);
    allLvs[4] = std::move(config.Value().LevelGroup4);
    // The asset itself is released here: only the copied groups are kept.
}

void LvRandomHandler::Init() {
    LoadGroups();
    latestLvs = ReadList(Const::Keys::LvListLatest);
    // With 130 stored entries the first 30 are dropped. Only the copy in memory is trimmed.
    if (latestLvs.size() > MaxLatestLvs)  // keep the most recent ones, at the end
        latestLvs.erase(latestLvs.begin(), latestLvs.end() - static_cast<std::ptrdiff_t>(MaxLatestLvs));
    // Each group has its own key, so an unreadable list empties that group alone.
    for (std::size_t g = 0; g < GroupCount; ++g) {
        pickedLvs[g] = ReadList(PickedListKey(g));
        remainLvs[g].clear();
    }
    _lastLvSourceID = GetEngine().GetStore().GetInt(key_lastLvSourceID, 0);
}
