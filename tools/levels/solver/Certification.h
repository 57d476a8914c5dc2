#pragma once
// Certification: what `slingfall-levels certify` does for one level, shared with the solver's
// benchmark. The search for winning shots, then a fresh replay that must win again with as many
// balls (a snapshot's win that does not repeat sends the level to a search without snapshots).
//
// With snapshots on, each level is certified in a process of its own, forked from a parent that
// has parsed only the prefabs every level shares (LevelSolver::WarmUp): a run over many levels
// does not carry every level it has seen, and each level's snapshots copy a small process.
// Several levels at once are several such processes of the one calling thread (a thread that
// forks leaves the other threads' locks held in its child: see RunInFork.h).

#include "tools/levels/solver/LevelSolver.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace solver {

struct LevelCertificate {
    std::string level;
    bool searched = false;  // the level was set up and searched (else `note` says why not)
    bool won = false;
    int balls = 0;       // what the level gives
    int needed = 0;      // the balls the winning shots (or the best try) used
    int candidates = 0;  // plays judged, the confirming replays included
    double seconds = 0;  // wall time
    double simSeconds = 0;      // game time of the plays judged, each from the level's start
    double steppedSeconds = 0;  // game time actually stepped (less: snapshots replay nothing)
    std::vector<Shot> shots;  // the winning shots, or the best try
    std::string note;         // why the level was not won
    // How forgiving the winning shots are (measured on request, else -1): of the grid of shots
    // around the hardest of them, the share that still wins within the balls.
    double forgiveness = -1;
    int hardestShot = -1;  // which shot that is, from 0
};

// How forgiving a win is: each winning shot in turn is moved over a grid of the steps a
// finger can hold (kForgiveSteps either side of it, kForgiveAngleStep degrees apart in
// direction and kForgiveStrengthStep apart in strength), the other shots kept as found, and
// every play of the grid judged (the found shot itself counts as the win it is).
struct CertifyOptions {
    bool forgiveness = false;
};
constexpr int kForgiveSteps = 2;
constexpr float kForgiveAngleStep = 1.5f;
constexpr float kForgiveStrengthStep = 0.15f;

LevelCertificate CertifyLevel(const LevelSolver& solver, const std::string& name, CertifyOptions options = {});

// Every level of `names`, at most `jobs` at a time; done(i, certificate of names[i]) is called on
// this thread as each is finished, in the order they finish.
void CertifyLevels(const LevelSolver& solver, const std::vector<std::string>& names, int jobs,
                   const std::function<void(std::size_t, LevelCertificate)>& done, CertifyOptions options = {});

// The share of the grid around shots[index] that wins (see CertifyOptions), from 0 to 1; the
// plays made and their game time are added to `plays` and `simSeconds` when given.
double ShotForgiveness(const LevelSolver& solver, const LevelRef& level, const std::vector<Shot>& shots, std::size_t index,
                       int ballsUsed, int* plays = nullptr, double* simSeconds = nullptr);

}  // namespace solver
