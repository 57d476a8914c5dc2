#pragma once
// Scheduler: runs callbacks after a number of ticks or after an amount of game time, once or
// repeatedly, and a list of callbacks on every tick. Nothing happens between ticks: entries wait
// until someone calls Update (the start-up component ticks the shared one once per frame).
//
// Main thread only, not thread-safe. Lists are scanned linearly; the game keeps at most a few
// dozen entries.

#include "engine/scene/Component.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <typeindex>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

// A callback without arguments and result, bound to an object and a method. Equality is what the
// scheduler looks entries up by: both empty, or the same object and the same method. A fresh
// Bind of the same object and method therefore finds an entry made from an earlier Bind.
class OnScheduler {
public:
    // Empty: calling it does nothing; equal only to another empty value.
    OnScheduler() = default;

    // `object->*method`. A null object or method gives an empty value.
    template <class T>
    static OnScheduler Bind(T* object, void (T::*method)()) {
        using Method = void (T::*)();
        static_assert(sizeof(Method) <= MethodBytes, "member pointer larger than the stored bytes");
        OnScheduler cb;
        if (object == nullptr || method == nullptr) return cb;
        cb._kind = Kind::Method;
        cb._object = static_cast<const void*>(object);
        cb._type = std::type_index(typeid(T));
        std::memcpy(cb._method.data(), &method, sizeof(Method));
        cb._call = [](const void* target, const unsigned char* bytes) {
            Method m;
            std::memcpy(&m, bytes, sizeof(Method));
            (const_cast<T*>(static_cast<const T*>(target))->*m)();
        };
        // A component destroyed with an entry pending is skipped, never called.
        if constexpr (std::is_base_of_v<engine::Component, T>) {
            engine::ObjectRef<T> ref(object);
            cb.alive = [ref] { return static_cast<bool>(ref); };
        }
        return cb;
    }

    // A callback around any function, identified by (owner, key) instead of a method: two values
    // made with the same owner and key are equal whatever their functions. Never equal to a
    // Bind value or to an empty one.
    static OnScheduler Make(const void* owner, std::uintptr_t key, std::function<void()> fn);

    bool IsEmpty() const { return _kind == Kind::Empty; }

    // Calls the bound method or function; nothing for an empty value.
    void operator()() const;

    // Same kind, and then: empty, or same object, method type and method, or same owner and key.
    // `alive` takes no part.
    bool operator==(const OnScheduler& other) const;

    // True unless `alive` is set and reports the owner gone.
    bool IsAlive() const { return !alive || alive(); }

    // Optional owner-liveness check, empty by default. When set and it returns false, the
    // scheduler's passes drop the entry holding this callback without calling it.
    std::function<bool()> alive;

private:
    friend class Scheduler;

    // Calls through a private copy of the target, so the call survives this value being
    // destroyed or moved while it runs (a callback removing its own entry or growing its list).
    void CallDetached() const;

    using MethodCall = void (*)(const void* target, const unsigned char* bytes);
    enum class Kind : std::uint8_t { Empty, Method, Keyed };
    // Room for a member-function pointer of any class shape on the compilers we build with.
    static constexpr std::size_t MethodBytes = 4 * sizeof(void*);

    Kind _kind = Kind::Empty;
    const void* _object = nullptr;                     // bound object, or the owner of a keyed value
    std::type_index _type = typeid(void);              // class the method belongs to
    std::array<unsigned char, MethodBytes> _method{};  // bytes of the member pointer, rest zero
    std::uintptr_t _key = 0;                           // keyed values only
    MethodCall _call = nullptr;                        // method values only
    std::function<void()> _fn;                         // keyed values only
};

// An entry counted in ticks.
struct FrameScheduler {
    std::uint32_t ID = 0;
    std::uint32_t Frame = 0;      // interval in ticks
    std::uint32_t RealFrame = 0;  // the tick at or after which it fires
    bool IsLoop = false;
    OnScheduler Callback;
};

// An entry counted in game time.
struct TimeScheduler {
    std::uint32_t ID = 0;
    double RealTime = 0.0;  // game time in seconds at or after which it fires (engine::IsDue)
    float Time = 0.0f;      // interval in seconds, as given
    bool IsLoop = false;
    OnScheduler Callback;
};

class Scheduler {
public:
    // `now` gives the game time in seconds; it must stay constant within a frame. Due times
    // follow the engine's rules (engine/tasks/DueTime.h): double time, an interval read as its
    // decimal value, a nanosecond's tolerance. So a timer lands on the same frame whatever the
    // game time it was started at (in float time a 1 s timer fired a frame early or late by the
    // rounding at that time).
    explicit Scheduler(std::function<double()> now);

    // The shared scheduler of the running engine, on its game time. Ticked once per frame by
    // the start-up component only.
    static Scheduler& Instance();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Always adds a new entry, firing on tick `_curFrame + frame` (a frame of 1 is the next tick).
    void AddFrame(std::uint32_t frame, bool loop, OnScheduler callback);
    // Removes the first frame entry whose callback equals `callback`; nothing when there is none.
    void RemoveFrame(const OnScheduler& callback);

    // Adds an entry due at now + `time`, unless IsAddTimer(time, loop, callback) already holds.
    void AddTimer(float time, bool loop, OnScheduler callback);
    // Whether a time entry with an equal callback, exactly this `time` and this loop flag exists.
    bool IsAddTimer(float time, bool loop, const OnScheduler& callback) const;
    // Removes the first time entry whose callback equals `callback`; nothing for an empty one.
    void RemoveTimer(const OnScheduler& callback);

    // Callbacks run at the end of every tick, in the order added.
    void AddUpdator(OnScheduler callback);
    void RemoveUpdator(const OnScheduler& callback);

    // One tick: count it, fire the due frame entries, then the due time entries, then every
    // updator. A callback may add or remove entries of any list, its own included. An exception
    // from a callback leaves its entry as it was and ends the tick there.
    void Update();

    // Read-only views, for diagnostics and tests.
    const std::vector<FrameScheduler>& FrameDelegates() const { return _frameDelegates; }
    const std::vector<TimeScheduler>& TimeSchedulers() const { return _timeSchedulers; }
    std::size_t UpdatorCount() const { return _updateScheduler.size(); }
    std::uint32_t CurFrame() const { return _curFrame; }
    std::uint32_t CurAllotID() const { return _curAllotID; }

private:
    // An updator with a private sequence number, so the update pass can tell duplicates apart
    // and find its place again after a callback changed the list.
    struct Updator {
        std::uint32_t Seq = 0;
        OnScheduler Callback;
    };

    template <class Entry, class IsDue, class Rearm>
    void RunPass(std::vector<Entry>& list, IsDue isDue, Rearm rearm);
    void RunUpdators();

    std::function<double()> _now;
    std::vector<FrameScheduler> _frameDelegates;  // insertion order, so ascending ID
    std::vector<TimeScheduler> _timeSchedulers;   // insertion order, so ascending ID
    std::vector<Updator> _updateScheduler;        // insertion order, so ascending Seq
    std::uint32_t _curFrame = 0;                  // ticks so far
    std::uint32_t _curAllotID = 0;                // last frame/time entry ID handed out
    std::uint32_t _lastUpdatorSeq = 0;            // last updator Seq handed out
};
