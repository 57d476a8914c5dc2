// The difficulty curve: a person's chance to win from a level's forgiveness and spare balls, the
// floor of each place in the run and the balls that reach it; then every shipped level against
// its floor, with its forgiveness measured again from its stored shots so a stale figure fails too.

#include "tests/support/EngineFixture.h"
#include "tools/levels/solver/BallsCommand.h"
#include "tools/levels/solver/Certification.h"
#include "tools/levels/solver/DifficultyCurve.h"
#include "tools/levels/solver/LevelSolver.h"
#include "tools/levels/solver/Solution.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

solver::LevelRef Ref(const std::string& name) { return solver::LevelRef::FromName(name).Value(); }

TEST(DifficultyCurveTest, ChanceFloorAndSpareBalls) {
    // A wide win is certain; each spare ball is one more try at the hardest shot.
    EXPECT_DOUBLE_EQ(solver::WinChance(1.0, 0), 1.0);
    EXPECT_DOUBLE_EQ(solver::WinChance(0.5, 0), 0.5);
    EXPECT_DOUBLE_EQ(solver::WinChance(0.5, 2), 0.875);
    EXPECT_DOUBLE_EQ(solver::WinChance(0.0, 3), 0.0);
    // The floor falls evenly along the run; the challenges stand at its end.
    EXPECT_DOUBLE_EQ(solver::ChanceFloor(Ref("Level_0_1")), solver::kFirstFloor);
    EXPECT_DOUBLE_EQ(solver::ChanceFloor(Ref("Level_19_4")), solver::kLastFloor);
    EXPECT_LT(solver::ChanceFloor(Ref("Level_10_1")), solver::ChanceFloor(Ref("Level_9_4")));
    EXPECT_DOUBLE_EQ(solver::ChanceFloor(Ref("ChaLv_3")), solver::kLastFloor);
    struct Case {
        double f, floor;
        int spare;
    };
    const Case cases[] = {
        {1.0, 0.9, solver::kMinSpare},  // always a spare ball, even for a certain win
        {0.6, 0.9, 2},                  // 0.84 with one spare, 0.936 with two
        {0.45, 0.9, 3},
        {0.2, 0.9, solver::kMaxSpare},  // out of reach: the most the curve gives
    };
    for (const Case& c : cases) EXPECT_EQ(solver::SpareBallsFor(c.f, c.floor), c.spare) << c.f << " at " << c.floor;
    EXPECT_TRUE(solver::MeetsFloor(Ref("Level_0_2"), 0.6, 2));
    EXPECT_FALSE(solver::MeetsFloor(Ref("Level_0_2"), 0.6, 1));
    EXPECT_TRUE(solver::MeetsFloor(Ref("Level_19_2"), 0.2, 3));  // late levels may demand more
    EXPECT_FALSE(solver::MeetsFloor(Ref("Level_19_2"), 0.12, 3));  // but never one exact shot
}

fs::path Assets() { return fs::path(SLINGFALL_SOURCE_DIR) / "assets"; }

