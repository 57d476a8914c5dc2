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
};

LevelCertificate CertifyLevel(const LevelSolver& solver, const std::string& name);

// Every level of `names`, at most `jobs` at a time; done(i, certificate of names[i]) is called on
// this thread as each is finished, in the order they finish.
void CertifyLevels(const LevelSolver& solver, const std::vector<std::string>& names, int jobs,
                   const std::function<void(std::size_t, LevelCertificate)>& done);

}  // namespace solver
