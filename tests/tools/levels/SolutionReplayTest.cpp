// Every shipped level has a stored solution, and replaying it in the real scene — the same shots
// through the same drag, each taken when the ball is ready — still wins within the level's balls.
// A level that stops being winnable (a changed level, table or game rule) fails here by name;
// `slingfall-levels certify` finds new shots.

#include "tools/levels/solver/LevelSolver.h"
#include "tools/levels/solver/Solution.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

fs::path Assets() { return fs::path(SLINGFALL_SOURCE_DIR) / "assets"; }
fs::path LevelDir() { return Assets() / "Prefabs" / "Level"; }

class SolutionReplayTest : public ::testing::TestWithParam<std::string> {};

TEST_P(SolutionReplayTest, StoredShotsStillWinTheLevelWithinItsBalls) {
    const std::string level = GetParam();
    const fs::path file = solver::SolutionPath(LevelDir(), level);
    ASSERT_TRUE(fs::exists(file)) << level << " has no solution file; run slingfall-levels certify --level " << level;
    auto solution = solver::ReadSolution(file);
    ASSERT_TRUE(solution) << solution.Error();
    const solver::Solution& s = solution.Value();
    EXPECT_EQ(s.level, level) << file;
    ASSERT_TRUE(s.win) << level << ": certify found no win (the stored shots are its best try)";

    solver::SolverOptions o;
    o.assetRoot = Assets();
    const solver::LevelSolver player(o);
    auto ref = solver::LevelRef::FromName(level);
    ASSERT_TRUE(ref) << ref.Error();
    auto played = player.Play(ref.Value(), s.shots);
    ASSERT_TRUE(played) << level << ": " << played.Error();
    const solver::PlayResult& r = played.Value();
    EXPECT_TRUE(r.won) << level << " is no longer won by its stored shots: " << r.hits << " of " << r.targets
                       << " targets hit with " << r.ballsUsed << " of " << r.ballsGiven << " balls" << (r.problem.empty() ? "" : "; ") << r.problem;
    EXPECT_EQ(r.ballsGiven, s.balls) << level << ": the level's ball count changed";
    EXPECT_LE(r.ballsUsed, r.ballsGiven) << level;
    EXPECT_EQ(r.ballsUsed, s.ballsUsed) << level;
}

std::string LevelName(const ::testing::TestParamInfo<std::string>& p) { return p.param; }

INSTANTIATE_TEST_SUITE_P(ShippedLevels, SolutionReplayTest, ::testing::ValuesIn(solver::ListLevels(LevelDir())), LevelName);

TEST(SolutionReplayLevelsTest, TheShippedLevelsAreFound) {
    // An empty list would make the replay above pass without replaying anything.
    const auto levels = solver::ListLevels(LevelDir());
    ASSERT_FALSE(levels.empty());
    EXPECT_EQ(levels.front(), "Level_0_1");
}

}  // namespace
