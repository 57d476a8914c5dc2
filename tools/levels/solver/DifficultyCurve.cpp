/*
 * Maps a level's forgiveness and its place in the game to a number of spare balls. ChanceFloor
 * sets the chance a level must offer, SpareBallsFor looks for the fewest spares whose WinChance
 * reaches it, and MeetsFloor tells whether a given number is enough. IsDiamondLevel stands apart
 * and reads the prefab's JSON.
 */
#include "tools/levels/solver/DifficultyCurve.h"

#include "engine/core/InputFile.h"
#include "engine/core/Json.h"

#include <algorithm>
#include <cmath>

namespace solver {

double WinChance(double f, int spare) {
    // Each spare is one more try: f = 0.4 with 2 spares gives 1 - 0.6^3 = 0.784. The clamp makes
    // an unmeasured -1 count as 0.
    const double miss = 1 - std::clamp(f, 0.0, 1.0);
    return 1 - std::pow(miss, std::max(0, spare) + 1);
}

double ChanceFloor(const LevelRef& level) {
    if (level.challenge) return kLastFloor;
    const double place = std::clamp(static_cast<double>(level.big) / kLastBigLevel, 0.0, 1.0);
    return kFirstFloor + (kLastFloor - kFirstFloor) * place;
}

int SpareBallsFor(double f, double floor) {
    for (int spare = kMinSpare; spare < kMaxSpare; ++spare)
        if (WinChance(f, spare) >= floor) return spare;
    // Returned without a test, so the floor may still be out of reach; MeetsFloor has to be asked.
    return kMaxSpare;
}

bool MeetsFloor(const LevelRef& level, double f, int spare) {
    // A hair of slack: the floor is a figure of the run, the chance a product of measured shares.
    return WinChance(f, spare) >= ChanceFloor(level) - 1e-9;
}

engine::Result<bool> IsDiamondLevel(const std::filesystem::path& prefab) {
    auto text = engine::ReadInputFile(prefab);
    if (!text) return engine::Result<bool>::Fail(text.Error());
    auto json = engine::ParseJson(text.Value(), prefab.string());
    if (!json) return engine::Result<bool>::Fail(json.Error());
    if (!json.Value().is_object()) return engine::Result<bool>::Fail(prefab.string() + ": the top level is not an object");
    // The first LevelDataMono decides; later ones are not looked at.
    const auto components = json.Value().find("components");
    if (components != json.Value().end() && components->is_array())
        for (const auto& c : *components)
            if (c.is_object() && c.contains("type") && c["type"] == "LevelDataMono") {
                const auto d = c.find("levelDifficulty");
                if (d == c.end()) return false;  // the default difficulty
                if (!d->is_number_integer())
                    return engine::Result<bool>::Fail(prefab.string() + ": \"levelDifficulty\" is not a whole number");
                return d->get<int>() == 0;
            }
    return engine::Result<bool>::Fail(prefab.string() + ": the level root has no LevelDataMono");
}

}  // namespace solver
