// The solver: level names, the solution file (written, read back, every kind of bad file
// answered with its place and reason), plays that repeat exactly from the same start, the search
// winning a level and giving up on one that cannot be won, and certify's answers.

#include "tests/support/EngineFixture.h"
#include "tests/support/InChild.h"
#include "tools/levels/solver/Certification.h"
#include "tools/levels/solver/CertifyCommand.h"
#include "tools/levels/solver/LevelSolver.h"
#include "tools/levels/solver/RunInFork.h"
#include "tools/levels/solver/Solution.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sched.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <stdexcept>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

fs::path Assets() { return fs::path(SLINGFALL_SOURCE_DIR) / "assets"; }

std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Level_0_1 with a high wall across the whole field between the ball and the target.
std::string WalledOffLevel01() {
    nlohmann::json level = nlohmann::json::parse(ReadText(Assets() / "Prefabs/Level/Level_0_1.json"));
    level["children"].push_back(nlohmann::json::parse(R"({"name": "Barrier", "tag": "NormalWall", "layer": "LevelObj",
        "position": [0, 3, -2], "scale": [14, 6, 1], "components": [{"type": "BoxCollider", "Size": [1, 1, 1]}]})"));
    return level.dump();
}

// Assets whose Level_0_1 is WalledOffLevel01, and a search over a small grid (one sequence kept
// per ball, 90 degrees and 10, 20 either side) of what it is given.
class WalledOffOverlay {
public:
    WalledOffOverlay() {
        fs::create_directories(_dir.Path() / "Prefabs/Level");
        std::ofstream(_dir.Path() / "Prefabs/Level/Level_0_1.json") << WalledOffLevel01();
    }
    solver::SolverOptions SmallSearch(bool overlaid = true) const {
        solver::SolverOptions o;
        o.assetRoot = Assets();
        if (overlaid) o.assetOverlay = _dir.Path();
        o.beamWidth = 1;
        o.angleSteps = 2;
        return o;
    }

private:
    TempDir _dir;
};

TEST(LevelRefTest, NamesOfNormalAndChallengeLevels) {
    struct Case {
        const char* name;
        bool ok, challenge;
        int big, sub;
    };
    const Case cases[] = {
        {"Level_0_1", true, false, 0, 1},   {"Level_12_5", true, false, 12, 5}, {"ChaLv_1", true, true, 1, 1},
        {"ChaLv_30", true, true, 30, 1},    {"Level_0_0", false, false, 0, 0},  {"Level_0_6", false, false, 0, 0},
        {"Level_0", false, false, 0, 0},    {"Level_a_1", false, false, 0, 0},  {"ChaLv_", false, false, 0, 0},
        {"Level_0_1.solution", false, false, 0, 0}, {"", false, false, 0, 0},
        {"Level_9999999999_1", false, false, 0, 0},
    };
    for (const Case& c : cases) {
        auto r = solver::LevelRef::FromName(c.name);
        ASSERT_EQ(static_cast<bool>(r), c.ok) << c.name;
        if (!c.ok) {
            EXPECT_NE(r.Error().find(c.name), std::string::npos) << r.Error();
            continue;
        }
        EXPECT_EQ(r.Value().challenge, c.challenge) << c.name;
        EXPECT_EQ(r.Value().big, c.big) << c.name;
        EXPECT_EQ(r.Value().sub, c.sub) << c.name;
    }
}

TEST(SolutionFileTest, WrittenAndReadBackTheSame) {
    TempDir dir;
    solver::Solution s{"Level_1_3", 3, {{87.5f, 3.6f}, {120, 4}}, true, 2};
    const fs::path file = solver::SolutionPath(dir.Path(), s.level);
    ASSERT_TRUE(solver::WriteSolution(file, s));
    EXPECT_EQ(file.filename(), "Level_1_3.solution.json");
    EXPECT_FALSE(fs::exists(file.string() + ".tmp"));
    auto back = solver::ReadSolution(file);
    ASSERT_TRUE(back) << back.Error();
    EXPECT_EQ(back.Value().level, s.level);
    EXPECT_EQ(back.Value().balls, 3);
    EXPECT_EQ(back.Value().shots, s.shots);  // two decimals survive exactly
    EXPECT_TRUE(back.Value().win);
    EXPECT_EQ(back.Value().ballsUsed, 2);
    EXPECT_FALSE(back.Value().Measured());
    // With its forgiveness measured, the figure and its shot come back too.
    s.forgiveness = 0.64;
    s.hardestShot = 1;
    ASSERT_TRUE(solver::WriteSolution(file, s));
    back = solver::ReadSolution(file);
    ASSERT_TRUE(back) << back.Error();
    EXPECT_DOUBLE_EQ(back.Value().forgiveness, 0.64);
    EXPECT_EQ(back.Value().hardestShot, 1);
}

