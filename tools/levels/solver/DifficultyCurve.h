#pragma once
// DifficultyCurve: how hard a level may be for a person at its place in the run, and the balls
// that make it so.
//
// A person is not the solver: each try at a level's hardest shot lands somewhere on the grid of
// shots a finger can hold around the winning one (Certification.h), so it wins with the chance
// the level's forgiveness f measures, and each spare ball is one more try:
//
//     chance = 1 - (1 - f)^(spare + 1)
//
// Along the run the chance a level must give falls evenly from kFirstFloor at the first big level
// to kLastFloor at the last, the challenges at kLastFloor; a level gets the fewest spare balls
// (from kMinSpare to kMaxSpare) that reach its floor. With at most kMaxSpare spare balls even the
// last floor asks for a sixth of the grid to win: never one exact shot.

#include "tools/levels/solver/LevelSolver.h"

#include <filesystem>

namespace solver {

constexpr double kFirstFloor = 0.9;
constexpr double kLastFloor = 0.5;
constexpr int kLastBigLevel = 19;  // BigLvID of the last normal big level
constexpr int kMinSpare = 1;
constexpr int kMaxSpare = 3;

// The chance that a person wins a level of forgiveness `f` (0..1) with `spare` balls beyond the
// ones the win needs.
double WinChance(double f, int spare);

// The least chance `level` may give at its place in the run.
double ChanceFloor(const LevelRef& level);

// The fewest spare balls from kMinSpare to kMaxSpare whose chance reaches `floor`; kMaxSpare when
// none does (the level is then below its floor: it must be made more forgiving or come later).
int SpareBallsFor(double f, double floor);

// The level, with forgiveness `f` and `spare` balls, meets its place on the curve.
bool MeetsFloor(const LevelRef& level, double f, int spare);

// Whether the level prefab is a diamond level (its LevelDataMono's levelDifficulty 0: one ball,
// and it cannot be lost), which the curve leaves alone. Fails naming the file and the reason.
engine::Result<bool> IsDiamondLevel(const std::filesystem::path& prefab);

}  // namespace solver
