/*
 * Turns stored solver results into a ball count per level and, on request, into rows of a CSV
 * table. RunBalls first gathers the levels whose solution can be used, then computes and prints
 * each one, collecting the new counts by big level as it goes. Levels that fall short leave a
 * message in `problems`, which is printed after the table and decides the exit code. Rewrite
 * builds the whole new text in memory, so an error in a row is found before the table is touched.
 */
#include "tools/levels/solver/BallsCommand.h"

#include "engine/core/InputFile.h"
#include "tools/common/WriteIfChanged.h"
#include "tools/levels/solver/DifficultyCurve.h"
#include "tools/levels/solver/LevelSolver.h"
#include "tools/levels/solver/Solution.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

int Usage() {
    std::fprintf(stderr,
                 "usage: slingfall-levels balls [--assets DIR] [--table FILE] [--write]\n"
                 "  the balls each level of DIR/Prefabs/Level (default %s) gets from the difficulty\n"
                 "  curve, from its stored solution (run certify --forgiveness first); --write puts the\n"
                 "  normal levels' counts into BallCountStr of FILE (default %s)\n",
                 SLINGFALL_SOLVER_ASSETS, SLINGFALL_BALL_TABLE);
    return 2;
}

struct Level {
    solver::LevelRef ref;
    solver::Solution solution;
    bool bonus = false;  // a diamond level: one ball, cannot be lost
    int spare = 0;
    double chance = 0;
    bool meets = false;
};

// BallCountStr of every big level in `file` replaced by `counts` (big level -> five counts), the
// other text as it was. Fails naming the line that is not `ID,BigLvID,"c,c,c,c,c"`.
engine::Result<std::string> Rewrite(const fs::path& file, const std::map<int, std::vector<int>>& counts) {
    auto text = engine::ReadInputFile(file);
    if (!text) return engine::Result<std::string>::Fail(text.Error());
    // The quoted list may be empty, so a row without counts still matches. The optional \r lets a
    // file with CRLF line ends through, since getline removes only the \n.
    const std::regex row(R"re(^(\d+),(\d+),"([0-9,]*)"\r?$)re");
    std::istringstream in(text.Value());
    std::string line, out;
    int number = 0;
    std::map<int, bool> seen;
    while (std::getline(in, line)) {
        ++number;
        std::smatch m;
        // The first line is the header and passes unchecked, as do blank lines; every other line
        // has to match, even if its big level is not in `counts`.
        if (number > 1 && !line.empty()) {
            if (!std::regex_match(line, m, row))
                return engine::Result<std::string>::Fail(file.string() + ":" + std::to_string(number) +
                                                         ": not a row of ID,BigLvID,\"BallCountStr\"");
            const int big = std::stoi(m[2]);
            if (auto it = counts.find(big); it != counts.end()) {
                std::string list;
                // The comma goes in front of each count but the first: {4, 5, 3} becomes 4,5,3.
                for (int c : it->second) list += (list.empty() ? "" : ",") + std::to_string(c);
                line = m[1].str() + "," + m[2].str() + ",\"" + list + "\"";
                seen[big] = true;
            }
        }
        // getline dropped the line end, so it is put back here; a last line that had none gains
        // one.
        out += line + "\n";
    }
    // A big level with counts but no row would otherwise drop out of the result unnoticed, so it
    // fails the whole rewrite.
    for (const auto& [big, c] : counts)
        if (!seen.count(big))
            return engine::Result<std::string>::Fail(file.string() + ": has no row for big level " + std::to_string(big));
    return out;
}

}  // namespace

