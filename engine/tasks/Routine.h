#pragma once
// Routine: the return type of a coroutine that runs over several frames on engine time.
//
//     Routine Blink(SceneObject& lamp) {
//         for (int i = 0; i < 3; ++i) {
//             lamp.SetActive(false);
//             co_await WaitForSeconds{0.2f};
//             lamp.SetActive(true);
//             co_await NextFrame{};
//         }
//     }
//     tasks.Start(*this, Blink(lamp));
//
// A Routine does nothing until it is given to `Tasks::Start` (which runs it at once up to its
// first wait) or awaited by another routine (`co_await Child();` runs the child to its end,
// waits included, before the parent goes on; an exception escaping the child is rethrown in
// the parent).
//
// What a routine may wait for (each resumes inside `Tasks::Tick`, after Update):
//   WaitForSeconds{s}  the first Tick at or after now + s seconds of game time
//   NextFrame{}        the Tick of the next frame
//   WaitFrames{n}      the Tick n frames from now (n <= 0: does not wait)
//   WaitUntil{pred}    the first Tick at which pred() is true (asked once per Tick)
//
// Traps:
// - A lambda coroutine's captures live in the lambda object, not in the coroutine frame: a
//   temporary lambda is gone after the first wait. Pass what it needs as parameters (by value
//   or reference to something that outlives the routine) or use a member function.
// - Parameters taken by reference must outlive the routine; the routine is stopped when its
//   owner's object goes inactive or its owner is destroyed, nothing else watches them.

#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

namespace detail {

// Shared by every frame of one started routine (the root and the children it awaits). The
// awaitables write the wait they want; Tasks turns it into a due time once control is back.
struct RoutineContext {
    enum class Wait { None, Seconds, Frames, Until };
    Wait wait = Wait::None;
    float seconds = 0;
    long long frames = 0;
    std::function<bool()> until;
    std::coroutine_handle<> leaf;  // the innermost suspended frame: what to resume
};

}  // namespace detail

class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        // A child hands control straight back to the routine that awaited it; a root returns
        // to whoever resumed it (Tasks), which then destroys it.
        std::coroutine_handle<> await_suspend(Handle h) noexcept {
            promise_type& p = h.promise();
            if (p.parent) {
                if (p.context) p.context->leaf = p.parent;
                return p.parent;
            }
            return std::noop_coroutine();
        }
        void await_resume() const noexcept {}
    };

    struct promise_type {
        detail::RoutineContext* context = nullptr;
        Handle parent;                 // the routine awaiting this one; null for a root
        std::exception_ptr exception;  // what escaped the body

        Routine get_return_object() noexcept { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() const noexcept { return {}; }
        FinalAwaiter final_suspend() const noexcept { return {}; }
        void return_void() const noexcept {}
        void unhandled_exception() noexcept { exception = std::current_exception(); }
    };

    // Awaiting a routine from another routine: the child starts at once and the parent
    // resumes right after the child's last statement.
    struct Awaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept {
            promise_type& p = child.promise();
            p.parent = parent;
            p.context = parent.promise().context;
            if (p.context) p.context->leaf = child;
            return child;
        }
        void await_resume() const {
            if (child && child.promise().exception) std::rethrow_exception(child.promise().exception);
        }
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    explicit operator bool() const { return static_cast<bool>(_handle); }
    Awaiter operator co_await() const noexcept { return Awaiter{_handle}; }

    // Hands the frame over (Tasks owns a started routine's frame).
    Handle Release() noexcept { return std::exchange(_handle, {}); }

private:
    explicit Routine(Handle h) noexcept : _handle(h) {}
    void Reset() noexcept {
        if (_handle) _handle.destroy();
        _handle = {};
    }
    Handle _handle;
};

// --- what a routine can wait for -------------------------------------------------------------

// Game time, seconds. Resumes on the first Tick at or after now + seconds. A non-finite or
// negative value is logged as an error and counts as 0.
struct WaitForSeconds {
    float seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        if (detail::RoutineContext* c = h.promise().context) {
            c->wait = detail::RoutineContext::Wait::Seconds;
            c->seconds = seconds;
            c->leaf = h;
        }
    }
    void await_resume() const noexcept {}
};

// Resumes on the Tick `frames` frames after the one it was awaited in (`NextFrame` is 1).
struct WaitFrames {
    int frames = 1;
    bool await_ready() const noexcept { return frames <= 0; }
    void await_suspend(Routine::Handle h) const noexcept {
        if (detail::RoutineContext* c = h.promise().context) {
            c->wait = detail::RoutineContext::Wait::Frames;
            c->frames = frames;
            c->leaf = h;
        }
    }
    void await_resume() const noexcept {}
};

struct NextFrame : WaitFrames {
    NextFrame() : WaitFrames{1} {}
};

// Asked once per Tick, starting with the first Tick after the wait began; resumes when true.
// A predicate that throws ends the routine (logged like any exception escaping it).
struct WaitUntil {
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return !predicate; }
    void await_suspend(Routine::Handle h) noexcept {
        if (detail::RoutineContext* c = h.promise().context) {
            c->wait = detail::RoutineContext::Wait::Until;
            c->until = std::move(predicate);
            c->leaf = h;
        }
    }
    void await_resume() const noexcept {}
};

}  // namespace engine
