#include "tools/levels/solver/LevelSolver.h"

#include "engine/Engine.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"
#include "engine/input/Input.h"
#include "engine/tasks/DueTime.h"
#include "engine/ui/EventSystem.h"
#include "game/ball/ControllBall.h"
#include "game/ball/ControlPlayer.h"
#include "game/ball/FightCamera.h"
#include "game/config/ConfigManger.h"
#include "game/core/Const.h"
#include "game/core/GameTypes.h"
#include "game/core/ILevelIDHandler.h"
#include "game/core/LevelManager.h"
#include "game/economy/GuideManager.h"
#include "game/level_objects/LevelGate.h"
#include "game/level_objects/LevelTarget.h"
#include "game/platform/ScriptHooks.h"

#include "tools/levels/solver/RunInFork.h"
#include "tools/levels/solver/Wire.h"

#include <algorithm>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <regex>

namespace solver {

namespace {

// Where the drag starts: the middle of the field, clear of every button.
constexpr engine::Vector2 kFieldTap{540, 900};

template <typename T>
using Result = engine::Result<T>;

// Makes `e` the engine singletons resolve through, and the previous one again afterwards (a
// side engine must not take over the game's singletons).
class UseEngine {
public:
    explicit UseEngine(engine::Engine& e) : _previous(engine::Engine::Current()) { e.MakeCurrent(); }
    ~UseEngine() {
        if (_previous) _previous->MakeCurrent();
    }
    UseEngine(const UseEngine&) = delete;
    UseEngine& operator=(const UseEngine&) = delete;

private:
    engine::Engine* _previous;
};

bool ParseInt(const std::string& text, int& out) {
    if (text.empty() || text.size() > 9) return false;
    out = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        out = out * 10 + (c - '0');
    }
    return true;
}

// One fresh engine with the game scene and one level in play.
class Session {
public:
    Session(const SolverOptions& options, std::shared_ptr<engine::PrefabCache> prefabs)
        : _options(options), _prefabs(std::move(prefabs)) {}

    // A fresh engine with the game scene started, no level placed yet.
    engine::Status Boot(const LevelStart* start) {
        engine::EngineOptions o;
        o.assetRoot = _options.assetRoot;
        o.assetOverlay = _options.assetOverlay;
        o.seed = _options.seed;
        o.prefabCache = _prefabs;
        o.effects = false;
        _engine = std::make_unique<engine::Engine>(o);
        _engine->GetLog().SetSink({});
        RegisterGameTypes(*_engine);
        // The game's stored values before start-up, which reads them.
        if (start) _engine->GetStore().SetEntries(start->store);
        if (!_engine->LoadScene("Scenes/Game")) return engine::Status::Fail("the game scene did not load: " + LastError());
        Frame();
        LevelManager* lm = LevelManager::HasInstance() ? LevelManager::Instance() : nullptr;
        if (!lm || !lm->CurLvIDHandler) return engine::Status::Fail("the game did not start up: " + LastError());
        // A level is played here without the tutorial: its steps teach buttons, not shots, and
        // the game's own play of the level went through them already.
        if (GuideManager::HasInstance()) GuideManager::Instance()->CompleteGuide();
        return engine::Status{};
    }

    engine::Status Start(const LevelRef& level, const LevelStart* start) {
        if (auto booted = Boot(start); !booted) return booted;
        LevelManager* lm = LevelManager::Instance();
        if (start) {
            // The game's random as play begins. Subscribed before the level is made, so this
            // runs before the level's own handler places its content.
            _startHandle = lm->OnLevelStateChange.Subscribe([this, lm, random = start->random](ELevelState s) {
                if (s != ELevelState::Playing) return;
                _engine->GetRandom() = random;
                lm->OnLevelStateChange.Unsubscribe(_startHandle);
            });
        }
        if (auto placed = Place(*lm, level, start); !placed) return placed;
        if (start) _firstShotAfter = std::max(kViewSettleSeconds, start->firstShotAfter);
        lm->OnNewBall.Subscribe([this] { ++_newBalls; });

        // The first tap on the field starts play, as a player starts it.
        Pointer(engine::PointerAction::Down);
        Pointer(engine::PointerAction::Up);
        _result.ballsGiven = Player() ? Player()->Life() + (_newBalls > 0 ? 1 : 0) : 0;
        _result.targets = lm->CurTargetCount();
        return engine::Status{};
    }

