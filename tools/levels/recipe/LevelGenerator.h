#pragma once
// Recipe -> level prefab: the JSON tree the game instantiates from "Prefabs/Level/<name>", with
// its `LevelDataMono`, "OriginalPosition", "D_Path" diamond paths, "KeyPos" and every piece.
// The output is a pure function of the recipe (and the figure model): same recipe, same bytes.

#include "tools/levels/recipe/Recipe.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace recipe {

struct GenerateResult {
    nlohmann::json level;
    std::vector<std::string> errors;  // "file:line: reason"; empty when the level was built
    bool Ok() const { return errors.empty(); }
};

// `figureModel` is the figure node every `figure` is placed from (data/levels/parts/Figure.json);
// null when none was loaded, which makes a `figure` line an error.
GenerateResult GenerateLevel(const Recipe& recipe, const nlohmann::json* figureModel);

// The prefab text as committed: one-space indent, "type"/"name"/transform keys first, then the
// other fields in name order, "components" and "children" last; floats in 7 significant digits.
std::string WritePrefab(const nlohmann::json& node);

}  // namespace recipe
