/*
 * Turns a folder of recipe texts, or a single recipe, into prefab texts held in memory, and then
 * writes them out. A recipe is read, parsed, checked by name and generated, in that order; a
 * failure at one stage records its errors and moves on to the next recipe, so one run reports the
 * problems of the whole folder. The command prints what was collected and starts writing only when
 * there were no errors at all.
 */
#include "tools/levels/recipe/GenerateCommand.h"

#include "engine/core/InputFile.h"
#include "engine/core/Json.h"
#include "engine/log/Log.h"
#include "tools/levels/recipe/LevelGenerator.h"
#include "tools/levels/recipe/Recipe.h"
#include "tools/common/WriteIfChanged.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>

namespace recipe {

namespace {

namespace fs = std::filesystem;

engine::Result<std::string> ReadText(const fs::path& file) { return engine::ReadInputFile(file); }

}  // namespace

GenerateAllResult GenerateRecipes(const fs::path& dirOrFile) {
    GenerateAllResult out;
    std::error_code ec;
    std::vector<fs::path> files;
    fs::path folder = dirOrFile;
    if (fs::is_directory(dirOrFile, ec)) {
        // Does not go down into subfolders, so a recipe must lie directly in this folder.
        for (const auto& entry : fs::directory_iterator(dirOrFile, ec))
            if (entry.is_regular_file() && entry.path().extension() == ".level") files.push_back(entry.path());
        if (ec) out.errors.push_back(fmt::format("{}: cannot be listed: {}", dirOrFile.string(), ec.message()));
        // A directory is listed in no defined order; sorting gives the same order of levels and
        // messages on every run.
        std::sort(files.begin(), files.end());
        if (files.empty() && out.errors.empty()) out.errors.push_back(fmt::format("{}: no *.level recipes", dirOrFile.string()));
    } else if (fs::is_regular_file(dirOrFile, ec)) {
        files.push_back(dirOrFile);
        // For a bare file name the parent is empty, and the model is then looked up as
        // parts/Figure.json from the working directory.
        folder = dirOrFile.parent_path();
    } else {
        out.errors.push_back(fmt::format("{}: no such recipe file or folder", dirOrFile.string()));
    }

    // Stays empty when the model file is absent. That is no error here: only a recipe with a
    // 'figure' piece fails then, in the generator.
    std::optional<nlohmann::json> figure;
    const fs::path figureFile = folder / "parts" / "Figure.json";
    if (fs::exists(figureFile, ec)) {
        const auto text = ReadText(figureFile);
        auto parsed = text ? engine::ParseJson(text.Value(), figureFile.string())
                           : engine::Result<nlohmann::json>::Fail(text.Error());
        if (parsed) figure = std::move(parsed.Value());
        else out.errors.push_back(parsed.Error());
    }

    std::map<std::string, std::string> seen;  // level name -> recipe file
    for (const fs::path& file : files) {
        const auto text = ReadText(file);
        if (!text) {
            out.errors.push_back(text.Error());
            continue;
        }
        ParseResult parsed = ParseRecipe(text.Value(), file.string());
        if (!parsed.Ok()) {
            out.errors.insert(out.errors.end(), parsed.errors.begin(), parsed.errors.end());
            continue;
        }
        const Recipe& r = parsed.recipe;
        // The output file is named after the level, so a recipe Foo.level must hold the level Foo.
        if (r.name != file.stem().string()) {
            out.errors.push_back(fmt::format("{}:{}: level: name '{}' differs from the file name '{}'", file.string(), r.line, r.name,
                                             file.filename().string()));
            continue;
        }
        if (auto [it, fresh] = seen.emplace(r.name, file.string()); !fresh) {
            out.errors.push_back(fmt::format("{}:{}: level: '{}' is made by {} already", file.string(), r.line, r.name, it->second));
            continue;
        }
        // The generator borrows the model for the length of the call; null tells it that there is
        // none.
        GenerateResult level = GenerateLevel(r, figure ? &*figure : nullptr);
        if (!level.Ok()) {
            out.errors.insert(out.errors.end(), level.errors.begin(), level.errors.end());
            continue;
        }
        out.levels.push_back({r.name, WritePrefab(level.level)});
    }
    return out;
}

}  // namespace recipe

int RunGenerate(const std::vector<std::string>& args) {
    namespace fs = std::filesystem;
    if (args.size() > 2) {
        std::fputs("usage: slingfall-levels generate [DIR_OR_FILE] [OUT_DIR]\n", stderr);
        return 2;
    }
    const fs::path input = args.size() > 0 ? fs::path(args[0]) : fs::path("data/levels");
    const fs::path outDir = args.size() > 1 ? fs::path(args[1]) : fs::path("assets/Prefabs/Level");
    recipe::GenerateAllResult result = recipe::GenerateRecipes(input);
    // Messages can quote text taken from the recipes, so control characters are escaped before
    // they reach the terminal.
    for (const std::string& e : result.errors) fmt::print(stderr, "{}\n", engine::EscapeControls(e));
    if (!result.Ok()) {
        fmt::print(stderr, "slingfall-levels generate: {} error(s); nothing written\n", result.errors.size());
        return 1;
    }
    std::error_code ec;
    fs::create_directories(outDir, ec);
    for (const recipe::GeneratedLevel& level : result.levels) {
        const fs::path file = outDir / (level.name + ".json");
        // A failed write ends the run at once; the levels written before it stay as they are.
        const auto r = tools::WriteIfChanged(file, level.text);
        if (!r) {
            fmt::print(stderr, "{}\n", engine::EscapeControls(r.Error()));
            return 1;
        }
        fmt::print("{} {}\n", r.Value() == tools::WriteOutcome::Written ? "wrote" : "unchanged", file.string());
    }
    return 0;
}