TEST(SolutionFileTest, BadFilesNameThePlaceAndTheReason) {
    struct Case {
        const char* text;
        const char* reason;
    };
    const Case cases[] = {
        {"{", "line 1"},
        {"[]", "top level is not an object"},
        {R"({"balls": 2, "shots": [], "result": "win", "ballsUsed": 0})", "\"level\""},
        {R"({"level": "L", "balls": "2", "shots": [], "result": "win", "ballsUsed": 0})", "\"balls\""},
        {R"({"level": "L", "balls": 2, "shots": {}, "result": "win", "ballsUsed": 0})", "\"shots\""},
        {R"({"level": "L", "balls": 2, "shots": [{"angle": 90}], "result": "win", "ballsUsed": 0})", "shots[0]"},
        {R"({"level": "L", "balls": 2, "shots": [{"angle": 90, "strength": 9}], "result": "win", "ballsUsed": 1})", "strength 9"},
        {R"({"level": "L", "balls": 2, "shots": [{"angle": 1e9, "strength": 1}], "result": "win", "ballsUsed": 1})", "angle"},
        {R"({"level": "L", "balls": 2, "shots": [], "result": "maybe", "ballsUsed": 0})", "\"result\""},
        {R"({"level": "L", "balls": 2, "shots": [], "result": "win", "ballsUsed": 1})", "\"ballsUsed\" 1"},
        {R"({"level": "L", "balls": 2, "shots": [{"angle": 90, "strength": 4}], "result": "win", "ballsUsed": 1, "forgiveness": 1.5, "hardestShot": 0})",
         "\"forgiveness\" must be a number from 0 to 1"},
        {R"({"level": "L", "balls": 2, "shots": [{"angle": 90, "strength": 4}], "result": "win", "ballsUsed": 1, "forgiveness": 0.5})",
         "\"hardestShot\" must be"},
        {R"({"level": "L", "balls": 2, "shots": [{"angle": 90, "strength": 4}], "result": "win", "ballsUsed": 1, "forgiveness": 0.5, "hardestShot": 1})",
         "\"hardestShot\" must be"},
    };
    for (const Case& c : cases) {
        auto r = solver::Solution::FromJson(c.text, "x.solution.json");
        ASSERT_FALSE(r) << c.text;
        EXPECT_NE(r.Error().find("x.solution.json"), std::string::npos) << r.Error();
        EXPECT_NE(r.Error().find(c.reason), std::string::npos) << r.Error();
    }
    EXPECT_FALSE(solver::ReadSolution("/nonexistent/Level_0_1.solution.json"));
}

TEST(LevelSolverTest, TheSameShotsFromTheSameStartGiveTheSamePlay) {
    solver::SolverOptions o;
    o.assetRoot = Assets();
    const solver::LevelSolver player(o);
    // Misses and glancing shots on a level of several targets: the most that can differ.
    for (const char* name : {"Level_1_3", "Level_1_2", "ChaLv_1"}) {
        const auto ref = solver::LevelRef::FromName(name).Value();
        const std::vector<solver::Shot> shots{{35, 1.2f}, {128.5f, 3.3f}};
        auto a = player.Play(ref, shots), b = player.Play(ref, shots);
        ASSERT_TRUE(a && b) << name;
        EXPECT_EQ(a.Value().won, b.Value().won) << name;
        EXPECT_EQ(a.Value().ballsUsed, b.Value().ballsUsed) << name;
        EXPECT_EQ(a.Value().hits, b.Value().hits) << name;
        EXPECT_EQ(a.Value().closeness, b.Value().closeness) << name;
        EXPECT_EQ(a.Value().simSeconds, b.Value().simSeconds) << name;
    }
}