    // Runs until the ball is ready or the level has ended; false when neither came in time.
    bool WaitReady(double maxSeconds) {
        const int frames = static_cast<int>(maxSeconds / kFrameSeconds);
        for (int i = 0; i < frames; ++i) {
            if (Ended() || BallReady(*_engine, _firstShotAfter)) return true;
            Frame();
        }
        return Ended() || BallReady(*_engine, _firstShotAfter);
    }

    // One shot and the wait after it (until the next ball is served or the level ends).
    void TakeShot(const Shot& shot) {
        _closest = std::numeric_limits<float>::max();
        std::string why;
        const int before = _newBalls;
        if (!PerformShot(*_engine, shot, &why)) {
            _result.problem = "shot " + std::to_string(_result.ballsUsed + 1) + " was refused: " + why;
            return;
        }
        ++_result.ballsUsed;
        const int frames = static_cast<int>(_options.maxShotSeconds / kFrameSeconds);
        for (int i = 0; i < frames; ++i) {
            if (_newBalls > before || Ended()) break;
            Frame();
            Track();
        }
        if (!(_newBalls > before || Ended()))
            _result.problem = "shot " + std::to_string(_result.ballsUsed) + " did not settle within " +
                              std::to_string(static_cast<int>(_options.maxShotSeconds)) + " s";
        _result.closeness = -_closest;
    }

    // Before shot `n` (1-based) of a play: runs until the ball is ready. Answers false when the
    // play cannot take that shot (the ball never got ready, or the level ended), with the play's
    // result in `out` (that of a play stopped there).
    bool ReadyFor(std::size_t n, PlayResult& out) {
        if (!WaitReady(_options.maxStartSeconds)) {
            out = Finish();
            out.problem = "the ball was not ready for shot " + std::to_string(n) + " within " +
                          std::to_string(static_cast<int>(_options.maxStartSeconds)) + " s";
            return false;
        }
        if (Ended()) {
            out = Finish();
            return false;
        }
        return true;
    }

    PlayResult Finish() {
        LevelManager* lm = LevelManager::Instance();
        _result.won = lm->LevelState() == ELevelState::Succeed;
        _result.lost = lm->LevelState() == ELevelState::Fail;
        _result.hits = lm->HitTargetCount();
        _result.targets = std::max(_result.targets, lm->CurTargetCount());
        _result.simSeconds = static_cast<double>(_frames) * kFrameSeconds;
        if (_result.won) _result.closeness = 0;
        _result.aims = _result.won || _result.lost ? std::vector<float>{} : Aims();
        return _result;
    }

    // What Finish would answer now, leaving the play as it is (a snapshot forked later finishes
    // its own play).
    PlayResult Peek() {
        const PlayResult kept = _result;
        PlayResult now = Finish();
        _result = kept;
        return now;
    }

