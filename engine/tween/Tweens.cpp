/*
 * Drives transforms, colors and floats over game time. A creation call stores what is driven as a
 * Track inside a Tween and returns a handle with its id, through which the setters find the tween
 * while it lives. Tick steps the live tweens: Step waits out the delay, captures the start value,
 * advances the loops and applies the eased value, and Finish makes the last step. Ending a tween
 * only flags it; Compact frees it when the outermost BusyScope closes, because callbacks may add
 * or kill tweens while the list is walked.
 */
#include "engine/tween/Tweens.h"

#include "engine/log/Log.h"
#include "engine/scene/Component.h"
#include "engine/time/Clock.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <iterator>
#include <utility>
#include <variant>

namespace engine {

namespace {
// Frame times are floats: 60 steps of 1/60 s may fall a hair short of 1 s. Anything this close
// to the end counts as the end.
constexpr double kEndTolerance = 1e-5;  // seconds
// Shorter than this is an instant tween (and keeps endless loops from dividing by ~0).
constexpr double kMinDuration = 1e-6;  // seconds

// Exact at both ends, so the last step lands on the end value bit for bit.
template <typename T>
T Mix(const T& a, const T& b, float e) {
    if (e == 1.0f) return b;
    if (e == 0.0f) return a;
    // Back and Elastic give e outside 0..1, which extrapolates: from 0 to 10 at e = 1.1 is 11.
    return a + (b - a) * e;
}

Color MixColor(const Color& a, const Color& b, float e) {
    if (e == 1.0f) return b;
    if (e == 0.0f) return a;
    return Color::Lerp(a, b, e);
}

Quaternion MixRotation(const Quaternion& a, const Quaternion& b, float e) {
    if (e == 1.0f) return b;
    if (e == 0.0f) return a;
    // slerp takes the shorter way round, so a turn of 270 degrees plays as 90 the other way.
    // Longer turns need an EulerTrack.
    return glm::slerp(a, b, e);
}

// --- what a tween drives ---------------------------------------------------------------------
// Transform tracks hold their own reference to the object they move: SetTarget may hand the
// tween's ownership to another object.

struct MoveTrack {
    ObjectRef<SceneObject> object;
    // World space, or the parent's when `local` is set. `from` is only a placeholder until Capture
    // reads the real pose at the start.
    Vector3 from{0}, to{0};
    bool local = false;
};
struct ScaleTrack {
    ObjectRef<SceneObject> object;
    Vector3 from{1}, to{1};
};
struct RotateTrack {
    ObjectRef<SceneObject> object;
    Quaternion from{1, 0, 0, 0}, to{1, 0, 0, 0};
};
// Blends the three angles as plain numbers, so a `to` 720 degrees past `from` makes two full
// turns.
struct EulerTrack {
    ObjectRef<SceneObject> object;
    Vector3 from{0}, to{0};  // degrees
};
// Swings the scale around `base`, the scale captured at the start, and comes back to it at the
// end.
struct PunchTrack {
    ObjectRef<SceneObject> object;
    Vector3 base{1}, punch{0};
    // Half-sine swings over the whole duration. PunchScale keeps it a whole number >= 1, so the
    // sine itself also reaches zero at the end.
    float halfSwings = 2;
    float elasticity = 1;
};
// `get` is called once, by Capture, to fill `from`; after that the tween only writes.
struct ColorTrack {
    std::function<Color()> get;
    std::function<void(Color)> set;
    Color from, to;
};
// `from` comes from the caller, so Capture has nothing to read for this track.
struct FloatTrack {
    float from = 0, to = 0;
    std::function<void(float)> set;
};

using Track = std::variant<MoveTrack, ScaleTrack, RotateTrack, EulerTrack, PunchTrack, ColorTrack, FloatTrack>;

// The punch's offset from the start at eased time e: half-sine swings, alternating sides,
// shrinking linearly to nothing at e = 1.
float PunchWave(const PunchTrack& p, float e) {
    // An exact 0 at both ends lets Apply write `base` unchanged instead of a sum with rounding
    // noise.
    if (e >= 1.0f || e <= 0.0f) return 0;
    // With halfSwings 2: e = 0.25 gives 1 * 0.75 = 0.75, and e = 0.75 gives -1 * elasticity *
    // 0.25. Elasticity scales only the swings to the opposite side; at 0 there are none.
    float s = std::sin(math::kPi * p.halfSwings * e);
    if (s < 0) s *= p.elasticity;
    return s * (1.0f - e);
}

// Rethrows to get at the type; anything not derived from std::exception gets a fixed text.
std::string Describe(std::exception_ptr e) {
    try {
        std::rethrow_exception(std::move(e));
    } catch (const std::exception& ex) {
        return ex.what();
    } catch (...) {
        return "unknown exception";
    }
}
}  // namespace

// State of one tween. The list holds it by unique_ptr, so a reference to it stays valid when a
// callback adds tweens and the vector grows.
struct Tweens::Tween {
    std::uint64_t id = 0;
    Track track;
    ObjectRef<SceneObject> target;  // owner: KillAll, dropped with it
    ObjectRef<Component> guard;     // optional owning component, dropped with it
    // Tells a tween that never had an owner from one whose owner is gone: the reference is null in
    // both cases, but only the second must end.
    bool hasTarget = false;
    bool hasGuard = false;
    double duration = 0;  // seconds, one loop
    double delay = 0;     // seconds still to wait before starting
    double elapsed = 0;   // seconds into the current loop
    Ease ease = kDefaultEase;
    int loops = 1;  // < 0: forever
    LoopType loopType = LoopType::Restart;
    // Parity is enough because Forward looks only at loop % 2, and it cannot overflow in an
    // endless tween.
    long long loopsDone = 0;  // endless tweens keep only its parity
    std::uint64_t createdFrame = 0;
    bool started = false;
    bool dead = false;
    std::function<void()> onComplete;
    std::function<void()> onUpdate;

