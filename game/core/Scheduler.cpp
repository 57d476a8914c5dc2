#include "game/core/Scheduler.h"

#include "engine/Engine.h"
#include "engine/tasks/DueTime.h"

#include <cstdio>
#include <cstdlib>

#include <algorithm>

// ---- OnScheduler ----

OnScheduler OnScheduler::Make(const void* owner, std::uintptr_t key, std::function<void()> fn) {
    OnScheduler cb;
    cb._kind = Kind::Keyed;
    cb._object = owner;
    cb._key = key;
    cb._fn = std::move(fn);
    return cb;
}

void OnScheduler::operator()() const {
    switch (_kind) {
        case Kind::Empty:
            return;
        case Kind::Method:
            _call(_object, _method.data());
            return;
        case Kind::Keyed:
            if (_fn) _fn();
            return;
    }
}

void OnScheduler::CallDetached() const {
    switch (_kind) {
        case Kind::Empty:
            return;
        case Kind::Method: {
            const MethodCall call = _call;
            const void* object = _object;
            const std::array<unsigned char, MethodBytes> method = _method;
            call(object, method.data());
            return;
        }
        case Kind::Keyed:
            if (_fn) {
                const std::function<void()> fn = _fn;
                fn();
            }
            return;
    }
}

bool OnScheduler::operator==(const OnScheduler& other) const {
    if (_kind != other._kind) return false;
    switch (_kind) {
        case Kind::Empty:
            return true;
        case Kind::Method:
            return _object == other._object && _type == other._type && _method == other._method;
        case Kind::Keyed:
            return _object == other._object && _key == other._key;
    }
    return false;
}

// ---- Scheduler ----

namespace {

// Every list is kept in insertion order and every new entry gets a larger number than all
// before it, so each list is sorted by that number. After a callback has run, the pass finds
// its place again by number: the fired entry may have moved (earlier entries removed) or be gone.
template <class Entry, class Key>
typename std::vector<Entry>::iterator FindByNumber(std::vector<Entry>& list, std::uint32_t number, Key key) {
    return std::lower_bound(list.begin(), list.end(), number,
                            [&](const Entry& e, std::uint32_t n) { return key(e) < n; });
}

template <class Entry>
void EraseFirstEqual(std::vector<Entry>& list, const OnScheduler& callback) {
    auto it = std::find_if(list.begin(), list.end(), [&](const Entry& e) { return e.Callback == callback; });
    if (it != list.end()) list.erase(it);
}

}  // namespace

Scheduler::Scheduler(std::function<double()> now) : _now(std::move(now)) {}

Scheduler& Scheduler::Instance() {
    engine::Engine* e = engine::Engine::Current();
    if (!e) {
        std::fputs("Scheduler used with no engine running\n", stderr);
        std::abort();
    }
    engine::Clock* clock = &e->GetClock();  // the clock outlives every singleton of its engine
    return e->GetSingletons().Get<Scheduler>([clock] { return clock->TimePrecise(); });
}

void Scheduler::AddFrame(std::uint32_t frame, bool loop, OnScheduler callback) {
    FrameScheduler entry;
    entry.ID = ++_curAllotID;
    entry.Frame = frame;
    entry.RealFrame = _curFrame + frame;
    entry.IsLoop = loop;
    entry.Callback = std::move(callback);
    _frameDelegates.push_back(std::move(entry));
}

void Scheduler::RemoveFrame(const OnScheduler& callback) { EraseFirstEqual(_frameDelegates, callback); }

void Scheduler::AddTimer(float time, bool loop, OnScheduler callback) {
    if (IsAddTimer(time, loop, callback)) return;
    TimeScheduler entry;
    entry.ID = ++_curAllotID;
    entry.RealTime = _now() + engine::DecimalSeconds(time);
    entry.Time = time;
    entry.IsLoop = loop;
    entry.Callback = std::move(callback);
    _timeSchedulers.push_back(std::move(entry));
}

bool Scheduler::IsAddTimer(float time, bool loop, const OnScheduler& callback) const {
    return std::any_of(_timeSchedulers.begin(), _timeSchedulers.end(), [&](const TimeScheduler& e) {
        return e.Callback == callback && e.Time == time && e.IsLoop == loop;
    });
}

void Scheduler::RemoveTimer(const OnScheduler& callback) {
    if (callback.IsEmpty()) return;
    EraseFirstEqual(_timeSchedulers, callback);
}

void Scheduler::AddUpdator(OnScheduler callback) {
    _updateScheduler.push_back(Updator{++_lastUpdatorSeq, std::move(callback)});
}

void Scheduler::RemoveUpdator(const OnScheduler& callback) { EraseFirstEqual(_updateScheduler, callback); }

// Walks `list` from the front, re-reading its length at every step so entries appended by a
// callback are examined too. A due entry is called; afterwards a one-shot entry is removed and a
// looping one re-armed, unless its callback already removed it. Entries whose owner is gone are
// dropped uncalled. `alive` checks must not touch the scheduler.
template <class Entry, class IsDue, class Rearm>
void Scheduler::RunPass(std::vector<Entry>& list, IsDue isDue, Rearm rearm) {
    const auto id = [](const Entry& e) { return e.ID; };
    std::size_t i = 0;
    while (i < list.size()) {
        Entry& entry = list[i];
        if (!entry.Callback.IsAlive()) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (!isDue(entry)) {
            ++i;
            continue;
        }
        const std::uint32_t firedID = entry.ID;
        // The callback may remove its own entry or grow the list, either of which destroys or
        // moves the stored callback while it runs. If it throws, the entry is still untouched.
        entry.Callback.CallDetached();

        auto it = FindByNumber(list, firedID, id);
        i = static_cast<std::size_t>(it - list.begin());
        if (it == list.end() || it->ID != firedID) continue;  // removed itself: `i` is its successor
        if (it->IsLoop) {
            rearm(*it);
            ++i;
        } else {
            list.erase(it);
        }
    }
}

// Calls the updators present when the pass starts, in order. One removed by an earlier callback
// is not called; one added during the pass waits for the next tick.
void Scheduler::RunUpdators() {
    if (_updateScheduler.empty()) return;
    const auto seq = [](const Updator& u) { return u.Seq; };
    const std::uint32_t lastSeq = _updateScheduler.back().Seq;
    std::size_t i = 0;
    while (i < _updateScheduler.size() && _updateScheduler[i].Seq <= lastSeq) {
        Updator& u = _updateScheduler[i];
        if (!u.Callback.IsAlive()) {
            _updateScheduler.erase(_updateScheduler.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        const std::uint32_t calledSeq = u.Seq;
        u.Callback.CallDetached();

        auto it = FindByNumber(_updateScheduler, calledSeq, seq);
        i = static_cast<std::size_t>(it - _updateScheduler.begin());
        if (it != _updateScheduler.end() && it->Seq == calledSeq) ++i;
    }
}

void Scheduler::Update() {
    ++_curFrame;

    RunPass(
        _frameDelegates, [this](const FrameScheduler& e) { return e.RealFrame <= _curFrame; },
        [](FrameScheduler& e) { e.RealFrame += e.Frame; });

    const double now = _now();
    RunPass(
        _timeSchedulers, [now](const TimeScheduler& e) { return engine::IsDue(e.RealTime, now); },
        // Counted from the previous due time, so a late tick does not shift the rhythm.
        [](TimeScheduler& e) { e.RealTime += engine::DecimalSeconds(e.Time); });

    RunUpdators();
}