    bool Ended() const {
        const ELevelState s = LevelManager::Instance()->LevelState();
        return s == ELevelState::Succeed || s == ELevelState::Fail;
    }
    bool HasProblem() const { return !_result.problem.empty(); }
    engine::Engine& GetEngine() { return *_engine; }
    double SimSeconds() const { return static_cast<double>(_frames) * kFrameSeconds; }

private:
    // Puts `level` in play position as the running game would have it: a normal level's sub
    // levels stand in a row 35 units apart, begun at the origin, so sub level S is loaded after
    // the ones before it in its row (from sub level 1, or where `start` says the row began).
    // Every load is followed by a frame, as in play: a level object starts (and its targets
    // register) on the frame after it is made, and the one it replaces must be gone by then.
    engine::Status Place(LevelManager& lm, const LevelRef& level, const LevelStart* start) {
        Frame();
        // The sub levels the row holds before this one.
        long before = level.sub - 1;
        if (start) {
            before = std::lround(static_cast<double>(start->rootZ) / static_cast<double>(Const::LevelObjDistance));
            if (before < 0 || before > level.sub - 1)
                return engine::Status::Fail(level.name + " cannot stand at z " + std::to_string(start->rootZ) +
                                            ": sub level " + std::to_string(level.sub) + " is the first to " +
                                            std::to_string(level.sub) + " of its row, 0 to " +
                                            std::to_string(35 * (level.sub - 1)) + " units along");
        }
        if (level.challenge) {
            lm.DestroyLevelRoot(true);
            lm.SetLevelMode(ELevelMode::Challenge);
            Frame();
            lm.DestroyLevelRoot(true);
            lm.CurLvIDHandler->SetCurLevelID(LevelID(level.big, 1));
            lm.LoadLevel(true);
            Frame();
        } else {
            const BigLvIDData* record = nullptr;
            for (const BigLvIDData* r : ConfigManger::Instance().BigLvIDData().GetDataList())
                if (r && static_cast<int>(r->BigLvID) == level.big) {
                    record = r;
                    break;
                }
            if (!record)
                return engine::Status::Fail("Config/BigLvIDData has no record with BigLvID " + std::to_string(level.big) +
                                            ", so the game never plays " + level.name);
            const int fir = static_cast<int>(record->ID);
            const int first = level.sub - static_cast<int>(before);
            lm.DestroyLevelRoot(true);
            lm.CurLvIDHandler->SetCurLevelID(LevelID(fir, first));
            lm.LoadLevel(true);
            Frame();
            for (int s = first + 1; s <= level.sub; ++s) {
                lm.DestroyLevelRoot(false);
                lm.CurLvIDHandler->SetCurLevelID(LevelID(fir, s));
                lm.LoadLevel(false);
                Frame();
            }
        }
        const std::string path = lm.CurLvIDHandler->GetLvSourcePath();
        if (!lm.LevelRoot() || path != "Prefabs/Level/" + level.name)
            return engine::Status::Fail(level.name + " could not be put in play: " + LastError());
        if (start && lm.LevelRoot()->GetTransform().Position().z != start->rootZ)
            return engine::Status::Fail(level.name + " stands at z " + std::to_string(lm.LevelRoot()->GetTransform().Position().z) +
                                        ", not at " + std::to_string(start->rootZ) + " where its start has it");
        return engine::Status{};
    }

    void Pointer(engine::PointerAction action) {
        _engine->GetInput().QueuePointer(action, kFieldTap);
        Frame();
    }
    void Frame() {
        _engine->RunFrame(kFrameSeconds);
        ++_frames;
    }
    ControlPlayer* Player() const { return ControlPlayer::HasInstance() ? ControlPlayer::Instance() : nullptr; }

    // What is left to hit: targets still standing, goal gates.
    std::vector<engine::Vector3> LeftToHit() {
        std::vector<engine::Vector3> out;
        for (const auto& ref : LevelManager::Instance()->LevelTargets)
            if (const LevelTarget* t = ref.Get(); t && !t->IsDie() && !t->IsHitting) out.push_back(t->GetTransform().Position());
        if (_gatesKnown == false) {
            for (LevelGate* g : _engine->GetScene().FindObjectsOfType<LevelGate>()) _gates.emplace_back(g);
            _gatesKnown = true;
        }
        for (const auto& ref : _gates)
            if (const LevelGate* g = ref.Get()) out.push_back(g->GetTransform().Position());
        return out;
    }

    // Directions from the ball to what is left to hit, nearest first (ahead of the ball only).
    std::vector<float> Aims() {
        ControlPlayer* p = Player();
        engine::Rigidbody* body = p ? p->Rigidbody() : nullptr;
        if (!body) return {};
        const engine::Vector3 at = body->Position();
        std::vector<std::pair<float, float>> found;  // distance, angle
        for (const engine::Vector3& where : LeftToHit()) {
            const float dx = where.x - at.x, dz = where.z - at.z;
            if (dz <= 0) continue;
            const float angle = static_cast<float>(std::atan2(static_cast<double>(dz), static_cast<double>(dx)) * 180.0 / 3.14159265358979323846);
            found.emplace_back(dx * dx + dz * dz, angle);
        }
        std::sort(found.begin(), found.end());
        std::vector<float> out;
        for (const auto& f : found) out.push_back(f.second);
        return out;
    }