TEST(LevelSolverTest, PlaysTheLevelItIsAskedForWithItsBalls) {
    solver::SolverOptions o;
    o.assetRoot = Assets();
    const solver::LevelSolver player(o);
    struct Case {
        const char* name;
        int balls, targets;
    };
    // Balls from Config/BigLvIDData (one on the diamond level 0-5), targets from the prefabs.
    for (const Case& c : {Case{"Level_0_1", 2, 1}, Case{"Level_0_2", 3, 2}, Case{"Level_0_5", 1, -1}, Case{"ChaLv_1", 4, 2}}) {
        auto r = player.Play(solver::LevelRef::FromName(c.name).Value(), {});
        ASSERT_TRUE(r) << c.name << ": " << r.Error();
        EXPECT_EQ(r.Value().ballsGiven, c.balls) << c.name;
        if (c.targets >= 0) {
            EXPECT_EQ(r.Value().targets, c.targets) << c.name;
        }
        EXPECT_FALSE(r.Value().won || r.Value().lost) << c.name;
    }
    auto missing = player.Play(solver::LevelRef::FromName("Level_77_1").Value(), {});
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.Error().find("BigLvID 77"), std::string::npos) << missing.Error();
}

TEST(LevelSolverTest, TheSearchGivesUpOnALevelThatCannotBeWon) {
    const WalledOffOverlay walled;
    solver::SolverOptions o = walled.SmallSearch();  // a small grid: what matters is that all of it is tried
    o.strengths = {4.0f};
    o.narrowFirst = false;  // (the narrow search before it has a test of its own)
    o.snapshots = true;  // as certify searches
    auto solved = solver::LevelSolver(o).Solve(solver::LevelRef::FromName("Level_0_1").Value());
    ASSERT_TRUE(solved) << solved.Error();
    const solver::SolveResult& s = solved.Value();
    EXPECT_FALSE(s.best.won);
    EXPECT_EQ(s.best.hits, 0);
    EXPECT_EQ(s.best.ballsGiven, 2);
    EXPECT_GT(s.candidates, 2 * 5);  // the whole grid was tried for both balls
    EXPECT_GT(s.simSeconds, 0);
}

TEST(LevelSolverTest, SearchFromSnapshotsAnswersAsFreshPlays) {
    // Every candidate from a forked copy of its prefix's moment, or from a fresh engine: the
    // same candidates in the same order with the same results, so the same answer. A walled-off
    // level goes through the grid, the refinement and both balls (the second after a prefix);
    // a winnable one ends on its first win.
    const WalledOffOverlay walled;
    for (const char* name : {"Level_0_1", "Level_0_2"}) {
        solver::SolverOptions o = walled.SmallSearch(std::string(name) == "Level_0_1");
        o.narrowFirst = false;
        o.strengths = {4.0f};
        o.refineSeeds = 0;  // the refinement takes the same path as the grid
        const auto ref = solver::LevelRef::FromName(name).Value();
        auto fresh = solver::LevelSolver(o).Solve(ref);
        o.snapshots = true;
        auto forked = solver::LevelSolver(o).Solve(ref);
        ASSERT_TRUE(fresh && forked) << name;
        const solver::SolveResult &a = fresh.Value(), &b = forked.Value();
        EXPECT_EQ(a.shots, b.shots) << name;
        EXPECT_EQ(a.candidates, b.candidates) << name;
        EXPECT_EQ(a.best.won, b.best.won) << name;
        EXPECT_EQ(a.best.ballsUsed, b.best.ballsUsed) << name;
        EXPECT_EQ(a.best.hits, b.best.hits) << name;
        EXPECT_EQ(a.best.closeness, b.best.closeness) << name;
        EXPECT_EQ(a.simSeconds, b.simSeconds) << name;
        EXPECT_NEAR(a.steppedSeconds, a.simSeconds, 1e-6) << name;
        // Past the first candidate of a prefix, a snapshot steps only the new shot.
        if (std::string(name) == "Level_0_1") {
            EXPECT_GT(a.candidates, 2 * 5) << name;
            EXPECT_LT(b.steppedSeconds, 0.8 * a.steppedSeconds) << name;
        }
    }
}

