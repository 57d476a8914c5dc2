#pragma once
// Tasks: engine-timed work owned by components, run by the frame loop after Update.
//
// Sections: handles · routines · delayed and repeating calls · frame loop hooks.
//
// Routines (see Routine.h) are coroutines started on a component: `Start` runs one at once up
// to its first wait, `Tick` resumes it when the wait is over. A routine stops when it returns,
// when it is stopped, when its owner's object becomes inactive, or when its owner is
// destroyed; its frame (locals, awaited children) is destroyed then. An exception escaping a
// routine is logged with the owner's path and ends that routine.
//
// Delayed calls run a function once (`Invoke`) or periodically (`InvokeRepeating`) on game
// time. They keep running while the owner's object is inactive and are cancelled when the owner
// is destroyed. An exception escaping a call is logged with the call's name and the owner's
// path; a repeating call keeps its schedule.
//
// Timing rules, all in game time (Clock::TimePrecise):
// - "due at t" means: runs in the first Tick whose time is >= t (with a 1 ns tolerance, so
//   sums of 1/60 s frames land on the frame they should).
// - Work added or rescheduled during a Tick is never run in that same Tick, even when already
//   due; it waits for the next one. A repeating call therefore runs at most once per Tick.
// - Work cancelled during a Tick does not run in it.
// - In a Tick, routines are resumed first (in start order), then calls run (in creation order).

#include "engine/tasks/Routine.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Clock;
class Log;
class Component;

// --- handles ---------------------------------------------------------------------------------
// Ids, never reused within one Tasks; a handle to finished work is stale and harmless.

struct RoutineHandle {
    std::uint64_t id = 0;  // 0: none
    explicit operator bool() const { return id != 0; }
    friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

struct TaskHandle {
    std::uint64_t id = 0;  // 0: none
    explicit operator bool() const { return id != 0; }
    friend bool operator==(TaskHandle, TaskHandle) = default;
};

class Tasks {
public:
    Tasks(Clock& clock, Log& log);
    ~Tasks();
    Tasks(const Tasks&) = delete;
    Tasks& operator=(const Tasks&) = delete;

    // --- routines ----------------------------------------------------------------------------
    // Runs `routine` now up to its first wait. Refused (error line, null handle, the routine's
    // frame destroyed unrun) when the owner's object is inactive. A routine that finished
    // without waiting leaves a stale handle (IsRunning is false).
    RoutineHandle Start(Component& owner, Routine routine);
    // Stops a routine. Called from inside that routine, it runs on to its next wait and ends
    // there.
    void Stop(RoutineHandle handle);
    void StopAll(const Component& owner);
    bool IsRunning(RoutineHandle handle) const;
    // Routines alive (started, not yet ended or stopped).
    std::size_t RoutineCount() const;
    std::size_t RoutineCount(const Component& owner) const;

    // --- delayed and repeating calls ---------------------------------------------------------
    // Runs `fn` once, due at now + delay seconds (a negative delay counts as 0). A non-finite
    // delay is refused with an error line and a null handle.
    TaskHandle Invoke(Component& owner, float delay, std::function<void()> fn, std::string name = "");
    // Runs `fn` first at now + firstDelay, then every `period` seconds counted from the
    // previous due time (not from when it actually ran). Refused with an error line when the
    // period is <= 0 or either value is not finite.
    TaskHandle InvokeRepeating(Component& owner, float firstDelay, float period, std::function<void()> fn,
                               std::string name = "");
    void Cancel(TaskHandle handle);
    // Every call of the owner / every call of the owner with this name.
    void CancelInvoke(const Component& owner);
    void CancelInvoke(const Component& owner, std::string_view name);
    bool IsInvoking(const Component& owner) const;
    bool IsInvoking(const Component& owner, std::string_view name) const;
    bool IsInvoking(TaskHandle handle) const;
    // Calls pending (a repeating call counts until cancelled).
    std::size_t CallCount() const;

    // --- frame loop hooks --------------------------------------------------------------------
    // Resumes due routines, then runs due calls.
    void Tick();
    // The owner's object became inactive: its routines stop (delayed calls stay).
    void OnOwnerDeactivated(const Component& owner);
    // The owner is being destroyed: its routines stop and its calls are cancelled.
    void OnOwnerRemoved(const Component& owner);

private:
    struct RoutineEntry;
    struct CallEntry;
    class BusyScope;

    void Resume(RoutineEntry& r);
    // Turns the wait a routine just asked for into a due time; ends the routine if it returned.
    void AfterResume(RoutineEntry& r);
    bool IsDue(RoutineEntry& r, double now, std::uint64_t frame);
    // Ends a routine: flagged at once, its frame destroyed now or, when it is the one running,
    // as soon as it next waits.
    void EndEntry(RoutineEntry& r);
    void DestroyFrame(RoutineEntry& r);
    void LogException(const RoutineEntry& r, std::exception_ptr e);
    TaskHandle AddCall(Component& owner, float delay, float period, std::function<void()> fn, std::string name);
    void KillCall(CallEntry& c);
    void Compact();

    Clock& _clock;
    Log& _log;
    // unique_ptrs: entries keep their address while work they run adds more entries. Ended
    // entries are flagged and swept when no pass is walking the lists.
    std::vector<std::unique_ptr<RoutineEntry>> _routines;
    std::vector<std::unique_ptr<CallEntry>> _calls;
    std::uint64_t _nextId = 1;
    std::size_t _liveRoutines = 0;
    std::size_t _liveCalls = 0;
    int _busy = 0;  // > 0 while a pass may be walking the lists (it may run user code)
    bool _dirty = false;  // some entry is flagged dead and waits to be swept
    bool _ticking = false;
};

}  // namespace engine