int RunBalls(const std::vector<std::string>& args) {
    fs::path assets = SLINGFALL_SOLVER_ASSETS;
    fs::path table = SLINGFALL_BALL_TABLE;
    bool write = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // A flag that needs a value but stands last fails this test and falls through to the usage
        // message.
        const bool hasValue = i + 1 < args.size();
        if (a == "--assets" && hasValue) {
            assets = args[++i];
        } else if (a == "--table" && hasValue) {
            table = args[++i];
        } else if (a == "--write") {
            write = true;
        } else {
            std::fprintf(stderr, "slingfall-levels balls: unknown or incomplete argument '%s'\n", a.c_str());
            return Usage();
        }
    }
    const fs::path levelDir = assets / "Prefabs" / "Level";
    const std::vector<std::string> names = solver::ListLevels(levelDir);
    if (names.empty()) {
        std::fprintf(stderr, "slingfall-levels balls: no levels in %s\n", levelDir.string().c_str());
        return 1;
    }
    std::vector<Level> levels;
    std::vector<std::string> problems;
    for (const std::string& name : names) {
        Level l;
        l.ref = solver::LevelRef::FromName(name).Value();  // ListLevels lists only level names
        auto solution = solver::ReadSolution(solver::SolutionPath(levelDir, name));
        auto bonus = solver::IsDiamondLevel(levelDir / (name + ".json"));
        // A rejected level adds exactly one message and is skipped; the number of messages is used
        // below to tell these levels from those under their floor.
        if (!solution || !bonus) {
            problems.push_back(!solution ? solution.Error() : bonus.Error());
            continue;
        }
        l.solution = solution.Value();
        l.bonus = bonus.Value();
        if (!l.solution.win) {
            problems.push_back(name + ": its stored solution is no win (run slingfall-levels certify)");
            continue;
        }
        // A diamond level needs no measure, because its count is taken from the solution and not
        // from the curve.
        if (!l.bonus && !l.solution.Measured()) {
            problems.push_back(name + ": its win has no forgiveness measured (run slingfall-levels certify --forgiveness)");
            continue;
        }
        levels.push_back(l);
    }
    std::printf("%-12s %5s %6s %9s %5s %6s %6s\n", "level", "balls", "needed", "forgiving", "gets", "chance", "floor");
    std::map<int, std::vector<int>> counts;  // big level -> the five sub levels' balls
    int below = 0;
    for (Level& l : levels) {
        const solver::Solution& s = l.solution;
        int gets = s.balls;
        if (l.bonus) {
            std::printf("%-12s %5d %6d %9s %5d %6s %6s  diamond level\n", l.ref.name.c_str(), s.balls, s.ballsUsed, "-", gets, "-", "-");
        } else {
            // The challenges share the game's one count; a normal level gets the curve's balls.
            l.spare = l.ref.challenge ? s.balls - s.ballsUsed : solver::SpareBallsFor(s.forgiveness, solver::ChanceFloor(l.ref));
            // With 3 balls used, forgiveness 0.5 and a floor of 0.8, one spare gives a chance of
            // 0.75 and two give 0.875, so the spare is 2 and the level gets 5, provided the
            // curve's limits on spare balls allow 2.
            if (!l.ref.challenge) gets = s.ballsUsed + l.spare;
            l.chance = solver::WinChance(s.forgiveness, l.spare);
            l.meets = solver::MeetsFloor(l.ref, s.forgiveness, l.spare);
            std::printf("%-12s %5d %6d %8.0f%% %5d %5.0f%% %5.0f%%%s\n", l.ref.name.c_str(), s.balls, s.ballsUsed, 100 * s.forgiveness,
                        gets, 100 * l.chance, 100 * solver::ChanceFloor(l.ref), l.meets ? "" : "  BELOW ITS FLOOR");
            if (!l.meets) {
                ++below;
                // Adding 0.5 before the cast rounds to the nearest percent: 0.784 is reported as
                // 78 and 0.786 as 79.
                problems.push_back(l.ref.name + ": a person wins it " + std::to_string(static_cast<int>(100 * l.chance + 0.5)) +
                                   " % of the time with " + std::to_string(l.spare) + " spare balls, below the " +
                                   std::to_string(static_cast<int>(100 * solver::ChanceFloor(l.ref) + 0.5)) +
                                   " % its place allows: make it more forgiving or move it later");
            }
        }
        if (!l.ref.challenge) {
            auto& row = counts[l.ref.big];
            // Sub levels count from 1 and may come in any order, so the row grows to the highest
            // one seen and the gaps hold 0. If sub level 3 comes first the row is {0, 0, n}; a 0
            // still there at the end marks one that never arrived.
            if (row.size() < static_cast<std::size_t>(l.ref.sub)) row.resize(static_cast<std::size_t>(l.ref.sub), 0);
            row[static_cast<std::size_t>(l.ref.sub - 1)] = gets;
        }
    }
    for (const std::string& p : problems) std::fprintf(stderr, "slingfall-levels balls: %s\n", p.c_str());
    // `problems` holds both kinds of message, so more of them than `below` means some level was
    // rejected before the table. With 3 messages and 2 levels below their floor, one is
    // unmeasured. Being below the floor does not stop a write.
    const bool unmeasured = problems.size() > static_cast<std::size_t>(below);
    if (write) {
        if (unmeasured) {
            std::fprintf(stderr, "slingfall-levels balls: nothing written while a level has no measure\n");
            return 1;
        }
        // Checked for all big levels before the table is read, so one gap holds back the whole
        // write.
        for (const auto& [big, row] : counts)
            for (int c : row)
                if (c <= 0) {
                    std::fprintf(stderr, "slingfall-levels balls: big level %d misses a sub level; nothing written\n", big);
                    return 1;
                }
        auto text = Rewrite(table, counts);
        if (!text) {
            std::fprintf(stderr, "slingfall-levels balls: %s; nothing written\n", text.Error().c_str());
            return 1;
        }
        auto written = tools::WriteIfChanged(table, text.Value());
        if (!written) {
            std::fprintf(stderr, "slingfall-levels balls: %s\n", written.Error().c_str());
            return 1;
        }
        if (written.Value() == tools::WriteOutcome::Unchanged)
            std::fprintf(stderr, "slingfall-levels balls: %s already gives these counts\n", table.string().c_str());
        else
            std::fprintf(stderr,
                         "slingfall-levels balls: wrote %s; rebuild the tables and run certify again so the solutions "
                         "carry the new counts\n",
                         table.string().c_str());
    }
    // A level below its floor makes this 1 even when the counts were written.
    return problems.empty() ? 0 : 1;
}
