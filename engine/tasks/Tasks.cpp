#include "engine/tasks/Tasks.h"

#include "engine/log/Log.h"
#include "engine/scene/Component.h"
#include "engine/tasks/DueTime.h"
#include "engine/time/Clock.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <iterator>
#include <utility>

namespace engine {

namespace {

std::string OwnerPath(const ObjectRef<Component>& owner) {
    const Component* c = owner.Get();
    return c ? c->GetObject().Path() : std::string("(destroyed)");
}

std::string Describe(std::exception_ptr e) {
    try {
        std::rethrow_exception(std::move(e));
    } catch (const std::exception& ex) {
        return ex.what();
    } catch (...) {
        return "unknown exception";
    }
}

template <typename Entry>
Entry* FindById(const std::vector<std::unique_ptr<Entry>>& list, std::uint64_t id) {
    // Entries are appended with increasing ids and sweeping keeps their order.
    auto it = std::lower_bound(list.begin(), list.end(), id,
                               [](const std::unique_ptr<Entry>& e, std::uint64_t v) { return e->id < v; });
    return it != list.end() && (*it)->id == id && !(*it)->dead ? it->get() : nullptr;
}
}  // namespace

struct Tasks::RoutineEntry {
    std::uint64_t id = 0;
    ObjectRef<Component> owner;
    ObjectId ownerId;
    Routine::Handle root;  // owned; null once destroyed
    detail::RoutineContext context;
    double dueTime = 0;          // Wait::Seconds
    std::uint64_t dueFrame = 0;  // Wait::Frames
    bool running = false;        // inside resume(): its frame must not be destroyed now
    bool dead = false;           // ended or stopped; swept later
};

struct Tasks::CallEntry {
    std::uint64_t id = 0;
    ObjectRef<Component> owner;
    ObjectId ownerId;
    double due = 0;
    double period = 0;  // > 0: repeating
    std::function<void()> fn;
    std::string name;
    bool dead = false;
};

// Keeps the entry lists from being swept while any pass may be walking them; the outermost
// one sweeps on the way out.
class Tasks::BusyScope {
public:
    explicit BusyScope(Tasks& t) : _t(t) { ++_t._busy; }
    ~BusyScope() {
        if (--_t._busy == 0 && _t._dirty) _t.Compact();
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    Tasks& _t;
};

Tasks::Tasks(Clock& clock, Log& log) : _clock(clock), _log(log) {}

Tasks::~Tasks() {
    // Owners are gone by now (the scene goes first); destroy whatever frames are left.
    ++_busy;
    for (std::size_t i = 0; i < _routines.size(); ++i) DestroyFrame(*_routines[i]);
    _routines.clear();
    _calls.clear();
}

// --- routines -----------------------------------------------------------------------------------

RoutineHandle Tasks::Start(Component& owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) {
        _log.Error("Routine not started on '{}': it is empty (moved from?)", owner.GetObject().Path());
        return {};
    }
    if (!owner.GetObject().ActiveInHierarchy()) {
        _log.Error("Routine not started: '{}' is inactive", owner.GetObject().Path());
        h.destroy();
        return {};
    }
    BusyScope busy(*this);
    auto entry = std::make_unique<RoutineEntry>();
    entry->id = _nextId++;
    entry->owner = &owner;
    entry->ownerId = owner.Id();
    entry->root = h;
    entry->context.leaf = h;
    h.promise().context = &entry->context;
    RoutineEntry& r = *entry;
    _routines.push_back(std::move(entry));
    ++_liveRoutines;
    Resume(r);
    return {r.id};
}

void Tasks::Stop(RoutineHandle handle) {
    if (!handle) return;
    BusyScope busy(*this);
    if (RoutineEntry* r = FindById(_routines, handle.id)) EndEntry(*r);
}

void Tasks::StopAll(const Component& owner) {
    BusyScope busy(*this);
    const ObjectId id = owner.Id();
    for (std::size_t i = 0; i < _routines.size(); ++i)
        if (_routines[i]->ownerId == id) EndEntry(*_routines[i]);
}

bool Tasks::IsRunning(RoutineHandle handle) const { return handle && FindById(_routines, handle.id); }

std::size_t Tasks::RoutineCount() const { return _liveRoutines; }

std::size_t Tasks::RoutineCount(const Component& owner) const {
    const ObjectId id = owner.Id();
    return static_cast<std::size_t>(std::count_if(_routines.begin(), _routines.end(), [&](const auto& r) {
        return !r->dead && r->ownerId == id;
    }));
}

void Tasks::Resume(RoutineEntry& r) {
    r.context.wait = detail::RoutineContext::Wait::None;
    r.context.until = nullptr;
    r.running = true;
    r.context.leaf.resume();  // cannot throw: the body's exceptions land in the promise
    r.running = false;
    AfterResume(r);
}

void Tasks::AfterResume(RoutineEntry& r) {
    if (r.root.done()) {
        if (std::exception_ptr e = r.root.promise().exception) LogException(r, e);
        EndEntry(r);
        return;
    }
    if (r.dead) {  // stopped from inside itself: ends at this wait
        DestroyFrame(r);
        return;
    }
    using Wait = detail::RoutineContext::Wait;
    switch (r.context.wait) {
        case Wait::Seconds: {
            double s = DecimalSeconds(r.context.seconds);
            if (!std::isfinite(s) || s < 0) {
                _log.Error("WaitForSeconds({}) in a routine on '{}': not a duration, waiting 0 s", s,
                           OwnerPath(r.owner));
                s = 0;
            }
            r.dueTime = _clock.TimePrecise() + s;
            break;
        }
        case Wait::Frames:
            r.dueFrame = _clock.FrameCount() + static_cast<std::uint64_t>(r.context.frames);
            break;
        case Wait::Until:
            break;
        case Wait::None:  // an awaitable of another kind: treat it as the next frame
            r.context.wait = Wait::Frames;
            r.dueFrame = _clock.FrameCount() + 1;
            break;
    }
}

bool Tasks::IsDue(RoutineEntry& r, double now, std::uint64_t frame) {
    using Wait = detail::RoutineContext::Wait;
    switch (r.context.wait) {
        case Wait::Seconds: return engine::IsDue(r.dueTime, now);
        case Wait::Frames: return frame >= r.dueFrame;
        case Wait::Until: {
            // Flagged as running while the predicate runs: if it stops this very routine, the
            // predicate must not be destroyed under itself.
            bool ready = true;
            r.running = true;
            try {
                ready = !r.context.until || r.context.until();
            } catch (...) {
                r.running = false;
                LogException(r, std::current_exception());
                EndEntry(r);
                return false;
            }
            r.running = false;
            if (r.dead) {
                DestroyFrame(r);
                return false;
            }
            return ready;
        }
        case Wait::None: return true;
    }
    return true;
}

void Tasks::EndEntry(RoutineEntry& r) {
    if (!r.dead) {
        r.dead = true;
        --_liveRoutines;
        _dirty = true;
    }
    if (!r.running) DestroyFrame(r);
}

void Tasks::DestroyFrame(RoutineEntry& r) {
    // Destroying the root destroys the children it awaits (their Routine objects live in it).
    // Destructors of the routine's locals may call back into Tasks; the entry stays put.
    Routine::Handle h = std::exchange(r.root, {});
    r.context.leaf = {};
    auto until = std::move(r.context.until);
    r.context.until = nullptr;
    if (h) h.destroy();
}

void Tasks::LogException(const RoutineEntry& r, std::exception_ptr e) {
    _log.Error("Exception in a routine on '{}': {}", OwnerPath(r.owner), Describe(std::move(e)));
}

// --- delayed and repeating calls ----------------------------------------------------------------

TaskHandle Tasks::Invoke(Component& owner, float delay, std::function<void()> fn, std::string name) {
    if (!std::isfinite(delay)) {
        _log.Error("Invoke '{}' on '{}' refused: delay {} is not finite", name, owner.GetObject().Path(), delay);
        return {};
    }
    return AddCall(owner, delay, 0, std::move(fn), std::move(name));
}

TaskHandle Tasks::InvokeRepeating(Component& owner, float firstDelay, float period, std::function<void()> fn,
                                  std::string name) {
    if (!std::isfinite(firstDelay) || !std::isfinite(period) || !(period > 0)) {
        _log.Error("InvokeRepeating '{}' on '{}' refused: first delay {} / period {} (the period must be > 0)",
                   name, owner.GetObject().Path(), firstDelay, period);
        return {};
    }
    return AddCall(owner, firstDelay, period, std::move(fn), std::move(name));
}

TaskHandle Tasks::AddCall(Component& owner, float delay, float period, std::function<void()> fn,
                          std::string name) {
    if (!fn) {
        _log.Error("Invoke '{}' on '{}' refused: no function", name, owner.GetObject().Path());
        return {};
    }
    auto entry = std::make_unique<CallEntry>();
    entry->id = _nextId++;
    entry->owner = &owner;
    entry->ownerId = owner.Id();
    entry->due = _clock.TimePrecise() + std::max(0.0, DecimalSeconds(delay));
    entry->period = period > 0 ? DecimalSeconds(period) : 0;
    entry->fn = std::move(fn);
    entry->name = std::move(name);
    const TaskHandle handle{entry->id};
    _calls.push_back(std::move(entry));
    ++_liveCalls;
    return handle;
}

void Tasks::KillCall(CallEntry& c) {
    if (c.dead) return;
    c.dead = true;
    --_liveCalls;
    _dirty = true;
}

void Tasks::Cancel(TaskHandle handle) {
    if (!handle) return;
    BusyScope busy(*this);
    if (CallEntry* c = FindById(_calls, handle.id)) KillCall(*c);
}

void Tasks::CancelInvoke(const Component& owner) {
    BusyScope busy(*this);
    const ObjectId id = owner.Id();
    for (auto& c : _calls)
        if (c->ownerId == id) KillCall(*c);
}

void Tasks::CancelInvoke(const Component& owner, std::string_view name) {
    BusyScope busy(*this);
    const ObjectId id = owner.Id();
    for (auto& c : _calls)
        if (c->ownerId == id && c->name == name) KillCall(*c);
}

bool Tasks::IsInvoking(const Component& owner) const {
    const ObjectId id = owner.Id();
    return std::any_of(_calls.begin(), _calls.end(), [&](const auto& c) { return !c->dead && c->ownerId == id; });
}

bool Tasks::IsInvoking(const Component& owner, std::string_view name) const {
    const ObjectId id = owner.Id();
    return std::any_of(_calls.begin(), _calls.end(),
                       [&](const auto& c) { return !c->dead && c->ownerId == id && c->name == name; });
}

bool Tasks::IsInvoking(TaskHandle handle) const { return handle && FindById(_calls, handle.id); }

std::size_t Tasks::CallCount() const { return _liveCalls; }

// --- frame loop hooks ---------------------------------------------------------------------------

void Tasks::Tick() {
    if (_ticking) {
        _log.Error("Tasks::Tick called from inside a Tick; ignored");
        return;
    }
    BusyScope busy(*this);
    _ticking = true;
    const double now = _clock.TimePrecise();
    const std::uint64_t frame = _clock.FrameCount();
    // Only what exists now takes part: anything added by the work below waits for the next Tick.
    const std::size_t routineCount = _routines.size();
    const std::size_t callCount = _calls.size();

    for (std::size_t i = 0; i < routineCount; ++i) {
        RoutineEntry& r = *_routines[i];
        if (r.dead || r.running) continue;
        if (!r.owner) {  // its owner went without the scene telling us
            EndEntry(r);
            continue;
        }
        if (IsDue(r, now, frame) && !r.dead) Resume(r);
    }

    for (std::size_t i = 0; i < callCount; ++i) {
        CallEntry& c = *_calls[i];
        if (c.dead) continue;
        if (!c.owner) {
            KillCall(c);
            continue;
        }
        if (!engine::IsDue(c.due, now)) continue;
        if (c.period > 0)
            c.due += c.period;
        else
            KillCall(c);  // flagged only: `fn` stays alive until the sweep
        try {
            c.fn();
        } catch (const std::exception& e) {
            _log.Error("Exception in delayed call '{}' on '{}': {}", c.name, OwnerPath(c.owner), e.what());
        } catch (...) {
            _log.Error("Unknown exception in delayed call '{}' on '{}'", c.name, OwnerPath(c.owner));
        }
    }
    _ticking = false;
}

void Tasks::OnOwnerDeactivated(const Component& owner) { StopAll(owner); }

void Tasks::OnOwnerRemoved(const Component& owner) {
    StopAll(owner);
    CancelInvoke(owner);
}

namespace {
// Moves the flagged entries of `list` into `out`, keeping the order of the rest.
template <typename Entry>
void TakeDead(std::vector<std::unique_ptr<Entry>>& list, std::vector<std::unique_ptr<Entry>>& out) {
    auto keep = std::stable_partition(list.begin(), list.end(), [](const auto& e) { return !e->dead; });
    std::move(keep, list.end(), std::back_inserter(out));
    list.erase(keep, list.end());
}
}  // namespace

void Tasks::Compact() {
    // Only called with no pass under way, so no routine is inside resume() here. The swept
    // entries are freed after the lists are whole again: a call's captures may have
    // destructors that come back to us.
    ++_busy;
    std::vector<std::unique_ptr<RoutineEntry>> routines;
    std::vector<std::unique_ptr<CallEntry>> calls;
    TakeDead(_routines, routines);
    TakeDead(_calls, calls);
    _dirty = false;
    routines.clear();
    calls.clear();
    --_busy;
}

}  // namespace engine