TEST(LevelSolverTest, PlaysFromAPrefixAnswerAsWholeFreshPlays) {
    // The plays of one prefix and several tails, from a forked copy of the prefix's moment,
    // answer what whole fresh plays answer: tails of one and of two shots, on a level of three
    // balls (the two-shot tail waits for the ball between its shots), and an empty tail fails.
    solver::SolverOptions o;
    o.assetRoot = Assets();
    const solver::LevelSolver fresh(o);
    o.snapshots = true;
    const solver::LevelSolver forked(o);
    const auto ref = solver::LevelRef::FromName("Level_1_5").Value();
    const std::vector<solver::Shot> prefix{{60, 4}};
    const std::vector<std::vector<solver::Shot>> tails{{{120, 4}}, {{100, 2}, {80, 3}}, {{90, 1.2f}}, {}};
    const auto played = forked.PlayFrom(ref, prefix, tails);
    ASSERT_EQ(played.size(), tails.size());
    for (std::size_t i = 0; i + 1 < tails.size(); ++i) {
        std::vector<solver::Shot> whole = prefix;
        whole.insert(whole.end(), tails[i].begin(), tails[i].end());
        auto a = fresh.Play(ref, whole);
        ASSERT_TRUE(a && played[i]) << i;
        EXPECT_EQ(a.Value().won, played[i].Value().won) << i;
        EXPECT_EQ(a.Value().ballsUsed, played[i].Value().ballsUsed) << i;
        EXPECT_EQ(a.Value().hits, played[i].Value().hits) << i;
        EXPECT_EQ(a.Value().closeness, played[i].Value().closeness) << i;
        EXPECT_EQ(a.Value().simSeconds, played[i].Value().simSeconds) << i;
    }
    EXPECT_EQ(played[1].Value().ballsUsed, 3);
    EXPECT_FALSE(played.back());
}

TEST(LevelSolverTest, TheNarrowSearchComesFirstAndTheFullOneReplaysNothingOfIt) {
    const WalledOffOverlay walled;
    solver::SolverOptions o = walled.SmallSearch();
    o.strengths = {4.0f, 3.0f};
    o.refineSeeds = 0;
    o.snapshots = true;
    auto candidates = [&](const solver::SolverOptions& options, const char* level) {
        auto solved = solver::LevelSolver(options).Solve(solver::LevelRef::FromName(level).Value());
        EXPECT_TRUE(solved) << solved.Error();
        return solved ? std::make_pair(solved.Value().candidates, solved.Value().best.won) : std::make_pair(0, false);
    };
    solver::SolverOptions full = o, narrow = o;
    full.narrowFirst = narrow.narrowFirst = false;
    narrow.angleStep = 20;  // what the narrow pass of `o` searches
    narrow.angleSteps = 1;
    narrow.strengths = {4.0f, 3.0f};
    const auto [fullOnly, fullWon] = candidates(full, "Level_0_1");
    const auto [narrowOnly, narrowWon] = candidates(narrow, "Level_0_1");
    const auto [both, bothWon] = candidates(o, "Level_0_1");
    EXPECT_FALSE(fullWon || narrowWon || bothWon);
    // Not won narrowly, so searched fully; the shots the two grids share are played once.
    EXPECT_GT(both, fullOnly);
    EXPECT_LT(both, fullOnly + narrowOnly);
    // A level the narrow search wins is not searched again.
    const auto [easy, easyWon] = candidates(o, "Level_0_2");
    EXPECT_TRUE(easyWon);
    EXPECT_LE(easy, candidates(full, "Level_0_2").first);
}

TEST(RunInForkTest, AnswersWhatTheChildReturnedAndNamesHowAChildDied) {
    int parentValue = 5;
    auto answer = solver::RunInFork([&] {
        parentValue = 99;  // the child's copy only
        return std::string("from the child\0with a zero", 27);
    });
    ASSERT_TRUE(answer) << answer.Error();
    EXPECT_EQ(answer.Value(), std::string("from the child\0with a zero", 27));
    EXPECT_EQ(parentValue, 5);

    auto killed = solver::RunInFork([]() -> std::string {
        std::raise(SIGKILL);
        return "never";
    });
    ASSERT_FALSE(killed);
    EXPECT_NE(killed.Error().find("signal 9"), std::string::npos) << killed.Error();
    auto threw = solver::RunInFork([]() -> std::string { throw std::runtime_error("no"); });
    ASSERT_FALSE(threw);
    EXPECT_NE(threw.Error().find("exit 4"), std::string::npos) << threw.Error();
}

