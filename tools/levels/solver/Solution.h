#pragma once
// Solution: the winning shots of one level, stored next to the level as
// assets/Prefabs/Level/<Name>.solution.json:
//
//   {"level": "Level_0_1", "balls": 2, "shots": [{"angle": 90, "strength": 4}],
//    "result": "win", "ballsUsed": 1, "forgiveness": 0.64, "hardestShot": 0}
//
// `balls` is what the level gives, `ballsUsed` how many of the shots the win took;
// `forgiveness` (0..1) and `hardestShot` (from 0) are what `certify --forgiveness` measured for
// these shots, absent until it has.

#include "engine/core/Result.h"
#include "tools/levels/solver/LevelSolver.h"

#include <filesystem>
#include <string>
#include <vector>

namespace solver {

struct Solution {
    std::string level;
    int balls = 0;
    std::vector<Shot> shots;
    bool win = false;
    int ballsUsed = 0;
    double forgiveness = -1;  // not measured
    int hardestShot = -1;

    bool Measured() const { return forgiveness >= 0; }
    std::string ToJson() const;
    // Fails naming `source`, the place and the reason.
    static engine::Result<Solution> FromJson(const std::string& text, const std::string& source);
};

// The file of `levelName` in the level folder.
std::filesystem::path SolutionPath(const std::filesystem::path& levelDir, const std::string& levelName);
engine::Result<Solution> ReadSolution(const std::filesystem::path& file);
// Writes through a temporary file and a rename, so a failed write leaves the old file whole.
engine::Status WriteSolution(const std::filesystem::path& file, const Solution& solution);

// The level names in `levelDir` ("Level_F_S" and "ChaLv_N" prefabs), normal levels first, each
// group in numeric order.
std::vector<std::string> ListLevels(const std::filesystem::path& levelDir);

}  // namespace solver
