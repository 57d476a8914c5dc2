#pragma once
// LevelSolver: a headless player. It boots the real game scene in a fresh engine for one level,
// plays shots (direction and strength, the skill off) through the same drag the script's
// `shoot` performs, and searches for a sequence of shots that wins the level within its balls.
//
// There is no world snapshot: every candidate shot is judged by replaying the level from its
// start with the shots before it, so the search keeps its candidate count small — a beam over
// the balls, a coarse grid of directions and strengths refined around the best shots, and the
// first winning candidate ends the search.
//
// The rule of play, shared by the search, the stored-solution replay and autoplay: a shot is
// taken when the ball is ready (served, at rest, the level in play), the view has settled (the
// level in play for kViewSettleSeconds at least, the camera still) and nothing covers the field
// where the drag presses; after a shot the level runs until the next ball is served or the level
// ends. The settled view makes a shot the same drag however the level was entered: the start
// tap's camera glides for 0.3 s after play begins, the glide to a next sub level ends as play
// begins, a restart puts the camera in place at once. Something covering the field (the card of
// an interstitial shown as a sub level is won, while the next one begins) holds the first shot
// back in the game; a side engine has no such card and is told the first shot's time instead
// (LevelStart::firstShotAfter).

#include "engine/core/Result.h"
#include "engine/random/Random.h"
#include "engine/store/KeyValueStore.h"
#include "engine/time/Clock.h"
#include "game/core/LevelID.h"

#include <cstdint>
#include <compare>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Engine;
class PrefabCache;
}

namespace solver {

// The game frame: the live game runs these in every mode, and so does every play here.
constexpr double kFrameSeconds = engine::Clock::kFrameTime;
// The first shot of a level waits this long after its play began (see the rule of play).
constexpr double kViewSettleSeconds = 0.5;

struct Shot {
    float angle = 90;     // degrees in the ground plane, 0 = +x, 90 = +z away from the camera
    float strength = 2;   // drag strength 0..4
    auto operator<=>(const Shot&) const = default;  // angle, then strength (a play's key)
};

// A level by its resource name: "Level_F_S" (a normal level's resource) or "ChaLv_N" (a
// challenge level).
struct LevelRef {
    std::string name;
    bool challenge = false;
    int big = 0;  // F of Level_F_S (the table's BigLvID), N of ChaLv_N
    int sub = 1;  // S of Level_F_S; 1 for a challenge