    // The nearest approach of the ball to what is left to hit (targets still standing, goal
    // gates).
    void Track() {
        ControlPlayer* p = Player();
        engine::Rigidbody* body = p ? p->Rigidbody() : nullptr;
        if (!body) return;
        const engine::Vector3 at = body->Position();
        auto consider = [&](const engine::Vector3& where) {
            const engine::Vector3 d = where - at;
            _closest = std::min(_closest, std::sqrt(glm::dot(d, d)));
        };
        for (const auto& ref : LevelManager::Instance()->LevelTargets)
            if (const LevelTarget* t = ref.Get(); t && !t->IsDie() && !t->IsHitting)
                consider(t->GetTransform().Position());
        if (_gatesKnown == false) {
            for (LevelGate* g : _engine->GetScene().FindObjectsOfType<LevelGate>()) _gates.emplace_back(g);
            _gatesKnown = true;
        }
        for (const auto& ref : _gates)
            if (const LevelGate* g = ref.Get()) consider(g->GetTransform().Position());
    }

    std::string LastError() const {
        for (auto it = _engine->GetLog().Lines().rbegin(); it != _engine->GetLog().Lines().rend(); ++it)
            if (it->level >= engine::LogLevel::Error) return it->text;
        return "no error was logged";
    }

    const SolverOptions& _options;
    std::shared_ptr<engine::PrefabCache> _prefabs;
    std::unique_ptr<engine::Engine> _engine;
    PlayResult _result;
    int _newBalls = 0;
    long _frames = 0;
    float _closest = std::numeric_limits<float>::max();
    bool _gatesKnown = false;
    engine::EventHandle _startHandle{};
    double _firstShotAfter = kViewSettleSeconds;  // see LevelStart (later shots come later still)
    std::vector<engine::ObjectRef<LevelGate>> _gates;
};

// A play's result through a pipe.
void EncodePlayResult(WireWriter& w, const PlayResult& r) {
    w.Put(static_cast<std::uint8_t>((r.won ? 1 : 0) | (r.lost ? 2 : 0)));
    for (int v : {r.ballsGiven, r.ballsUsed, r.targets, r.hits}) w.Put(static_cast<std::int32_t>(v));
    w.Put(r.closeness).Put(r.simSeconds).Put(static_cast<std::uint32_t>(r.aims.size()));
    for (float a : r.aims) w.Put(a);
    w.Put(r.problem);
}

bool DecodePlayResult(WireReader& in, PlayResult& r) {
    std::uint8_t flags = 0;
    std::int32_t ints[4] = {};
    std::uint32_t aims = 0;
    bool ok = in.Get(flags);
    for (std::int32_t& v : ints) ok = ok && in.Get(v);
    ok = ok && in.Get(r.closeness) && in.Get(r.simSeconds) && in.GetCount(aims, sizeof(float));
    r.aims.assign(ok ? aims : 0, 0.0f);
    for (float& a : r.aims) ok = ok && in.Get(a);
    ok = ok && in.Get(r.problem);
    r.won = (flags & 1) != 0;
    r.lost = (flags & 2) != 0;
    r.ballsGiven = ints[0];
    r.ballsUsed = ints[1];
    r.targets = ints[2];
    r.hits = ints[3];
    return ok;
}

// The plays that continue one prefix of shots by one more shot, each answered exactly as
// LevelSolver::Play(level, prefix + shot) answers it.
//
// Without snapshots every play boots a fresh engine and replays the prefix. With snapshots the
// prefix is played once, up to the moment the ball is ready for the next shot, and every
// continuation runs in a forked copy of that moment (RunInFork): no boot and no replay per
// candidate. A fork that cannot be made falls back to the fresh play.
class Continuations {
public:
    Continuations(const LevelSolver& solver, const LevelRef& level, const std::vector<Shot>& prefix,
                  const LevelStart* start)
        : _solver(solver), _level(level), _prefix(prefix), _start(start) {}
    Continuations(const Continuations&) = delete;
    Continuations& operator=(const Continuations&) = delete;

