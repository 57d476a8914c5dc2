#pragma once
// Certification: what `slingfall-levels certify` does for one level, shared with the solver's
// benchmark. The search for winning shots, then a fresh replay that must win again with as many
// balls (a snapshot's win that does not repeat sends the level to a search without snapshots).
//
// With snapshots on, each level is certified in a process of its own, forked from a parent that
// has parsed only the prefabs every level shares (LevelSolver::WarmUp): a run over many levels
// does not carry every level it has seen, and each level's snapshots copy a small process.

#include "tools/levels/solver/LevelSolver.h"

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

}  // namespace solver