    // Fails with the reason when `name` is neither form.
    static engine::Result<LevelRef> FromName(const std::string& name);
};

// What one play of a level gave.
struct PlayResult {
    bool won = false;
    bool lost = false;       // the last ball came to rest without the win
    int ballsGiven = 0;      // balls the level starts with
    int ballsUsed = 0;       // shots taken up to the end (or up to the last shot)
    int targets = 0;         // registered targets
    int hits = 0;            // distinct targets hit
    float closeness = 0;     // minus the nearest approach of the last ball to a target left (or a gate)
    // At the end of the play (the next ball at its start), the directions in degrees from the
    // ball to what is left to hit, nearest first: the search aims its next shot there first.
    std::vector<float> aims;
    double simSeconds = 0;   // game time simulated, start-up included
    std::string problem;     // why the play could not go on (a shot refused, a ball that never settled)
};

// The running game's state as a level's play began, for a side engine to start that level
// from the same moment: what the level's set-up draws from the engine's random (the diamond
// path) and reads from the store (whether a key or a level box is due) comes out the same as
// in the game, and the level stands where the game put it (physics rounds differently 35 units
// further on). Without it a play starts from a fresh engine's state, sub level S at 35 (S - 1).
struct LevelStart {
    engine::Random random;                                // the engine's random as play began
    std::vector<engine::KeyValueStore::Entry> store;      // every stored value as play began
    // The level root's z: 0 for a level loaded in place (the first of the run, a restart, a
    // skip, a new big level, a challenge), 35 k for the k-th sub level glided to from there.
    float rootZ = 0;
    // Seconds after play began before which the first shot is not taken: kViewSettleSeconds, or
    // later when the game's field was covered until then.
    double firstShotAfter = kViewSettleSeconds;
};

struct SolverOptions {
    std::filesystem::path assetRoot;     // the game's assets/
    std::filesystem::path assetOverlay;  // optional
    std::uint64_t seed = 1;
    int beamWidth = 3;                // prefixes kept from one ball to the next
    // Before the grid, shots straight at what is left to hit (at the strongest two strengths).
    int aimedTargets = 4;             // the nearest ones aimed at; 0: no aimed shots
    // The coarse grid tried for every ball: 90 degrees and 90 +- angleStep k for k = 1..angleSteps,
    // at each strength, strongest first (then refined around the two best).
    int angleSteps = 7;
    float angleStep = 10;
    std::vector<float> strengths{4.0f, 3.0f, 2.0f, 1.2f};
    int refineSeeds = 2;              // the best shots of the grid refined around
    // Search twice at most: first over a narrow grid (every other angle, the two strongest
    // strengths, one shot refined around), which wins most levels in a few dozen plays; only a
    // level not won within its balls so is searched over the full grid, which plays nothing the
    // narrow search played. The narrow search may use more balls than the full one would need.
    bool narrowFirst = true;
    double maxShotSeconds = 25;       // a shot that has not settled by then ends the play
    double maxStartSeconds = 10;      // from the tap to the first ball ready
    // Search from snapshots: each prefix of shots is played once and every candidate shot after
    // it runs in a forked copy of that moment (Linux; the tool only, never inside the game).
    // The answers are those of fresh plays; only the time differs.
    bool snapshots = false;
};

struct SolveResult {
    PlayResult best;            // the play of `shots`
    std::vector<Shot> shots;    // the winning shots, or the best sequence found
    int candidates = 0;         // plays run by the search
    double simSeconds = 0;      // game time of all plays judged, each from the level's start
    double steppedSeconds = 0;  // game time actually stepped (less with snapshots: no replays)
    double wallSeconds = 0;
};

class LevelSolver {
public:
    explicit LevelSolver(SolverOptions options);

    // Plays `level` from its start with `shots` in a fresh engine. Fails when the level cannot
    // be set up (unknown name, no table record, the resource does not load).
    // With `start`, the level begins from that state of the running game.
    engine::Result<PlayResult> Play(const LevelRef& level, const std::vector<Shot>& shots,
                                    const LevelStart* start = nullptr) const;

    // Each play of prefix + tails[i], answered as Play answers it; with snapshots the prefix is
    // played once and every tail runs in a forked copy of the moment its first shot is taken.
    std::vector<engine::Result<PlayResult>> PlayFrom(const LevelRef& level, const std::vector<Shot>& prefix,
                                                     const std::vector<std::vector<Shot>>& tails) const;

    // Searches shots that win `level`. Fails only when the level cannot be set up; a level that
    // was not won answers its best try with best.won false.
    engine::Result<SolveResult> Solve(const LevelRef& level, const LevelStart* start = nullptr) const;

    // Boots the game scene once in this process, so the prefabs every play shares are parsed
    // here (and shared by the processes forked from it later) rather than in each of them.
    engine::Status WarmUp() const;

    const SolverOptions& Options() const { return _options; }
    // The prefabs every play's engine shares (parsed once for all the boots of this solver).
    const std::shared_ptr<engine::PrefabCache>& Prefabs() const { return _prefabs; }

private:
    // One search over the grid of `grid` (its other fields are those of Options()).
    // Plays already judged in this Solve, by their shots (a play is a function of its shots).
    using PlayMemo = std::map<std::vector<Shot>, PlayResult>;
    engine::Result<SolveResult> Search(const LevelRef& level, const LevelStart* start, const SolverOptions& grid,
                                       PlayMemo& memo) const;

    SolverOptions _options;
    std::shared_ptr<engine::PrefabCache> _prefabs;
};

// The ball is ready for a shot: the level in play, the ball served and at rest, the view
// settled and the field clear where the drag presses, play begun `notBefore` seconds ago at
// least (see the rule of play).
bool BallReady(engine::Engine& engine, double notBefore = kViewSettleSeconds);

// Performs the scripted drag for `shot` in `engine`, one pointer event per frame; false (with
// `why`) when the ball cannot shoot now.
bool PerformShot(engine::Engine& engine, const Shot& shot, std::string* why);

}  // namespace solver