    Result<PlayResult> Play(const Shot& shot) { return Play(std::vector<Shot>{shot}); }

    // The prefix, then `tail` (at least one shot), as LevelSolver::Play plays prefix + tail.
    Result<PlayResult> Play(const std::vector<Shot>& tail) {
        if (!_solver.Options().snapshots || !CanFork()) return Fresh(tail);
        if (!_prepared) Prepare();
        if (_stopped) return *_stopped;
        if (!_session) return Fresh(tail);
        UseEngine guard(_session->GetEngine());
        Session& session = *_session;
        const std::size_t before = _prefix.size();
        auto answer = RunInFork([&session, &tail, before] {
            // The child has only this thread: a lock another thread of certify's held at the
            // fork stays held here, so the child leaves the shared prefab cache alone.
            session.GetEngine().GetResources().SetSharedCache(nullptr);
            PlayResult result;
            bool stopped = false;
            for (std::size_t k = 0; k < tail.size(); ++k) {
                if (k > 0 && !session.ReadyFor(before + k + 1, result)) {
                    stopped = true;
                    break;
                }
                session.TakeShot(tail[k]);
                if (session.HasProblem() || session.Ended()) break;
            }
            WireWriter w;
            EncodePlayResult(w, stopped ? result : session.Finish());
            return w.Take();
        });
        if (!answer) {
            // No snapshot this time (no process could be made): the same play the slow way.
            if (answer.Error().rfind("no ", 0) == 0) return Fresh(tail);
            return Result<PlayResult>::Fail("the play of shot " + std::to_string(_prefix.size() + 1) + " failed: " + answer.Error());
        }
        PlayResult decoded;
        WireReader in(answer.Value());
        if (!DecodePlayResult(in, decoded) || !in.AtEnd())
            return Result<PlayResult>::Fail("the play of a shot answered garbled bytes");
        _stepped += decoded.simSeconds - session.SimSeconds();
        return decoded;
    }

    // The play of the prefix alone, up to the moment the ball is ready for the next shot (or
    // where it stopped).
    Result<PlayResult> AtReady() {
        if (!_prepared) Prepare();
        if (_stopped) return *_stopped;
        Result<PlayResult> now = Result<PlayResult>::Fail("the prefix was not played");
        if (_session) {
            UseEngine guard(_session->GetEngine());
            now = _session->Peek();
        }
        // Without snapshots every continuation is a fresh play: the moment is not kept.
        if (!(_solver.Options().snapshots && CanFork())) _session.reset();
        return now;
    }

    // Game time this object actually stepped (the prefix once, each continuation's own part).
    double SteppedSeconds() const { return _stepped; }

private:
    Result<PlayResult> Fresh(const std::vector<Shot>& tail) {
        std::vector<Shot> shots = _prefix;
        shots.insert(shots.end(), tail.begin(), tail.end());
        auto r = _solver.Play(_level, shots, _start);
        if (r) _stepped += r.Value().simSeconds;
        return r;
    }

    // Plays the prefix as Play does, then waits for the ball of the next shot.
    void Prepare() {
        _prepared = true;
        _session = std::make_unique<Session>(_solver.Options(), _solver.Prefabs());
        if (auto started = _session->Start(_level, _start); !started) {
            _stopped = Result<PlayResult>::Fail(started.Error());
            _session.reset();
            return;
        }
        UseEngine guard(_session->GetEngine());
        for (std::size_t i = 0; i <= _prefix.size(); ++i) {
            PlayResult stopped;
            if (!_session->ReadyFor(i + 1, stopped)) {
                _stopped = Result<PlayResult>(stopped);
                break;
            }
            if (i == _prefix.size()) break;
            _session->TakeShot(_prefix[i]);
            if (_session->HasProblem() || _session->Ended()) {
                _stopped = Result<PlayResult>(_session->Finish());
                break;
            }
        }
        _stepped += _session->SimSeconds();
#if defined(__GLIBC__)
        // What earlier plays freed is still mapped: hand it back before the first fork, so no
        // child copies its page tables or writes into it by copy-on-write.
        malloc_trim(0);
#endif
    }

