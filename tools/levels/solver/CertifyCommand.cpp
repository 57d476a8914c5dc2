/*
 * Runs the certification from the command line, stores a solution file for each searched level and
 * reports the results. RunCertifyCommand picks the program that does the work; RunCertify parses
 * the arguments, sets up one solver and hands the names to CertifyLevels. Each finished row passes
 * through Store, which may change it, and then to Progress; both run in this process, even when
 * the levels were solved in children. The table is printed from the kept rows once all are done.
 */
#include "tools/levels/solver/CertifyCommand.h"

#include "tools/levels/solver/Certification.h"
#include "tools/levels/solver/LevelSolver.h"
#include "tools/levels/solver/Solution.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using Row = solver::LevelCertificate;

// One line on stderr for each level done; on a terminal a bar that redraws in place.
class Progress {
public:
    explicit Progress(std::size_t total) : _total(total), _tty(isatty(STDERR_FILENO) == 1) {}
    void Done(const Row& row) {
        ++_done;
        if (_tty) {
            constexpr int width = 30;
            // Whole-number division rounds the bar down, so it is full only at the last level: 7
            // of 20 gives 30 * 7 / 20 = 10 marks. The max keeps a total of 0 from dividing by
            // zero.
            const int filled = static_cast<int>(width * _done / std::max<std::size_t>(_total, 1));
            // \r goes back to the start of the line and \033[K erases what a longer earlier line
            // left behind.
            std::fprintf(stderr, "\r[%s%s] %zu/%zu %-14s %s\033[K", std::string(static_cast<std::size_t>(filled), '#').c_str(),
                         std::string(static_cast<std::size_t>(width - filled), '.').c_str(), _done, _total,
                         row.level.c_str(), row.won ? "win" : "NOT WON");
            // The line end waits for the last level; an earlier one would start a new bar on each
            // call.
            if (_done == _total) std::fprintf(stderr, "\n");
        } else {
            std::fprintf(stderr, "certify: %zu/%zu %s %s\n", _done, _total, row.level.c_str(), row.won ? "win" : "NOT WON");
        }
        std::fflush(stderr);
    }

private:
    std::size_t _total;
    std::size_t _done = 0;
    bool _tty;
};

int Usage() {
    std::fprintf(stderr,
                 "usage: slingfall-levels certify [--level NAME] [--jobs N] [--assets DIR] [--quick] [--forgiveness]\n"
                 "  solves the levels of DIR/Prefabs/Level (default %s/Prefabs/Level) and writes each one's\n"
                 "  winning shots beside it, as DIR/Prefabs/Level/NAME.solution.json\n"
                 "  --forgiveness also measures how forgiving each win is: the share of a grid of shots\n"
                 "  around its hardest winning shot that still wins within the balls\n",
                 SLINGFALL_SOLVER_ASSETS);
    return 2;
}

// Stores what the search found next to the level (the best try too, marked). A level that could
// not be set up keeps the file it had.
Row Store(Row row, const fs::path& levelDir) {
    if (!row.searched) return row;
    solver::Solution solution;
    solution.level = row.level;
    solution.balls = row.balls;
    solution.shots = row.shots;
    solution.win = row.won;
    solution.ballsUsed = row.needed;
    solution.forgiveness = row.won ? row.forgiveness : -1;
    solution.hardestShot = row.won ? row.hardestShot : -1;
    // Not measured this time: the stored figure still holds while the shots are the same.
    const fs::path file = solver::SolutionPath(levelDir, row.level);
    // A plain run after one with --forgiveness would otherwise wipe the measurement. A stored 0.6
    // is carried over if it belongs to exactly these shots and this number of balls; a single
    // changed shot drops it. The old file has to be read before WriteSolution replaces it.
    if (row.won && !solution.Measured())
        if (auto stored = solver::ReadSolution(file); stored && stored.Value().Measured() && stored.Value().win &&
                                                       stored.Value().shots == solution.shots &&
                                                       stored.Value().ballsUsed == solution.ballsUsed) {
            solution.forgiveness = stored.Value().forgiveness;
            solution.hardestShot = stored.Value().hardestShot;
        }
    // A win that could not be saved is reported as not won, so the run exits with 1.
    if (auto written = solver::WriteSolution(file, solution); !written) {
        row.won = false;
        row.note = written.Error();
    }
    return row;
}

}  // namespace