    bool OwnersAlive() const { return (!hasTarget || target) && (!hasGuard || guard); }
    // Yoyo runs loops 0, 2, 4... forwards and 1, 3, 5... backwards.
    bool Forward(long long loop) const { return loopType == LoopType::Restart || loop % 2 == 0; }
};

// Held around any code that uses a Tween while callbacks may run. Scopes nest, as when a callback
// in Tick calls Kill; only the outermost one sweeps, so no Tween is freed while an outer caller
// still refers to it.
class Tweens::BusyScope {
public:
    explicit BusyScope(Tweens& t) : _t(t) { ++_t._busy; }
    ~BusyScope() {
        if (--_t._busy == 0 && _t._dirty) _t.Compact();
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    Tweens& _t;
};

// Runs user-reachable code for one tween and turns an exception into a log line and a Drop, so one
// failing callback does not stop the other tweens of the pass.
template <typename F>
void Tweens::Guarded(Tween& t, const char* what, F&& fn) {
    try {
        fn();
    } catch (...) {
        // The object may already be gone, or never have been set; the message then leaves out the
        // path.
        const SceneObject* o = t.target.Get();
        _log.Error("Exception in a tween's {}{}{}: {}; the tween is dropped", what, o ? " on '" : "",
                   o ? o->Path() + "'" : std::string(), Describe(std::current_exception()));
        Drop(t);
    }
}

Tweens::Tweens(Clock& clock, Log& log) : _clock(clock), _log(log) {}

Tweens::~Tweens() {
    // Never lowered again: a Kill coming from a destructor finds an empty list and cannot start a
    // Compact.
    ++_busy;  // a callback's captures may call back while they are destroyed
    auto all = std::move(_tweens);
    all.clear();
}

// --- creating tweens ------------------------------------------------------------------------

TweenHandle Tweens::Add(std::unique_ptr<Tween> tween, float duration) {
    // A bad duration still yields a live tween, so setters chained on the handle work and
    // OnComplete runs.
    if (!std::isfinite(duration) || duration < 0) {
        _log.Error("Tween duration {} is not a duration; the tween ends at its first step", duration);
        duration = 0;
    }
    // Ids only grow and tweens are appended, so the list stays sorted by id, as Find needs.
    tween->id = _nextId++;
    tween->duration = duration;
    tween->createdFrame = _clock.FrameCount();
    const TweenHandle handle(this, tween->id);
    _tweens.push_back(std::move(tween));
    ++_live;
    return handle;
}

// Only the end value is stored. The start pose is read when the tween starts, after any delay, so
// moves made until then count.
TweenHandle Tweens::MoveTo(SceneObject& object, const Vector3& to, float duration) {
    auto t = std::make_unique<Tween>();
    t->track = MoveTrack{&object, Vector3(0), to, false};
    t->target = &object;
    t->hasTarget = true;
    return Add(std::move(t), duration);
}

TweenHandle Tweens::LocalMoveTo(SceneObject& object, const Vector3& to, float duration) {
    auto t = std::make_unique<Tween>();
    t->track = MoveTrack{&object, Vector3(0), to, true};
    t->target = &object;
    t->hasTarget = true;
    return Add(std::move(t), duration);
}

TweenHandle Tweens::ScaleTo(SceneObject& object, const Vector3& to, float duration) {
    auto t = std::make_unique<Tween>();
    t->track = ScaleTrack{&object, Vector3(1), to};
    t->target = &object;
    t->hasTarget = true;
    return Add(std::move(t), duration);
}

TweenHandle Tweens::LocalRotateTo(SceneObject& object, const Quaternion& to, float duration) {
    auto t = std::make_unique<Tween>();
    t->track = RotateTrack{&object, Quaternion(1, 0, 0, 0), to};
    t->target = &object;
    t->hasTarget = true;
    return Add(std::move(t), duration);
}

TweenHandle Tweens::LocalEulerTo(SceneObject& object, const Vector3& degrees, float duration) {
    auto t = std::make_unique<Tween>();
    t->track = EulerTrack{&object, Vector3(0), degrees};
    t->target = &object;
    t->hasTarget = true;
    return Add(std::move(t), duration);
}

// Adds the component as guard to the object-owned tween: removing just the component also ends it,
// before the setter is called on something that is gone.
TweenHandle Tweens::ColorTo(Component& target, std::function<Color()> get, std::function<void(Color)> set,
                            const Color& to, float duration) {
    TweenHandle h = ColorTo(ObjectRef<SceneObject>(&target.GetObject()), std::move(get), std::move(set), to, duration);
    if (Tween* t = Find(h.Id())) {
        t->guard = &target;
        t->hasGuard = true;
    }
    return h;
}

TweenHandle Tweens::ColorTo(ObjectRef<SceneObject> target, std::function<Color()> get,
                            std::function<void(Color)> set, const Color& to, float duration) {
    if (!get || !set) {
        _log.Error("ColorTo refused: it needs both a getter and a setter");
        return {};
    }
    // A target already gone is refused here, as the tween would be dropped at its first step
    // anyway.
    if (!target) {
        _log.Error("ColorTo refused: its target is gone");
        return {};
    }
    auto t = std::make_unique<Tween>();
    t->track = ColorTrack{std::move(get), std::move(set), Color{}, to};
    t->target = target;
    t->hasTarget = true;
    return Add(std::move(t), duration);
}

// Has no owner: it runs until it finishes or is killed unless SetTarget gives it one, and KillAll
// does not find it before that.
TweenHandle Tweens::Float(float from, float to, float duration, std::function<void(float)> setter) {
    if (!setter) {
        _log.Error("Float tween refused: it needs a setter");
        return {};
    }
    auto t = std::make_unique<Tween>();
    t->track = FloatTrack{from, to, std::move(setter)};
    return Add(std::move(t), duration);
}

TweenHandle Tweens::PunchScale(SceneObject& object, const Vector3& punch, float duration, int vibrato,
                               float elasticity) {
    PunchTrack p{&object, Vector3(1), punch};
    // Guards the swing count against NaN and infinity; Add gets the original duration and reports
    // it.
    const float d = std::isfinite(duration) && duration > 0 ? duration : 0;
    // Vibrato counts half swings per second: 10 over 0.5 s gives 5. Zero or negative vibrato still
    // gives one swing.
    p.halfSwings = std::max(1.0f, std::round(static_cast<float>(std::max(vibrato, 0)) * d));
    p.elasticity = std::isfinite(elasticity) ? math::Clamp01(elasticity) : 1.0f;
    auto t = std::make_unique<Tween>();
    t->track = std::move(p);
    t->target = &object;
    t->hasTarget = true;
    // The default ease would bunch the swings together; Linear spaces them evenly.
    t->ease = Ease::Linear;
    return Add(std::move(t), duration);
}

// --- handle ---------------------------------------------------------------------------------

Tweens::Tween* Tweens::Find(std::uint64_t id) const {
    if (id == 0) return nullptr;
    // Binary search over the sorted ids. A dead tween still in the list counts as not found, so
    // its handle turns stale at once, not at the sweep.
    auto it = std::lower_bound(_tweens.begin(), _tweens.end(), id,
                               [](const std::unique_ptr<Tween>& t, std::uint64_t v) { return t->id < v; });
    return it != _tweens.end() && (*it)->id == id && !(*it)->dead ? it->get() : nullptr;
}

TweenHandle TweenHandle::SetEase(Ease ease) const {
    if (auto* t = _tweens ? _tweens->Find(_id) : nullptr) t->ease = ease;
    return *this;
}

TweenHandle TweenHandle::SetDelay(float seconds) const {
    auto* t = _tweens ? _tweens->Find(_id) : nullptr;
    if (!t) return *this;
    // A refused delay leaves the tween alive with the delay it had.
    if (!std::isfinite(seconds) || seconds < 0) {
        _tweens->_log.Error("Tween delay {} refused: not a duration", seconds);
    } else if (t->started) {
        _tweens->_log.Warning("Tween delay set after the tween started; ignored");
    } else {
        t->delay = seconds;
    }
    return *this;
}

TweenHandle TweenHandle::SetLoops(int count, LoopType type) const {
    if (auto* t = _tweens ? _tweens->Find(_id) : nullptr) {
        // Any negative count means endless and is stored as -1; 0 becomes 1, since a tween runs at
        // least one loop.
        t->loops = count < 0 ? -1 : std::max(count, 1);
        t->loopType = type;
    }
    return *this;
}

TweenHandle TweenHandle::OnComplete(std::function<void()> fn) const {
    if (auto* t = _tweens ? _tweens->Find(_id) : nullptr) t->onComplete = std::move(fn);
    return *this;
}

TweenHandle TweenHandle::OnUpdate(std::function<void()> fn) const {
    if (auto* t = _tweens ? _tweens->Find(_id) : nullptr) t->onUpdate = std::move(fn);
    return *this;
}

// Changes who owns the tween, not what it moves: the track keeps its own object. The guard is
// cleared, so a component set earlier no longer ends the tween.
TweenHandle TweenHandle::SetTarget(SceneObject& target) const {
    if (auto* t = _tweens ? _tweens->Find(_id) : nullptr) {
        t->target = &target;
        t->hasTarget = true;
        t->guard = nullptr;
        t->hasGuard = false;
    }
    return *this;
}

// Both the object and the component must now stay alive for the tween to go on.
TweenHandle TweenHandle::SetTarget(Component& target) const {
    if (auto* t = _tweens ? _tweens->Find(_id) : nullptr) {
        t->target = &target.GetObject();
        t->hasTarget = true;
        t->guard = &target;
        t->hasGuard = true;
    }
    return *this;
}

void TweenHandle::Kill(bool complete) const {
    if (_tweens) _tweens->Kill(*this, complete);
}

bool TweenHandle::IsPlaying() const { return _tweens && _tweens->IsPlaying(*this); }

// --- killing and asking ----------------------------------------------------------------------

void Tweens::Kill(TweenHandle handle, bool complete) {
    // Each Tweens counts ids from its own counter, so a handle from another one could match an
    // unrelated tween here.
    if (handle._tweens != this) return;
    // Keeps the tween allocated while its callbacks run; without it, a nested Kill would sweep it
    // under KillTween's feet.
    BusyScope busy(*this);
    if (Tween* t = Find(handle._id)) KillTween(*t, complete);
}

std::size_t Tweens::KillAll(const SceneObject& target, bool complete) {
    BusyScope busy(*this);
    std::size_t killed = 0;
    // Only the tweens there now: an OnComplete may start new ones on the same object.
    const std::size_t n = _tweens.size();
    for (std::size_t i = 0; i < n; ++i) {
        Tween& t = *_tweens[i];
        // `dead` is checked at each index because an OnComplete run for an earlier tween may have
        // killed this one.
        if (t.dead || !t.hasTarget || t.target.Get() != &target) continue;
        KillTween(t, complete);
        ++killed;
    }
    return killed;
}

bool Tweens::IsPlaying(TweenHandle handle) const {
    if (handle._tweens != this) return false;
    const Tween* t = Find(handle._id);
    // A tween whose owner is gone reads as not playing right away, even before the next Tick drops
    // it.
    return t && t->OwnersAlive();
}

void Tweens::KillTween(Tween& t, bool complete) {
    if (t.dead) return;
    // With an owner gone, even a completing kill is silent: no last value and no callbacks.
    if (!complete || !t.OwnersAlive()) {
        Drop(t);
        return;
    }
    Guarded(t, "Kill", [&] {
        // A tween killed before its start still needs its start values: a Yoyo of 2 loops ends on
        // them, and a punch returns to its base.
        if (!t.started) {
            t.started = true;
            if (!Capture(t)) return;
        }
        // Endless tweens jump to the end of the loop they are in.
        if (t.loops < 0) t.loops = static_cast<int>(t.loopsDone % 2) + 1;
        // An endless tween has just been given 1 or 2 loops. With loopsDone at 1 it gets 2, so
        // ApplyEnd sees loop 1 as the last and a Yoyo lands on its start.
        Finish(t);
    });
    Drop(t);
}

// Flags only; the callers hold a BusyScope, whose end sweeps. The early return keeps `_live` right
// when a tween is dropped twice, as happens after Finish.
void Tweens::Drop(Tween& t) {
    if (t.dead) return;
    t.dead = true;
    --_live;
    _dirty = true;
}

// --- frame loop -----------------------------------------------------------------------------

void Tweens::Tick() {
    // A callback calling Tick would advance tweens twice in one frame.
    if (_ticking) {
        _log.Error("Tweens::Tick called from inside a Tick; ignored");
        return;
    }
    BusyScope busy(*this);
    _ticking = true;
    const std::uint64_t frame = _clock.FrameCount();
    const double dt = _clock.DeltaTime();
    // Tweens made by the callbacks below are appended and wait for the next frame.
    const std::size_t n = _tweens.size();
    // Goes by index, since a callback may grow the vector and invalidate iterators.
    for (std::size_t i = 0; i < n; ++i) {
        Tween& t = *_tweens[i];
        // A tween made earlier in this same frame also waits, so it does not get time that passed
        // before it existed.
        if (t.dead || t.createdFrame == frame) continue;
        if (!t.OwnersAlive()) {
            Drop(t);
            continue;
        }
        Guarded(t, "step", [&] { Step(t, dt); });
    }
    _ticking = false;
}

void Tweens::Step(Tween& t, double dt) {
    double time = dt;
    if (!t.started) {
        t.delay -= time;
        if (t.delay > kEndTolerance) return;
        // Time left over from the delay goes into the first loop: a delay of 0.1 with a step of
        // 0.25 starts 0.15 s in, so timing does not depend on the frame rate.
        time = std::max(0.0, -t.delay);
        t.delay = 0;
        t.started = true;
        // A color getter is user code and may kill the tween, hence the second test.
        if (!Capture(t) || t.dead) return;
    }
    // Handled before the division by duration below. One loop replaces the count asked for, so
    // even an endless tween ends here, on its end values.
    if (t.duration < kMinDuration) {
        t.loops = 1;
        Finish(t);
        return;
    }
    t.elapsed += time;
    if (t.elapsed + kEndTolerance >= t.duration) {
        // Whole loops covered, which can be several in a long frame. With duration 1, 0.9 s
        // elapsed and a step of 0.25, elapsed is 1.15 and `whole` is 1.
        const double whole = std::floor((t.elapsed + kEndTolerance) / t.duration);
        // Compares with the loops still to run: 3 loops with 1 done finish once `whole` reaches 2.
        // The excess time is discarded.
        if (t.loops > 0 && whole >= static_cast<double>(t.loops - t.loopsDone)) {
            Finish(t);
            return;
        }
        const auto passed = static_cast<long long>(whole);
        t.loopsDone = t.loops > 0 ? t.loopsDone + passed : (t.loopsDone + passed) % 2;
        // Carries the remainder into the next loop: 1.15 becomes 0.15. The tolerance can round
        // `whole` up, as for 0.999995 of 1 s, and max keeps that from going negative.
        t.elapsed = std::max(0.0, t.elapsed - whole * t.duration);
    }
    if (!ApplyProgress(t)) return;
    // Runs once per step, however many loops went by, and after the value is set. The setter may
    // have killed the tween, so `dead` is tested again.
    if (t.onUpdate && !t.dead) t.onUpdate();
}

void Tweens::Finish(Tween& t) {
    // Flag first: the callbacks see it ended, and Kill on it does nothing.
    Drop(t);
    if (!ApplyEnd(t)) return;
    if (t.onUpdate) t.onUpdate();
    // Last, so it sees the final value in place; a new tween it starts on the same object is not
    // overwritten by this one.
    if (t.onComplete) t.onComplete();
}

bool Tweens::Capture(Tween& t) {
    // Fills the track's start value for its kind. False means the driven object is gone and the
    // tween has been dropped.
    return std::visit(
        [&](auto& track) -> bool {
            using T = std::decay_t<decltype(track)>;
            if constexpr (std::is_same_v<T, FloatTrack>) {
                return true;
            } else if constexpr (std::is_same_v<T, ColorTrack>) {
                track.from = track.get();
                return true;
            } else {
                SceneObject* o = track.object.Get();
                if (!o) {
                    Drop(t);
                    return false;
                }
                Transform& tr = o->GetTransform();
                if constexpr (std::is_same_v<T, MoveTrack>) track.from = track.local ? tr.LocalPosition() : tr.Position();
                if constexpr (std::is_same_v<T, ScaleTrack>) track.from = tr.LocalScale();
                if constexpr (std::is_same_v<T, RotateTrack>) track.from = tr.LocalRotation();
                if constexpr (std::is_same_v<T, EulerTrack>) track.from = tr.LocalEulerAngles();
                if constexpr (std::is_same_v<T, PunchTrack>) track.base = tr.LocalScale();
                return true;
            }
        },
        t.track);
}

bool Tweens::Apply(Tween& t, float e) {
    // Writes the value at eased fraction e, where 0 is the start and 1 the end. As in Capture,
    // false means the driven object is gone, and callers then skip the callbacks.
    return std::visit(
        [&](auto& track) -> bool {
            using T = std::decay_t<decltype(track)>;
            if constexpr (std::is_same_v<T, FloatTrack>) {
                track.set(Mix(track.from, track.to, e));
                return true;
            } else if constexpr (std::is_same_v<T, ColorTrack>) {
                track.set(MixColor(track.from, track.to, e));
                return true;
            } else {
                SceneObject* o = track.object.Get();
                if (!o) {
                    Drop(t);
                    return false;
                }
                Transform& tr = o->GetTransform();
                if constexpr (std::is_same_v<T, MoveTrack>) {
                    const Vector3 p = Mix(track.from, track.to, e);
                    if (track.local)
                        tr.SetLocalPosition(p);
                    else
                        tr.SetPosition(p);
                }
                if constexpr (std::is_same_v<T, ScaleTrack>) tr.SetLocalScale(Mix(track.from, track.to, e));
                if constexpr (std::is_same_v<T, RotateTrack>) tr.SetLocalRotation(MixRotation(track.from, track.to, e));
                if constexpr (std::is_same_v<T, EulerTrack>) tr.SetLocalEulerAngles(Mix(track.from, track.to, e));
                if constexpr (std::is_same_v<T, PunchTrack>) {
                    const float w = PunchWave(track, e);
                    tr.SetLocalScale(w == 0.0f ? track.base : track.base + track.punch * w);
                }
                return true;
            }
        },
        t.track);
}

bool Tweens::ApplyProgress(Tween& t) {
    const float f = static_cast<float>(t.elapsed / t.duration);
    // A backward loop flips time before easing, so it retraces the forward curve: 0.15 into it
    // shows the value the forward loop had at 0.85.
    return Apply(t, EaseValue(t.ease, t.Forward(t.loopsDone) ? f : 1.0f - f));
}

bool Tweens::ApplyEnd(Tween& t) {
    // Where the last loop ends: the end values, or the start for a Yoyo ending backwards.
    const long long last = t.loops > 0 ? t.loops - 1 : t.loopsDone;
    // A Yoyo of 2 loops has 1 as its last loop, which runs backwards and ends at 0, the start;
    // with 3 loops the last is 2 and it ends at 1.
    return Apply(t, t.Forward(last) ? 1.0f : 0.0f);
}

void Tweens::Compact() {
    // Only with no pass under way. Swept tweens are freed after the list is whole again: a
    // callback's captures may have destructors that come back to us.
    ++_busy;
    // Stable, because Find needs the survivors still sorted by id.
    auto keep = std::stable_partition(_tweens.begin(), _tweens.end(), [](const auto& t) { return !t->dead; });
    std::vector<std::unique_ptr<Tween>> swept;
    std::move(keep, _tweens.end(), std::back_inserter(swept));
    _tweens.erase(keep, _tweens.end());
    // Cleared before the frees below: a destructor that kills another tween sets it again, and the
    // next BusyScope to close sweeps that one.
    _dirty = false;
    swept.clear();
    --_busy;
}

}  // namespace engine