    const LevelSolver& _solver;
    const LevelRef& _level;
    const std::vector<Shot>& _prefix;
    const LevelStart* _start;
    bool _prepared = false;
    std::unique_ptr<Session> _session;
    std::optional<Result<PlayResult>> _stopped;
    double _stepped = 0;
};

// The search's order of merit: a win with fewer balls, then more hits, then a closer miss.
bool Better(const PlayResult& a, const PlayResult& b) {
    if (a.won != b.won) return a.won;
    if (a.won) return a.ballsUsed < b.ballsUsed;
    if (a.hits != b.hits) return a.hits > b.hits;
    return a.closeness > b.closeness;
}

struct Candidate {
    std::vector<Shot> shots;
    PlayResult result;
};

// The coarse grid, from the middle outwards (a straight shot is the likeliest to win first),
// strongest first.
// Shots are kept to two decimals, as the solution files store them, so a stored shot replays
// exactly the shot that was searched.
Shot Quantized(float angle, float strength) {
    auto q = [](float v) { return static_cast<float>(std::round(static_cast<double>(v) * 100.0) / 100.0); };
    return {q(angle), q(strength)};
}

std::vector<Shot> CoarseGrid(const SolverOptions& o) {
    std::vector<float> angles{90};
    for (int k = 1; k <= o.angleSteps; ++k) {
        angles.push_back(90 - o.angleStep * static_cast<float>(k));
        angles.push_back(90 + o.angleStep * static_cast<float>(k));
    }
    std::vector<Shot> grid;
    for (float s : o.strengths)
        for (float a : angles) grid.push_back(Quantized(a, s));
    return grid;
}

// A prefix's first candidates: straight at the nearest of what is left to hit, then the grid
// (without the shots already aimed).
std::vector<Shot> FirstShots(const SolverOptions& o, const PlayResult& after) {
    std::vector<Shot> out;
    auto add = [&](const Shot& s) {
        if (std::find(out.begin(), out.end(), s) == out.end()) out.push_back(s);
    };
    const std::size_t aimed = std::min(after.aims.size(), static_cast<std::size_t>(std::max(0, o.aimedTargets)));
    for (std::size_t k = 0; k < std::min<std::size_t>(2, o.strengths.size()); ++k)
        for (std::size_t i = 0; i < aimed; ++i) add(Quantized(std::clamp(after.aims[i], 5.0f, 175.0f), o.strengths[k]));
    for (const Shot& s : CoarseGrid(o)) add(s);
    return out;
}

std::vector<Shot> Around(const Shot& s) {
    std::vector<Shot> out;
    for (float da : {-5.0f, -2.5f, 2.5f, 5.0f})
        for (float ds : {-0.4f, 0.0f, 0.4f}) {
            const Shot n = Quantized(std::clamp(s.angle + da, 5.0f, 175.0f), std::clamp(s.strength + ds, 0.6f, 4.0f));
            if (!(n == s)) out.push_back(n);
        }
    for (float ds : {-0.4f, 0.4f}) {
        const Shot n = Quantized(s.angle, std::clamp(s.strength + ds, 0.6f, 4.0f));
        if (!(n == s)) out.push_back(n);
    }
    return out;
}

}  // namespace

engine::Result<LevelRef> LevelRef::FromName(const std::string& name) {
    LevelRef r;
    r.name = name;
    static const std::regex normal(R"(Level_(\d+)_(\d+))"), challenge(R"(ChaLv_(\d+))");
    std::smatch m;
    if (std::regex_match(name, m, normal) && ParseInt(m[1], r.big) && ParseInt(m[2], r.sub) && r.sub >= 1 &&
        r.sub <= LevelID::SmallLvCount)
        return r;
    if (std::regex_match(name, m, challenge) && ParseInt(m[1], r.big)) {
        r.challenge = true;
        r.sub = 1;
        return r;
    }
    return engine::Result<LevelRef>::Fail("'" + name + "' is not a level name (Level_F_S with S 1.." +
                                          std::to_string(LevelID::SmallLvCount) + ", or ChaLv_N)");
}