TEST(RunInForkTest, ManyChildrenAtOnceEachAnsweredWhateverOrderTheyEndIn) {
    // Five tasks, three children at a time: the first sleeps so later ones end before it, the
    // second answers more than a pipe holds (its pipe must be drained while the others run),
    // the fourth dies.
    const std::string big(300000, 'x');
    std::vector<std::string> answers(5);
    std::vector<std::size_t> order;
    solver::RunEachInFork(
        5, 3,
        [&](std::size_t i) -> std::string {
            if (i == 0) ::usleep(500000);
            if (i == 1) return big;
            if (i == 3) std::raise(SIGKILL);
            return "task " + std::to_string(i);
        },
        [&](std::size_t i, engine::Result<std::string> answer) {
            order.push_back(i);
            answers[i] = answer ? answer.Value() : "failed: " + answer.Error();
        });
    EXPECT_EQ(answers[0], "task 0");
    EXPECT_EQ(answers[1], big);
    EXPECT_EQ(answers[2], "task 2");
    EXPECT_NE(answers[3].find("signal 9"), std::string::npos) << answers[3];
    EXPECT_EQ(answers[4], "task 4");
    ASSERT_EQ(order.size(), 5u);
    EXPECT_NE(order.front(), 0u);  // the sleeper did not hold the others up
}

// A level process keeps to the processor it started on, and its snapshots' children with it (run
// in a child here, so the test process itself is not held anywhere).
TEST(RunInForkTest, AProcessKeptOnItsProcessorForksChildrenThatStayThereToo) {
    const std::string failed = testing_support::InChild([]() -> std::string {
        auto processors = [] {
            cpu_set_t set;
            CPU_ZERO(&set);
            return ::sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : -1;
        };
        solver::StayOnThisProcessor();
        if (processors() != 1) return "held on " + std::to_string(processors()) + " processors, not 1";
        const int here = ::sched_getcpu();
        auto child = solver::RunInFork([&] { return std::to_string(processors()) + " " + std::to_string(::sched_getcpu()); });
        if (!child) return child.Error();
        if (child.Value() != "1 " + std::to_string(here)) return "the child ran as '" + child.Value() + "', not on processor " + std::to_string(here);
        return "";
    });
    EXPECT_EQ(failed, "");
}

class CertifyCommandTest : public ::testing::Test {
protected:
    // A copy of the assets with only the given levels (name -> prefab text).
    fs::path AssetsWith(const std::vector<std::pair<std::string, std::string>>& levels) {
        // Everything but the shipped levels and their solutions.
        const fs::path levelDir = dir.Path() / "assets/Prefabs/Level";
        for (auto it = fs::recursive_directory_iterator(Assets()); it != fs::recursive_directory_iterator(); ++it) {
            const fs::path rel = fs::relative(it->path(), Assets());
            if (rel == fs::path("Prefabs/Level")) {
                it.disable_recursion_pending();
                fs::create_directories(levelDir);
            } else if (it->is_directory()) {
                fs::create_directories(dir.Path() / "assets" / rel);
            } else {
                fs::copy_file(it->path(), dir.Path() / "assets" / rel);
            }
        }
        for (const auto& [name, text] : levels) std::ofstream(levelDir / (name + ".json")) << text;
        return dir.Path() / "assets";
    }
    int Run(const std::vector<std::string>& args) {
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        const int rc = RunCertify(args);
        out = ::testing::internal::GetCapturedStdout();
        err = ::testing::internal::GetCapturedStderr();
        return rc;
    }
    TempDir dir;
    std::string out, err;
};

TEST_F(CertifyCommandTest, WinsWritesTheSolutionAndFailsNamingTheLevelItCannotWin) {
    const std::string level02 = ReadText(Assets() / "Prefabs/Level/Level_0_2.json");
    // Level_77_1 cannot be set up (the table has no big level 77): its old solution stays.
    const fs::path assets = AssetsWith({{"Level_0_1", WalledOffLevel01()}, {"Level_0_2", level02}, {"Level_77_1", level02}});
    const fs::path kept = assets / "Prefabs/Level/Level_77_1.solution.json";
    std::ofstream(kept) << "kept";
    EXPECT_EQ(Run({"--assets", assets.string(), "--jobs", "2", "--quick"}), 1) << err;
    EXPECT_NE(err.find("Level_0_1 cannot be won"), std::string::npos) << err;
    EXPECT_NE(err.find("Level_77_1 cannot be won"), std::string::npos) << err;
    EXPECT_EQ(err.find("Level_0_2 cannot"), std::string::npos) << err;
    EXPECT_NE(err.find("3/3"), std::string::npos) << err;  // the progress
    EXPECT_EQ(ReadText(kept), "kept");
    EXPECT_NE(out.find("candidates"), std::string::npos) << out;
    auto won = solver::ReadSolution(assets / "Prefabs/Level/Level_0_2.solution.json");
    ASSERT_TRUE(won) << won.Error();
    EXPECT_TRUE(won.Value().win);
    auto lost = solver::ReadSolution(assets / "Prefabs/Level/Level_0_1.solution.json");
    ASSERT_TRUE(lost) << lost.Error();
    EXPECT_FALSE(lost.Value().win);

    // One level alone: only it is certified.
    EXPECT_EQ(Run({"--assets", assets.string(), "--level", "Level_0_2"}), 0) << err;
    EXPECT_EQ(out.find("Level_0_1"), std::string::npos) << out;
}

