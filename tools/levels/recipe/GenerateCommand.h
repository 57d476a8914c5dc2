#pragma once
// slingfall-levels generate [DIR_OR_FILE] [OUT_DIR]: level recipes (*.level, default data/levels)
// into level prefabs OUT_DIR/<name>.json (default assets/Prefabs/Level). Nothing is written
// unless every recipe is sound; a file is rewritten only when its bytes change.

#include <filesystem>
#include <string>
#include <vector>

namespace recipe {

struct GeneratedLevel {
    std::string name;  // the level's resource name, the output file's stem
    std::string text;  // the prefab as written
};

struct GenerateAllResult {
    std::vector<GeneratedLevel> levels;  // in file name order
    std::vector<std::string> errors;     // "file:line: reason" of every recipe
    bool Ok() const { return errors.empty(); }
};

// Every *.level file of a folder (or the one file named); figures are placed from the model
// parts/Figure.json next to the recipes.
GenerateAllResult GenerateRecipes(const std::filesystem::path& dirOrFile);

}  // namespace recipe

int RunGenerate(const std::vector<std::string>& args);