bool BallReady(engine::Engine& engine, double notBefore) {
    UseEngine guard(engine);
    if (!LevelManager::HasInstance() || LevelManager::Instance()->LevelState() != ELevelState::Playing) return false;
    if (!ScriptHooks::Instance().Shoot || !ControlPlayer::HasInstance()) return false;
    ControlPlayer* p = ControlPlayer::Instance();
    const ControllBall* c = p->Controller();
    const engine::Rigidbody* body = p->Rigidbody();
    if (!c || !body || c->IsControl() || c->TouchBall()) return false;
    const engine::Vector3 v = body->Velocity();
    if (glm::dot(v, v) >= 1e-4f) return false;
    // The view has settled: the same drag, whichever way the level was entered.
    const double now = engine.GetClock().TimePrecise();
    if (!engine::IsDue(LevelManager::Instance()->PlayBeganAt() + notBefore, now)) return false;
    if (FightCamera::HasInstance() && FightCamera::Instance()->IsMoving()) return false;
    const engine::Input& input = engine.GetInput();
    return !engine.GetEventSystem().IsPointerOverUI(ControllBall::ScriptedPressPoint(input.ScreenWidth(), input.ScreenHeight()));
}

bool PerformShot(engine::Engine& engine, const Shot& shot, std::string* why) {
    UseEngine guard(engine);
    if (!ScriptHooks::Instance().Shoot) {
        if (why) *why = "the player ball has no shot hook";
        return false;
    }
    auto drag = ScriptHooks::Instance().Shoot(shot.angle, shot.strength);
    if (!drag) {
        if (why) *why = drag.Error();
        return false;
    }
    for (const auto& make : drag.Value()) {
        const engine::PointerEvent p = make();
        engine.GetInput().QueuePointer(p.action, p.position);
        engine.RunFrame(kFrameSeconds);
    }
    return true;
}

LevelSolver::LevelSolver(SolverOptions options)
    : _options(std::move(options)), _prefabs(std::make_shared<engine::PrefabCache>()) {}

engine::Status LevelSolver::WarmUp() const {
    Session session(_options, _prefabs);
    return session.Boot(nullptr);
}

std::vector<engine::Result<PlayResult>> LevelSolver::PlayFrom(const LevelRef& level, const std::vector<Shot>& prefix,
                                                             const std::vector<std::vector<Shot>>& tails) const {
    Continuations from(*this, level, prefix, nullptr);
    std::vector<Result<PlayResult>> out;
    out.reserve(tails.size());
    for (const auto& tail : tails)
        out.push_back(tail.empty() ? Result<PlayResult>::Fail("a play from a prefix needs at least one more shot") : from.Play(tail));
    return out;
}

engine::Result<PlayResult> LevelSolver::Play(const LevelRef& level, const std::vector<Shot>& shots,
                                             const LevelStart* start) const {
    Session session(_options, _prefabs);
    if (auto started = session.Start(level, start); !started) return Result<PlayResult>::Fail(started.Error());
    for (std::size_t i = 0; i < shots.size(); ++i) {
        PlayResult stopped;
        if (!session.ReadyFor(i + 1, stopped)) return stopped;
        session.TakeShot(shots[i]);
        if (session.HasProblem() || session.Ended()) break;
    }
    return session.Finish();
}