int RunCertify(const std::vector<std::string>& args) {
    std::string only;
    int jobs = 1;
    bool quick = false;
    solver::CertifyOptions certifyOptions;
    fs::path assets = SLINGFALL_SOLVER_ASSETS;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--level" && hasValue) {
            only = args[++i];
        } else if (a == "--jobs" && hasValue) {
            try {
                // stoi stops at the first character that is not part of the number and tells how
                // many it took: for "4x" it returns 4 with `used` 1, which differs from the length
                // 2 and is refused. The throw sends this case, and numbers out of range, to the
                // same handler as stoi's own errors.
                std::size_t used = 0;
                jobs = std::stoi(args[++i], &used);
                if (used != args[i].size() || jobs < 1 || jobs > 256) throw std::invalid_argument("range");
            } catch (const std::exception&) {
                // `i` was already moved on inside the try, so args[i] is the refused value and not
                // the flag.
                std::fprintf(stderr, "slingfall-levels certify: --jobs takes a number 1..256, not '%s'\n", args[i].c_str());
                return 2;
            }
        } else if (a == "--assets" && hasValue) {
            assets = args[++i];
        } else if (a == "--quick") {
            quick = true;
        } else if (a == "--forgiveness") {
            certifyOptions.forgiveness = true;
        } else {
            std::fprintf(stderr, "slingfall-levels certify: unknown or incomplete argument '%s'\n", a.c_str());
            return Usage();
        }
    }
    const fs::path levelDir = assets / "Prefabs" / "Level";
    std::vector<std::string> names = solver::ListLevels(levelDir);
    if (!only.empty()) {
        // The name is looked up in the listing so that a misspelt one stops here, before any
        // solving.
        if (std::find(names.begin(), names.end(), only) == names.end()) {
            std::fprintf(stderr, "slingfall-levels certify: there is no level '%s' in %s\n", only.c_str(), levelDir.string().c_str());
            return 1;
        }
        names = {only};
    }
    if (names.empty()) {
        std::fprintf(stderr, "slingfall-levels certify: no levels in %s\n", levelDir.string().c_str());
        return 1;
    }

    solver::SolverOptions options;
    options.assetRoot = assets;
    options.snapshots = true;  // the same answers, found without booting every candidate
    // Quick results go through Store like any others, so a draft search that finds no win replaces
    // the stored file with its best try.
    if (quick) {  // a draft check: the straight shot and two either side, at full strength
        options.angleSteps = 2;
        options.strengths = {4.0f};
        options.narrowFirst = false;
    }
    const solver::LevelSolver solver(options);
    // Sized before the run because levels finish in any order and each is put at its own index;
    // the table then follows the order of `names`. `failed` later points into this vector, so it
    // must not grow after that.
    std::vector<Row> rows(names.size());
    Progress progress(names.size());
    // More jobs than levels would have nothing to do: 8 jobs for 3 levels become 3.
    const int workers = std::min<int>(jobs, static_cast<int>(names.size()));
    const auto t0 = std::chrono::steady_clock::now();
    // Each level in a process of its own, `workers` at a time; the solutions are written here.
    solver::CertifyLevels(solver, names, workers, [&](std::size_t i, Row row) {
        // Store comes first so that Progress and the table show a failed write as NOT WON. `rows`
        // needs no lock, as the callback runs on this thread.
        rows[i] = Store(std::move(row), levelDir);
        progress.Done(rows[i]);
    }, certifyOptions);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

    std::printf("%-16s %5s %6s %5s %10s %8s  %s\n", "level", "balls", "needed", "spare", "candidates", "seconds",
                certifyOptions.forgiveness ? "result  forgiving (hardest shot)" : "result");
    double sim = 0, cpu = 0;
    long candidates = 0;
    std::vector<const Row*> failed;
    for (const Row& r : rows) {
        sim += r.simSeconds;
        // These are each level's own wall seconds, so with several jobs their sum can exceed the
        // time the run took.
        cpu += r.seconds;
        candidates += r.candidates;
        // Only a figure measured in this run shows here; one that Store carried over went to the
        // file, not to the row. The shot is printed counting from 1.
        if (r.won && r.forgiveness >= 0)
            std::printf("%-16s %5d %6d %5d %10d %8.2f  win     %3.0f%% (%d)\n", r.level.c_str(), r.balls, r.needed,
                        r.balls - r.needed, r.candidates, r.seconds, 100 * r.forgiveness, r.hardestShot + 1);
        else if (r.won)
            std::printf("%-16s %5d %6d %5d %10d %8.2f  win\n", r.level.c_str(), r.balls, r.needed, r.balls - r.needed,
                        r.candidates, r.seconds);
        else
            std::printf("%-16s %5d %6s %5s %10d %8.2f  NOT WON\n", r.level.c_str(), r.balls, "-", "-", r.candidates, r.seconds);
        if (!r.won) failed.push_back(&r);
    }
    std::printf("%-16s %5s %6s %5s %10ld %8.2f\n", "total", "", "", "", candidates, cpu);
    // The last figure is play time over solving time: 1200 s of play in 60 s of solving prints
    // 20x. A solving time of 0 prints 0x instead of dividing by it.
    std::printf("%zu levels, %zu won, %.1f s wall (%d job%s), %.0f s of play simulated, %.0fx real time per core\n",
                rows.size(), rows.size() - failed.size(), wall, workers, workers == 1 ? "" : "s", sim,
                cpu > 0 ? sim / cpu : 0.0);
    for (const Row* r : failed)
        std::fprintf(stderr, "slingfall-levels certify: %s cannot be won: %s\n", r->level.c_str(), r->note.c_str());
    return failed.empty() ? 0 : 1;
}

int RunCertifyCommand(const std::vector<std::string>& args) {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    const fs::path alone = self.parent_path() / "slingfall-levels-certify";
    // Comparing the names keeps a process that already is the separate program from starting
    // itself again. If the link cannot be read or the program cannot be executed, the work goes on
    // in this process.
    if (!ec && self.filename() != alone.filename() && ::access(alone.c_str(), X_OK) == 0) {
        // `argv` points into the strings of `words`, so it is filled only after `words` has its
        // final size; a later insertion could move the characters. execv expects the program's
        // name first and a null pointer at the end.
        std::vector<std::string> words{alone.string()};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        // execv does not return on success and replaces the process, so output still in the stdio
        // buffers would be lost without this flush.
        std::fflush(nullptr);
        ::execv(alone.c_str(), argv.data());
        // Not started after all: the same command here.
        std::fprintf(stderr, "slingfall-levels certify: could not run %s (%s); certifying here\n", alone.c_str(), std::strerror(errno));
    }
    return RunCertify(args);
}
