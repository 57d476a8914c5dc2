/*
 * Certifies levels by searching for winning shots, replaying them and, on request, measuring how
 * far each shot may be moved. CertifyLevels runs CertifyHere for each name, either directly or in
 * a forked child. A child's changes to memory are not seen by its parent, so its row travels back
 * as bytes through Encode and Decode. A failed child or an unreadable answer still yields a row,
 * with the reason in `note`.
 */
#include "tools/levels/solver/Certification.h"

#include "engine/scene/PrefabCache.h"
#include "tools/levels/solver/RunInFork.h"
#include "tools/levels/solver/Wire.h"

#include <chrono>
#include <functional>
#include <optional>

#include <algorithm>

namespace solver {

namespace {

// Does the whole work for one level in the calling process. The two early returns leave `searched`
// false, which tells the caller that the row holds no result beyond its note.
LevelCertificate CertifyHere(const LevelSolver& solver, const std::string& name, CertifyOptions options) {
    LevelCertificate row;
    row.level = name;
    auto ref = LevelRef::FromName(name);
    if (!ref) {
        row.note = ref.Error();
        return row;
    }
    auto solved = solver.Solve(ref.Value());
    if (!solved) {
        row.note = solved.Error();
        return row;
    }
    row.searched = true;
    // The same shots from the same start must win again in a fresh engine, or the solution is
    // worth nothing.
    auto confirmed = [&](const SolveResult& s) {
        // The replay counts as a candidate even if it fails to run, and a win with a different
        // number of balls is no confirmation.
        auto again = solver.Play(ref.Value(), s.shots);
        ++row.candidates;
        if (again) row.simSeconds += again.Value().simSeconds, row.steppedSeconds += again.Value().simSeconds;
        return again && again.Value().won && again.Value().ballsUsed == s.best.ballsUsed;
    };
    bool confirmedWin = solved.Value().best.won && confirmed(solved.Value());
    if (solved.Value().best.won && !confirmedWin && solver.Options().snapshots) {
        // A snapshot's play differed from the fresh one: search again without snapshots.
        SolverOptions fresh = solver.Options();
        fresh.snapshots = false;
        // The first search's cost is added now because a successful second search replaces
        // `solved`, and the sums further down then see only the new one.
        row.candidates += solved.Value().candidates;
        row.simSeconds += solved.Value().simSeconds;
        row.steppedSeconds += solved.Value().steppedSeconds;
        if (auto again = LevelSolver(fresh).Solve(ref.Value())) {
            solved = std::move(again);
            // The second search's win has to pass the same replay; `confirmed` takes the result as
            // a parameter so that it judges the new shots.
            confirmedWin = solved.Value().best.won && confirmed(solved.Value());
        }
    }
    const SolveResult& s = solved.Value();
    row.balls = s.best.ballsGiven;
    row.needed = s.best.ballsUsed;
    row.candidates += s.candidates;
    row.simSeconds += s.simSeconds;
    row.steppedSeconds += s.steppedSeconds;
    row.shots = s.shots;
    row.won = s.best.won;
    if (row.won) {
        if (!confirmedWin) {
            // The win is withdrawn but the shots stay in the row, so they can still be stored as a
            // try.
            row.won = false;
            row.note = "the winning shots did not win again when replayed (the play is not deterministic)";
        } else if (options.forgiveness) {
            // A win is as forgiving as its least forgiving shot. `forgiveness` starts at -1, below
            // any share, so the test on `hardestShot` is what lets the first shot in; ties keep
            // the earlier shot. Shares of 0.8, 0.4 and 0.4 give 0.4 with hardest shot 1, counted
            // from 0.
            for (std::size_t i = 0; i < row.shots.size(); ++i) {
                double sim = 0;
                const double share = ShotForgiveness(solver, ref.Value(), row.shots, i, row.needed, &row.candidates, &sim);
                row.simSeconds += sim;
                row.steppedSeconds += sim;
                if (row.hardestShot < 0 || share < row.forgiveness) {
                    row.forgiveness = share;
                    row.hardestShot = static_cast<int>(i);
                }
            }
        }
    } else {
        row.note = "best try: " + std::to_string(s.best.hits) + " of " + std::to_string(s.best.targets) +
                   " targets hit with " + std::to_string(s.best.ballsUsed) + " balls";
        if (!s.best.problem.empty()) row.note += " (" + s.best.problem + ")";
    }
    return row;
}

// The order and widths of these fields are a contract with Decode: a field added here must be read
// there at the same place. The level's name is not sent, since the parent knows it. In the first
// byte bit 0 is `won` and bit 1 is `searched`, so a searched level without a win sends 2 and a won
// one 3.
std::string Encode(const LevelCertificate& r) {
    WireWriter w;
    w.Put(static_cast<std::uint8_t>((r.won ? 1 : 0) | (r.searched ? 2 : 0)));
    for (int v : {r.balls, r.needed, r.candidates}) w.Put(static_cast<std::int32_t>(v));
    w.Put(r.seconds).Put(r.simSeconds).Put(r.steppedSeconds).Put(static_cast<std::uint32_t>(r.shots.size()));
    for (const Shot& s : r.shots) w.Put(s.angle).Put(s.strength);
    w.Put(r.note).Put(r.forgiveness).Put(static_cast<std::int32_t>(r.hardestShot));
    return w.Take();
}

std::optional<LevelCertificate> Decode(const std::string& bytes, const std::string& name) {
    LevelCertificate r;
    r.level = name;
    WireReader in(bytes);
    std::uint8_t won = 0;
    std::int32_t ints[3] = {};
    std::uint32_t shots = 0;
    bool ok = in.Get(won);
    for (std::int32_t& v : ints) ok = ok && in.Get(v);
    ok = ok && in.Get(r.seconds) && in.Get(r.simSeconds) && in.Get(r.steppedSeconds) && in.GetCount(shots, 2 * sizeof(float));
    // The list is sized only when everything before it was read, so a broken message does not lead
    // to an allocation from a meaningless count.
    r.shots.resize(ok ? shots : 0);
    for (Shot& s : r.shots) ok = ok && in.Get(s.angle) && in.Get(s.strength);
    std::int32_t hardest = -1;
    // Bytes left over are an error too, which catches an Encode that writes more than is read
    // here.
    ok = ok && in.Get(r.note) && in.Get(r.forgiveness) && in.Get(hardest) && in.AtEnd();
    r.hardestShot = hardest;
    if (!ok) return std::nullopt;
    r.won = (won & 1) != 0;
    r.searched = (won & 2) != 0;
    r.balls = ints[0];
    r.needed = ints[1];
    r.candidates = ints[2];
    return r;
}

}  // namespace

double ShotForgiveness(const LevelSolver& solver, const LevelRef& level, const std::vector<Shot>& shots, std::size_t index,
                       int ballsUsed, int* playsMade, double* simSeconds) {
    if (index >= shots.size()) return 0;
    // The shots before the moved one are the same for the whole grid: with snapshots they are
    // played once, and each point of the grid goes on from there.
    const std::vector<Shot> prefix(shots.begin(), shots.begin() + static_cast<std::ptrdiff_t>(index));
    std::vector<std::vector<Shot>> tails;
    int plays = 0, wins = 0;
    // Two steps either side in both directions make 5 x 5 = 25 points, of which the centre is
    // counted as won without a play. If 14 of the other 24 win, the share is 15 / 25 = 0.6; it
    // cannot fall below 1 / 25.
    for (int a = -kForgiveSteps; a <= kForgiveSteps; ++a)
        for (int st = -kForgiveSteps; st <= kForgiveSteps; ++st) {
            ++plays;
            if (a == 0 && st == 0) {  // the shot as found: the win it is
                ++wins;
                continue;
            }
            std::vector<Shot> tail(shots.begin() + static_cast<std::ptrdiff_t>(index), shots.end());
            tail[0].angle += kForgiveAngleStep * static_cast<float>(a);
            // Points past the ends of the strength range land on the end and are still played and
            // counted, so the divisor stays 25. A shot found at 4.0 is tried at 3.7 and 3.85, and
            // at 4.0 for both upward steps.
            tail[0].strength = std::clamp(tail[0].strength + kForgiveStrengthStep * static_cast<float>(st), 0.0f, 4.0f);
            tails.push_back(std::move(tail));
        }
    for (const auto& played : solver.PlayFrom(level, prefix, tails)) {
        if (playsMade) ++*playsMade;
        if (played && simSeconds) *simSeconds += played.Value().simSeconds;
        // A play that failed to run counts as lost; one that wins with fewer balls counts as won.
        if (played && played.Value().won && played.Value().ballsUsed <= ballsUsed) ++wins;
    }
    return static_cast<double>(wins) / static_cast<double>(plays);
}

void CertifyLevels(const LevelSolver& solver, const std::vector<std::string>& names, int jobs,
                   const std::function<void(std::size_t, LevelCertificate)>& done, CertifyOptions options) {
    // The clock runs around the work itself, inside the child when there is one, so time spent
    // waiting for a free job is not included.
    auto timed = [](const std::function<LevelCertificate()>& certify) {
        const auto t0 = std::chrono::steady_clock::now();
        LevelCertificate row = certify();
        row.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        return row;
    };
    // Without snapshots or fork the levels run here one after another in the order of `names`, and
    // `jobs` has no effect.
    if (!solver.Options().snapshots || !CanFork()) {
        for (std::size_t i = 0; i < names.size(); ++i)
            done(i, timed([&] { return CertifyHere(solver, names[i], options); }));
        return;
    }
    // The shared prefabs are parsed here once, before the first fork; a failure to boot shows in
    // each level's own answer.
    if (solver.Prefabs()->Size() == 0) (void)solver.WarmUp();
    RunEachInFork(
        names.size(), jobs,
        [&](std::size_t i) {
            // Its snapshots' children run where it runs (a level's work is one processor's).
            StayOnThisProcessor();
            return Encode(timed([&] { return CertifyHere(solver, names[i], options); }));
        },
        [&](std::size_t i, engine::Result<std::string> answer) {
            // The test is for an error that begins with "no ", so the wording of the message
            // matters: another beginning would turn the retry here into a failed row. A level that
            // could not be set up does not come this way; it arrives as a decoded row with a note.
            if (!answer && answer.Error().rfind("no ", 0) == 0) {
                // No process could be made: the same work here.
                done(i, timed([&] { return CertifyHere(solver, names[i], options); }));
                return;
            }
            LevelCertificate row;
            row.level = names[i];
            if (!answer) {
                row.note = "certifying it failed: " + answer.Error();
            } else if (auto decoded = Decode(answer.Value(), names[i])) {
                row = std::move(*decoded);
            } else {
                row.note = "certifying it answered garbled bytes";
            }
            done(i, std::move(row));
        });
}

LevelCertificate CertifyLevel(const LevelSolver& solver, const std::string& name, CertifyOptions options) {
    LevelCertificate row;
    // The lambda can refer to the local `row` because `done` is called before CertifyLevels
    // returns.
    CertifyLevels(solver, {name}, 1, [&](std::size_t, LevelCertificate r) { row = std::move(r); }, options);
    return row;
}

}  // namespace solver