engine::Result<SolveResult> LevelSolver::Solve(const LevelRef& level, const LevelStart* start) const {
    PlayMemo memo;
    if (!_options.narrowFirst) return Search(level, start, _options, memo);
    SolverOptions narrow = _options;
    narrow.angleStep = 2 * _options.angleStep;
    narrow.angleSteps = std::max(1, _options.angleSteps / 2);
    if (narrow.strengths.size() > 2) narrow.strengths.resize(2);
    narrow.refineSeeds = std::min(1, _options.refineSeeds);
    auto first = Search(level, start, narrow, memo);
    if (!first || first.Value().best.won) return first;
    // The full grid holds the narrow one: what the narrow search played is not played again.
    auto full = Search(level, start, _options, memo);
    if (!full) return full;
    // The answer of the full search, with the work of both.
    SolveResult& out = full.Value();
    out.candidates += first.Value().candidates;
    out.simSeconds += first.Value().simSeconds;
    out.steppedSeconds += first.Value().steppedSeconds;
    out.wallSeconds += first.Value().wallSeconds;
    return full;
}

engine::Result<SolveResult> LevelSolver::Search(const LevelRef& level, const LevelStart* start, const SolverOptions& grid,
                                                PlayMemo& memo) const {
    const auto t0 = std::chrono::steady_clock::now();
    SolveResult out;
    auto counted = [&](Result<PlayResult> r) {
        ++out.candidates;
        if (r) out.simSeconds += r.Value().simSeconds;
        return r;
    };
    const Continuations* current = nullptr;  // the prefix being continued
    auto finish = [&](Candidate best) {
        if (current) out.steppedSeconds += current->SteppedSeconds();
        out.best = std::move(best.result);
        out.shots = std::move(best.shots);
        out.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        return out;
    };

    // The level before any shot, from the snapshot the first shots start from.
    const std::vector<Shot> noShots;
    auto root = std::make_unique<Continuations>(*this, level, noShots, start);
    auto none = counted(root->AtReady());
    if (!none) return Result<SolveResult>::Fail(none.Error());
    const int balls = std::max(1, none.Value().ballsGiven);
    Candidate overall{{}, none.Value()};
    std::vector<Candidate> beam{overall};

    for (int ball = 0; ball < balls && !beam.empty(); ++ball) {
        std::vector<Candidate> next;
        for (const Candidate& prefix : beam) {
            std::vector<Candidate> tried;
            std::unique_ptr<Continuations> own =
                root ? std::move(root) : std::make_unique<Continuations>(*this, level, prefix.shots, start);
            Continuations& from = *own;
            current = &from;
            auto tryShot = [&](const Shot& s) -> bool {
                std::vector<Shot> shots = prefix.shots;
                shots.push_back(s);
                auto known = memo.find(shots);
                auto r = known != memo.end() ? Result<PlayResult>(known->second) : counted(from.Play(s));
                if (!r) return false;
                memo.emplace(shots, r.Value());
                // A shot that was refused or never settled is no candidate.
                if (!r.Value().problem.empty() || r.Value().ballsUsed < static_cast<int>(shots.size())) return false;
                tried.push_back({std::move(shots), r.Value()});
                return tried.back().result.won;
            };
            for (const Shot& s : FirstShots(grid, prefix.result))
                if (tryShot(s)) return finish(tried.back());
            // Refine around the two best of the grid.
            std::sort(tried.begin(), tried.end(), [](const Candidate& a, const Candidate& b) { return Better(a.result, b.result); });
            const std::size_t seeds = std::min<std::size_t>(static_cast<std::size_t>(std::max(0, grid.refineSeeds)), tried.size());
            std::vector<Shot> centres;
            for (std::size_t i = 0; i < seeds; ++i) centres.push_back(tried[i].shots.back());
            for (const Shot& c : centres)
                for (const Shot& s : Around(c))
                    if (tryShot(s)) return finish(tried.back());
            for (auto& c : tried) next.push_back(std::move(c));
            out.steppedSeconds += from.SteppedSeconds();
            current = nullptr;
        }
        // Only a play that leaves a ball to shoot can be continued.
        std::sort(next.begin(), next.end(), [](const Candidate& a, const Candidate& b) { return Better(a.result, b.result); });
        if (!next.empty() && Better(next.front().result, overall.result)) overall = next.front();
        beam.clear();
        for (auto& c : next) {
            if (static_cast<int>(beam.size()) >= grid.beamWidth) break;
            if (c.result.lost || c.result.won) continue;
            beam.push_back(std::move(c));
        }
    }
    return finish(overall);
}

}  // namespace solver