// Called from another directory with a relative asset root, certify reads the levels there and
// writes each solution beside its level; nothing lands in the working directory.
TEST_F(CertifyCommandTest, WritesBesideTheLevelsFromAnyWorkingDirectory) {
    const fs::path assets = AssetsWith({{"Level_0_1", ReadText(Assets() / "Prefabs/Level/Level_0_1.json")}});
    const fs::path elsewhere = dir.Path() / "elsewhere";
    fs::create_directories(elsewhere);
    const std::string failed = testing_support::InChild([&]() -> std::string {
        if (::chdir(elsewhere.c_str()) != 0) return "chdir failed";
        const int rc = Run({"--assets", "../assets", "--quick"});
        return rc == 0 ? "" : "certify answered " + std::to_string(rc) + ": " + err;
    });
    EXPECT_EQ(failed, "");
    auto solution = solver::ReadSolution(assets / "Prefabs/Level/Level_0_1.solution.json");
    ASSERT_TRUE(solution) << solution.Error();
    EXPECT_TRUE(solution.Value().win);
    EXPECT_TRUE(fs::is_empty(elsewhere)) << "certify wrote into its working directory";
}

TEST_F(CertifyCommandTest, BadArgumentsAndUnknownLevels) {
    struct Case {
        std::vector<std::string> args;
        int rc;
        const char* says;
    };
    const Case cases[] = {
        {{"--jobs", "0"}, 2, "--jobs"},
        {{"--jobs", "3x"}, 2, "--jobs"},
        {{"--level"}, 2, "--level"},
        {{"--frobnicate"}, 2, "--frobnicate"},
        {{"--level", "Level_42_1"}, 1, "no level 'Level_42_1'"},
        {{"--assets", "/nonexistent"}, 1, "no levels"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.args), c.rc) << c.says;
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
    }
}

}  // namespace

namespace {

// Level_0_1 with its one target moved to the far end of the field and narrowed to `width`.
std::string FarNarrowTarget(float width) {
    nlohmann::json level = nlohmann::json::parse(ReadText(Assets() / "Prefabs/Level/Level_0_1.json"));
    for (auto& child : level["children"])
        if (child["name"] == "Target_0") {
            child["position"] = {0, 0.5, 12};
            child["scale"] = {width, 1, 1};
        }
    return level.dump();
}

}  // namespace

// How forgiving a win is: a wide target straight ahead forgives every step of the grid; a far,
// narrow one only the middle of it, and a narrower one no more than that.
TEST(CertificationTest, ForgivenessIsTheShareOfTheGridAroundAShotThatStillWins) {
    solver::SolverOptions o;
    o.assetRoot = Assets();
    const auto ref = solver::LevelRef::FromName("Level_0_1").Value();
    const std::vector<solver::Shot> straight{{90, 3}};
    ASSERT_TRUE(solver::LevelSolver(o).Play(ref, straight).Value().won);
    EXPECT_DOUBLE_EQ(solver::ShotForgiveness(solver::LevelSolver(o), ref, straight, 0, 1), 1.0);

    std::vector<double> shares;
    for (float width : {0.3f, 0.05f}) {
        TempDir dir;
        fs::create_directories(dir.Path() / "Prefabs/Level");
        std::ofstream(dir.Path() / "Prefabs/Level/Level_0_1.json") << FarNarrowTarget(width);
        solver::SolverOptions narrow = o;
        narrow.assetOverlay = dir.Path();
        const solver::LevelSolver player(narrow);
        ASSERT_TRUE(player.Play(ref, straight).Value().won) << width;
        int plays = 0;
        shares.push_back(solver::ShotForgiveness(player, ref, straight, 0, 1, &plays));
        EXPECT_EQ(plays, 24) << "the grid around the shot, the shot itself not played again";
    }
    EXPECT_GT(shares[0], 0.0);
    EXPECT_LT(shares[0], 1.0);
    EXPECT_LE(shares[1], shares[0]);
}