std::string ReadText(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The balls command on a big level of five: the curve's counts go into that level's row and no
// other byte changes; a level below its floor is named (and still gets the most the curve gives);
// a level without a measure, or a table row it cannot read, writes nothing.
TEST(BallsCommandTest, WritesTheCurvesCountsAndWritesNothingItCannotStandBy) {
    testing_support::TempDir dir;
    const fs::path levels = dir.Path() / "Prefabs" / "Level";
    fs::create_directories(levels);
    struct Level {
        const char* name;
        int used;
        double f;  // < 0: not measured
    };
    // 1.0 -> one spare; 0.6 -> two; 0.45 -> three; 0.2 -> three and still below 0.9; the diamond
    // level keeps its one ball.
    const Level shipped[] = {{"Level_0_1", 1, 1.0}, {"Level_0_2", 1, 0.6}, {"Level_0_3", 2, 0.45}, {"Level_0_4", 1, 0.2}, {"Level_0_5", 1, -1}};
    auto store = [&](const Level& l) {
        solver::Solution s{l.name, l.name == std::string("Level_0_5") ? 1 : 4, std::vector<solver::Shot>(static_cast<std::size_t>(l.used)), true, l.used};
        if (l.f >= 0) s.forgiveness = l.f, s.hardestShot = 0;
        ASSERT_TRUE(solver::WriteSolution(solver::SolutionPath(levels, l.name), s));
    };
    for (const Level& l : shipped) {
        fs::copy_file(Assets() / "Prefabs" / "Level" / (std::string(l.name) + ".json"), levels / (std::string(l.name) + ".json"));
        store(l);
    }
    const fs::path table = dir.Path() / "BigLvIDData.csv";
    const std::string before = "ID,BigLvID,BallCountStr\n0,0,\"2,2,3,3,1\"\n1,1,\"3,3,3,3,4\"\n";
    std::ofstream(table) << before;
    auto run = [&](std::string* err) {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int rc = RunBalls({"--assets", dir.Path().string(), "--table", table.string(), "--write"});
        testing::internal::GetCapturedStdout();
        *err = testing::internal::GetCapturedStderr();
        return rc;
    };
    std::string err;
    EXPECT_EQ(run(&err), 1);
    EXPECT_NE(err.find("Level_0_4: a person wins it"), std::string::npos) << err;
    EXPECT_EQ(ReadText(table), "ID,BigLvID,BallCountStr\n0,0,\"2,3,5,4,1\"\n1,1,\"3,3,3,3,4\"\n");

    store({"Level_0_1", 1, -1});
    std::ofstream(table) << before;
    EXPECT_EQ(run(&err), 1);
    EXPECT_NE(err.find("Level_0_1: its win has no forgiveness measured"), std::string::npos) << err;
    EXPECT_EQ(ReadText(table), before);

    store({"Level_0_1", 1, 1.0});
    std::ofstream(table) << "ID,BigLvID,BallCountStr\n0,0,2 2 3 3 1\n";
    EXPECT_EQ(run(&err), 1);
    EXPECT_NE(err.find("BigLvIDData.csv:2: not a row"), std::string::npos) << err;
    EXPECT_EQ(ReadText(table), "ID,BigLvID,BallCountStr\n0,0,2 2 3 3 1\n");
}
fs::path LevelDir() { return Assets() / "Prefabs" / "Level"; }

class ShippedLevelFloorTest : public ::testing::TestWithParam<std::string> {};

TEST_P(ShippedLevelFloorTest, APersonWinsItAsOftenAsItsPlaceAsks) {
    const std::string level = GetParam();
    auto solution = solver::ReadSolution(solver::SolutionPath(LevelDir(), level));
    ASSERT_TRUE(solution) << solution.Error();
    const solver::Solution& s = solution.Value();
    ASSERT_TRUE(s.win) << level << ": no stored win";
    auto diamond = solver::IsDiamondLevel(LevelDir() / (level + ".json"));
    ASSERT_TRUE(diamond) << diamond.Error();
    if (diamond.Value()) GTEST_SKIP() << level << " is a diamond level: it cannot be lost";
    ASSERT_TRUE(s.Measured()) << level << ": no forgiveness stored; run slingfall-levels certify --forgiveness";
    const solver::LevelRef ref = Ref(level);
    const int spare = s.balls - s.ballsUsed;
    EXPECT_TRUE(solver::MeetsFloor(ref, s.forgiveness, spare))
        << level << ": forgiving " << s.forgiveness << " with " << spare << " spare balls gives a person "
        << solver::WinChance(s.forgiveness, spare) << ", below the floor " << solver::ChanceFloor(ref)
        << " of its place (slingfall-levels balls says what it needs)";

    // The stored figure is what the stored shots measure now.
    solver::SolverOptions o;
    o.assetRoot = Assets();
    o.snapshots = true;  // the grid goes on from one play of the shots before the hardest
    const solver::LevelSolver player(o);
    const double now = solver::ShotForgiveness(player, ref, s.shots, static_cast<std::size_t>(s.hardestShot), s.ballsUsed);
    EXPECT_NEAR(now, s.forgiveness, 0.005) << level << ": its stored forgiveness is stale; run slingfall-levels certify --forgiveness";
}

std::string LevelName(const ::testing::TestParamInfo<std::string>& p) { return p.param; }

INSTANTIATE_TEST_SUITE_P(ShippedLevels, ShippedLevelFloorTest, ::testing::ValuesIn(solver::ListLevels(LevelDir())), LevelName);

}  // namespace
