// Routines (waits, nesting, stopping, exceptions) and delayed/repeating calls on engine time.

#include "engine/Engine.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using namespace engine;
using testing_support::EngineTest;

namespace {

// Writes "Update@N" / "LateUpdate@N" into a journal so the tests can see where in the frame
// routine code and calls run.
class FrameMarker : public Component {
public:
    // The journal is borrowed, not owned, so it has to outlive the component; the fixture keeps it
    // as a member.
    FrameMarker(SceneObject& o, std::vector<std::string>* journal) : Component(o), _journal(journal) {}
    void Update() override { Mark("Update"); }
    void LateUpdate() override { Mark("LateUpdate"); }
    // Public so that routines can write into the same journal as the frame hooks. The frame number
    // is read when the mark is made, so an entry shows when the code ran, not when it was
    // scheduled.
    void Mark(const std::string& what) {
        _journal->push_back(what + "@" + std::to_string(GetEngine().GetClock().FrameCount()));
    }

private:
    std::vector<std::string>* _journal;
};

// An owner with no behaviour of its own: routines and calls can be tied to it without adding marks
// to the journal.
class Host : public Component {
public:
    using Component::Component;
};

// Counts its destruction: proves a routine's frame (and its locals) went away.
struct Sentinel {
    // Borrowed counter; it must still exist when the routine's frame is destroyed, which can be as
    // late as engine teardown.
    int* destroyed;
    explicit Sentinel(int* d) : destroyed(d) {}
    // With copying ruled out, one routine frame accounts for exactly one count.
    Sentinel(const Sentinel&) = delete;
    Sentinel& operator=(const Sentinel&) = delete;
    ~Sentinel() { ++*destroyed; }
};

// A component whose own member routine touches its fields after a wait: if it were resumed
// after the component is freed, the sanitizer build reports a use after free.
class Fuse : public Component {
public:
    using Component::Component;
    // A member coroutine keeps the this pointer in its frame, not a copy of the component. Nothing
    // here keeps the component alive across the wait, so the writes below are valid only if the
    // routine is stopped before its owner is freed.
    Routine Burn(float seconds) {
        co_await WaitForSeconds{seconds};
        ++_fired;
        _name = GetObject().Name();
    }
    int _fired = 0;
    std::string _name;
};

// The marker is held by reference and must outlive the wait. The text is taken by value so that it
// lives in the coroutine frame; a reference to a temporary such as "done" would dangle after the
// first suspension.
Routine WaitSeconds(float s, FrameMarker& m, std::string what) {
    co_await WaitForSeconds{s};
    m.Mark(what);
}
Routine WaitNextFrame(FrameMarker& m, std::string what) {
    co_await NextFrame{};
    m.Mark(what);
}
Routine WaitSomeFrames(int n, FrameMarker& m, std::string what) {
    co_await WaitFrames{n};
    m.Mark(what);
}
// The predicate is owned by the awaiter while the routine is suspended, but whatever it captured
// by reference, such as a test's flag, still has to outlive the wait.
Routine WaitFor(std::function<bool()> pred, FrameMarker& m, std::string what) {
    co_await WaitUntil{std::move(pred)};
    m.Mark(what);
}

// Ticks forever, one count a frame.
Routine CountFrames(int* count, int* destroyed) {
    // The loop has no exit, so this destructor can run only when the suspended frame itself is
    // destroyed from outside.
    Sentinel s(destroyed);
    for (;;) {
        // Counting comes before the wait, so Start already accounts for one: after n further
        // frames the count is n + 1.
        ++*count;
        co_await NextFrame{};
    }
}

// The by-value token gives the frame a share of its own, so the use count tells whether the frame
// still exists, while the counter tells whether the body was ever entered.
Routine Holding(std::shared_ptr<int> token, int* count) {
    ++*count;
    co_await NextFrame{};
    ++*token;
}

// Builds Root with a child Holder that carries both a marker and a host. Two owners on one object
// let tests tell stopping by component from stopping by object, and the parent lets them
// deactivate Holder indirectly.
class TasksTest : public EngineTest {
protected:
    TasksTest() {
        object = Scene().CreateObject("Root");
        holder = Scene().CreateObject("Holder", object);
        marker = holder->AddComponent<FrameMarker>(&journal);
        host = holder->AddComponent<Host>();
    }
    // Looked up on each use because some tests replace the engine; a stored reference would point
    // into the destroyed one.
    Tasks& T() { return engine->GetTasks(); }
    std::uint64_t Frame() { return engine->GetClock().FrameCount(); }
    // The entries of the journal that are not Update/LateUpdate marks.
    std::vector<std::string> Events() {
        // Searching backwards from position 0 can match only at the start of the entry, so this is
        // a prefix test. What remains is what routines wrote, in the order they ran.
        std::vector<std::string> out;
        for (const auto& j : journal)
            if (j.rfind("Update@", 0) != 0 && j.rfind("LateUpdate@", 0) != 0) out.push_back(j);
        return out;
    }

    // Engine first: routines still running at the end write into the counters below.
    ~TasksTest() override { engine.reset(); }

    std::vector<std::string> journal;
    int destroyed = 0;  // Sentinels of routine frames gone
    int counts[3] = {};
    // These point into the engine the fixture was built with. Tests that replace the engine must
    // create their own objects and leave these alone.
    SceneObject* object = nullptr;
    SceneObject* holder = nullptr;
    FrameMarker* marker = nullptr;
    Host* host = nullptr;
};

// --- routines -------------------------------------------------------------------------------------

TEST_F(TasksTest, WaitsResumeOnTheRightFrame) {
    struct Case {
        const char* name;
        int startAfterFrames;  // frames run before Start is called
        // A factory rather than a ready routine, because the marker it needs exists only once the
        // case's engine has been created.
        std::function<Routine(FrameMarker&)> make;
        // With 60 frames to a second, 0.25 s is 15 frames, so a start at frame 7 resumes at 22. A
        // wait of 0 s started at frame 3 resumes at 4: even a due wait is left to the next Tick.
        std::uint64_t expectedFrame;
    };
    // Declared ahead of the table since a lambda in it captures the flag by reference; it is
    // lowered again for each case.
    bool flag = false;
    const std::vector<Case> cases = {
        {"1 s from time 0", 0, [](FrameMarker& m) { return WaitSeconds(1.0f, m, "done"); }, 60},
        {"1 s from frame 10", 10, [](FrameMarker& m) { return WaitSeconds(1.0f, m, "done"); }, 70},
        {"0.5 s", 0, [](FrameMarker& m) { return WaitSeconds(0.5f, m, "done"); }, 30},
        {"0.25 s from frame 7", 7, [](FrameMarker& m) { return WaitSeconds(0.25f, m, "done"); }, 22},
        {"0 s", 3, [](FrameMarker& m) { return WaitSeconds(0.0f, m, "done"); }, 4},
        {"next frame", 0, [](FrameMarker& m) { return WaitNextFrame(m, "done"); }, 1},
        {"next frame from frame 5", 5, [](FrameMarker& m) { return WaitNextFrame(m, "done"); }, 6},
        {"3 frames from frame 2", 2, [](FrameMarker& m) { return WaitSomeFrames(3, m, "done"); }, 5},
        {"until a flag set in frame 12", 0,
         [&flag](FrameMarker& m) { return WaitFor([&flag] { return flag; }, m, "done"); }, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine.reset();  // one engine at a time: the current-engine chain stays sound
        engine = std::make_unique<Engine>();
        journal.clear();
        flag = false;
        // The fixture's marker went with its engine, so this is the sole writer of frame marks. A
        // second marker could put its own entries next to "done" and upset the neighbour checks
        // below.
        auto* m = Scene().CreateObject("M")->AddComponent<FrameMarker>(&journal);
        RunFrames(c.startAfterFrames);
        T().Start(*m, c.make(*m));
        // A hundred frames reach past the latest expected resume, frame 70, so a routine that
        // resumed twice would also show up as an extra event.
        for (int i = 0; i < 100; ++i) {
            if (Frame() == 11) flag = true;  // seen by the Tick of frame 12
            RunFrames(1);
        }
        EXPECT_EQ(Events(), std::vector<std::string>{"done@" + std::to_string(c.expectedFrame)});
        // The resumed code runs after that frame's Update and before its LateUpdate.
        const auto at = std::find(journal.begin(), journal.end(), "done@" + std::to_string(c.expectedFrame));
        // These are assertions rather than expectations because the iterator is dereferenced and
        // stepped back from below, which is invalid at the end or the beginning.
        ASSERT_NE(at, journal.end());
        ASSERT_NE(at, journal.begin());
        EXPECT_EQ(*(at - 1), "Update@" + std::to_string(c.expectedFrame));
        EXPECT_EQ(*(at + 1), "LateUpdate@" + std::to_string(c.expectedFrame));
        EXPECT_EQ(T().RoutineCount(), 0u);
    }
}

Routine Child(FrameMarker& m, int* destroyed) {
    Sentinel s(destroyed);
    m.Mark("child-begin");
    co_await WaitForSeconds{0.5f};
    m.Mark("child-end");
}

Routine Parent(FrameMarker& m, int* destroyed) {
    m.Mark("parent-begin");
    // The child is a temporary of this expression and so lives in the parent's frame while both
    // are suspended. Destroying the parent therefore destroys the child too.
    co_await Child(m, destroyed);
    m.Mark("parent-after-child");
    co_await NextFrame{};
    m.Mark("parent-end");
}

TEST_F(TasksTest, NestedRoutineRunsToItsEndBeforeTheParentGoesOn) {
    const RoutineHandle h = T().Start(*marker, Parent(*marker, &destroyed));
    // Start runs synchronously up to the first wait, which is inside the child.
    EXPECT_EQ(Events(), (std::vector<std::string>{"parent-begin@0", "child-begin@0"}));
    EXPECT_TRUE(T().IsRunning(h));
    EXPECT_EQ(T().RoutineCount(), 1u) << "a nested child is part of its parent's routine";
    RunFrames(40);
    // The child's 0.5 s end at frame 30, and the parent goes on within that same Tick; only its
    // own NextFrame moves the last mark to 31.
    EXPECT_EQ(Events(), (std::vector<std::string>{"parent-begin@0", "child-begin@0", "child-end@30",
                                                  "parent-after-child@30", "parent-end@31"}));
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(T().IsRunning(h));
    EXPECT_EQ(T().RoutineCount(), 0u);

    // Stopped while inside the child: the child's frame goes with the parent's (the sanitizer
    // build would report it leaking otherwise).
    const RoutineHandle h2 = T().Start(*marker, Parent(*marker, &destroyed));
    // Five frames are well short of the child's 30, so the stop finds it suspended in its wait.
    // The sentinel count is checked without running another frame, which requires Stop to free the
    // frames at once.
    RunFrames(5);
    T().Stop(h2);
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(T().RoutineCount(), 0u);
}

Routine Thrower(int* destroyed) {
    Sentinel s(destroyed);
    // Waiting first makes the throw happen inside a Tick instead of inside the call to Start.
    co_await NextFrame{};
    throw std::runtime_error("fuse blew");
}

Routine Catcher(FrameMarker& m, int* destroyed) {
    try {
        co_await Thrower(destroyed);
    } catch (const std::runtime_error& e) {
        m.Mark(std::string("caught ") + e.what());
    }
    // C++ does not allow co_await inside a catch handler, so the wait comes after it. Reaching
    // "after" shows that the routine can still suspend and resume once it has caught a child's
    // exception.
    co_await NextFrame{};
    m.Mark("after");
}

Routine Uncaught(int* destroyed) {
    co_await Thrower(destroyed);
}

Routine Unreachable(FrameMarker& m) {
    // The explicit bool return type is needed: a lambda that only throws would otherwise be
    // deduced to return void.
    co_await WaitUntil{[]() -> bool { throw std::runtime_error("bad predicate"); }};
    m.Mark("never");
}

TEST_F(TasksTest, ExceptionsReachTheAwaitingParentOrEndTheRoutineWithAnErrorLine) {
    T().Start(*marker, Catcher(*marker, &destroyed));
    T().Start(*host, Uncaught(&destroyed));
    T().Start(*marker, Unreachable(*marker));
    // All three are still alive here: Thrower has not passed its first wait, and the predicate has
    // not ended its routine during Start.
    EXPECT_EQ(T().RoutineCount(), 3u);
    RunFrames(3);
    EXPECT_EQ(Events(), (std::vector<std::string>{"caught fuse blew@1", "after@2"}));
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(T().RoutineCount(), 0u);
    Log& log = engine->GetLog();
    // One line for Uncaught and one for the predicate; the exception that Catcher handled leaves
    // none. Marker and host sit on the same object, so both lines carry the same path.
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
    EXPECT_TRUE(log.Contains("'Root/Holder': fuse blew", LogLevel::Error));
    EXPECT_TRUE(log.Contains("'Root/Holder': bad predicate", LogLevel::Error));
}

TEST_F(TasksTest, DeactivationAndDestructionStopRoutinesAndDestroyTheirFrames) {
    int& countA = counts[0];
    int& countB = counts[1];
    // A's object is deactivated through its parent; B's is destroyed.
    SceneObject* other = Scene().CreateObject("Other");
    Host* b = other->AddComponent<Host>();
    T().Start(*host, CountFrames(&countA, &destroyed));
    T().Start(*b, CountFrames(&countB, &destroyed));
    RunFrames(5);
    EXPECT_EQ(countA, 6);  // once at Start, then every frame
    EXPECT_EQ(countB, 6);

    object->SetActive(false);
    EXPECT_EQ(destroyed, 1) << "the frame goes at once";
    // Stopping goes by owner: b's routine is still running at this point, so the count has to be
    // asked for host alone.
    EXPECT_EQ(T().RoutineCount(*host), 0u);
    Scene().Destroy(other);
    RunFrames(1);  // the destroy happens at the end of this frame, after its Tick
    EXPECT_EQ(countB, 7);
    EXPECT_EQ(destroyed, 2);
    object->SetActive(true);
    RunFrames(10);
    EXPECT_EQ(countA, 6) << "reactivation does not bring a stopped routine back";
    EXPECT_EQ(countB, 7);
    EXPECT_EQ(T().RoutineCount(), 0u);

    // Starting on an inactive object is refused, and the routine's frame is freed unrun.
    object->SetActive(false);
    auto token = std::make_shared<int>(0);
    // Calling Holding only creates the frame; its body waits for Start. The unchanged counter
    // below shows that a refused start never enters it.
    const RoutineHandle refused = T().Start(*host, Holding(token, &countA));
    EXPECT_FALSE(refused);
    EXPECT_EQ(countA, 6);
    EXPECT_EQ(token.use_count(), 1) << "the frame (holding a copy) is gone";
    EXPECT_TRUE(engine->GetLog().Contains("inactive", LogLevel::Error));
}

TEST_F(TasksTest, ARoutineWaitingOnADestroyedOwnerIsNeverResumed) {
    SceneObject* o = Scene().CreateObject("Fuse");
    Fuse* fuse = o->AddComponent<Fuse>();
    T().Start(*fuse, fuse->Burn(1.0f));
    // Ten of the 60 frames the wait needs, so the owner is destroyed while its routine is
    // suspended.
    RunFrames(10);
    Scene().Destroy(o);
    RunFrames(1);
    EXPECT_EQ(T().RoutineCount(), 0u);
    EXPECT_EQ(Scene().ObjectCount(), 2u);  // Root and Holder remain
    // Well past the due time: resuming would write into the freed component.
    RunFrames(120);

    // The same with a nested wait and a component destroyed on its own (object kept).
    SceneObject* o2 = Scene().CreateObject("Fuse2");
    Fuse* fuse2 = o2->AddComponent<Fuse>();
    T().Start(*fuse2, fuse2->Burn(0.5f));
    Scene().Destroy(fuse2);
    RunFrames(60);
    EXPECT_EQ(T().RoutineCount(), 0u);
    // Stopping a routine because its owner went away is normal and must not be reported as an
    // error.
    EXPECT_EQ(engine->GetLog().Count(LogLevel::Error), 0u);
}

// The handle is passed by pointer because it does not exist until Start returns. It may be read
// only after the first wait, by which time the caller has stored it.
Routine StopsItself(Tasks& tasks, RoutineHandle* self, FrameMarker& m) {
    co_await NextFrame{};
    // A running routine cannot have its frame destroyed beneath it, so this stop takes effect at
    // the next suspension: the mark below is still written, the one after the wait is not.
    tasks.Stop(*self);
    m.Mark("still running after Stop");
    co_await NextFrame{};
    m.Mark("never");
}

TEST_F(TasksTest, StopStopAllAndSelfStop) {
    int& a = counts[0];
    int& b = counts[1];
    int& c = counts[2];
    const RoutineHandle ha = T().Start(*host, CountFrames(&a, &destroyed));
    T().Start(*host, CountFrames(&b, &destroyed));
    T().Start(*marker, CountFrames(&c, &destroyed));
    RunFrames(2);
    T().Stop(ha);
    T().Stop(ha);  // stale: harmless
    RunFrames(2);
    // One count at Start plus two frames gives 3 for a; b runs through four frames and reaches 5.
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 5);
    T().StopAll(*host);
    RunFrames(2);
    EXPECT_EQ(b, 5);
    EXPECT_EQ(c, 7) << "another owner's routine is untouched";
    EXPECT_EQ(destroyed, 2);

    RoutineHandle self;
    self = T().Start(*marker, StopsItself(T(), &self, *marker));
    // Six frames have gone by, so the routine wakes in frame 7. The further frames would expose a
    // resume after the stop.
    RunFrames(3);
    EXPECT_EQ(Events(), std::vector<std::string>{"still running after Stop@7"});
    EXPECT_EQ(T().RoutineCount(), 1u);  // c's counter
}

Routine StartsAnother(Tasks& tasks, Component& owner, FrameMarker& m) {
    co_await NextFrame{};
    m.Mark("outer");
    // Started, not awaited: the inner routine stands on its own and survives the outer one, which
    // ends right after this line.
    tasks.Start(owner, WaitSeconds(0.0f, m, "inner"));
}

TEST_F(TasksTest, ARoutineStartedDuringATickWaitsForTheNextTick) {
    // The inner routine is started (and suspends on an already due wait) inside frame 1's Tick.
    T().Start(*marker, StartsAnother(T(), *marker, *marker));
    RunFrames(3);
    EXPECT_EQ(Events(), (std::vector<std::string>{"outer@1", "inner@2"}));
}

// --- delayed and repeating calls ------------------------------------------------------------------

TEST_F(TasksTest, InvokeAndInvokeRepeatingTiming) {
    struct Case {
        const char* name;
        int startAfterFrames;
        float firstDelay;
        float period;  // 0: Invoke (once)
        // The frame number to run up to, not a number of frames after the start: from 20 to 150
        // means 130 frames.
        int frames;
        // Repeats are timed from the scheduled first run, not from the Tick that ran it: with no
        // delay and a 0.5 s period the runs fall at 1, 30 and 60, not 1, 31 and 61. Missed periods
        // are not made up: 0.005 s fits three times into a frame, yet the call runs once per Tick.
        std::vector<std::uint64_t> expected;
    };
    const std::vector<Case> cases = {
        {"once, no delay", 0, 0.0f, 0, 10, {1}},
        {"once, 0.5 s", 0, 0.5f, 0, 60, {30}},
        {"once, 1 s from frame 10", 10, 1.0f, 0, 100, {70}},
        {"once, negative delay counts as 0", 4, -2.0f, 0, 10, {5}},
        {"every 0.5 s from 0", 0, 0.0f, 0.5f, 125, {1, 30, 60, 90, 120}},
        {"every 0.25 s after 0.25 s", 0, 0.25f, 0.25f, 61, {15, 30, 45, 60}},
        {"every 1 s after 0.1 s, from frame 20", 20, 0.1f, 1.0f, 150, {26, 86, 146}},
        {"period under a frame: once per Tick", 0, 0.1f, 0.005f, 10, {6, 7, 8, 9, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine.reset();
        engine = std::make_unique<Engine>();
        auto* h = Scene().CreateObject("H")->AddComponent<Host>();
        RunFrames(c.startAfterFrames);
        std::vector<std::uint64_t> fired;
        auto fn = [&] { fired.push_back(engine->GetClock().FrameCount()); };
        const TaskHandle t = c.period > 0 ? T().InvokeRepeating(*h, c.firstDelay, c.period, fn)
                                          : T().Invoke(*h, c.firstDelay, fn);
        ASSERT_TRUE(t);
        EXPECT_EQ(T().CallCount(), 1u);
        for (int i = c.startAfterFrames; i < c.frames; ++i) RunFrames(1);
        EXPECT_EQ(fired, c.expected);
        // A one-time call is dropped once it has run and its handle goes stale, while a repeating
        // one stays until cancelled.
        EXPECT_EQ(T().CallCount(), c.period > 0 ? 1u : 0u);
        EXPECT_EQ(T().IsInvoking(t), c.period > 0);
    }
}

TEST_F(TasksTest, CancelInvokeByOwnerByNameAndByHandle) {
    SceneObject* other = Scene().CreateObject("Other");
    Host* b = other->AddComponent<Host>();
    int aSpawn = 0, aBlink = 0, bSpawn = 0, byHandle = 0;
    // The name "spawn" is used on two owners on purpose, so that cancelling by name has to match
    // the owner as well.
    T().InvokeRepeating(*host, 0, 0.1f, [&] { ++aSpawn; }, "spawn");
    T().Invoke(*host, 0.5f, [&] { ++aBlink; }, "blink");
    T().InvokeRepeating(*b, 0, 0.1f, [&] { ++bSpawn; }, "spawn");
    const TaskHandle h = T().InvokeRepeating(*b, 0, 0.1f, [&] { ++byHandle; }, "other");
    EXPECT_TRUE(T().IsInvoking(*host, "spawn"));
    EXPECT_FALSE(T().IsInvoking(*host, "other"));
    EXPECT_EQ(T().CallCount(), 4u);

    RunFrames(1);
    T().CancelInvoke(*host, "spawn");
    T().Cancel(h);
    T().Cancel(h);  // stale: harmless
    EXPECT_FALSE(T().IsInvoking(*host, "spawn"));
    EXPECT_TRUE(T().IsInvoking(*host));  // "blink" is still pending
    EXPECT_FALSE(T().IsInvoking(h));
    RunFrames(59);
    EXPECT_EQ(aSpawn, 1);
    EXPECT_EQ(aBlink, 1);
    EXPECT_EQ(byHandle, 1);
    // A period of 0.1 s is 6 frames: one run at frame 1, then ten at 6, 12 and so on up to 60.
    EXPECT_EQ(bSpawn, 11) << "same name on another owner is untouched";

    T().InvokeRepeating(*host, 0, 0.1f, [&] { ++aSpawn; }, "spawn");
    T().Invoke(*host, 1, [&] { ++aBlink; }, "blink");
    T().CancelInvoke(*host);
    EXPECT_FALSE(T().IsInvoking(*host));
    // Ninety frames are 1.5 s, past both the first repeat and the 1 s delay, so either call would
    // have run had it survived the cancel.
    RunFrames(90);
    EXPECT_EQ(aSpawn, 1);
    EXPECT_EQ(aBlink, 1);
    EXPECT_EQ(T().CallCount(), 1u);  // b's "spawn"
}

TEST_F(TasksTest, CallsCancelledOrAddedDuringATick) {
    std::vector<std::string> ran;
    // Declared before the lambdas that capture them by reference. They are read only while frames
    // run, after both have been assigned.
    TaskHandle second, repeating;
    // Three calls due in frame 1: the first cancels the second and adds a due call; the
    // repeating one cancels itself the second time it runs.
    T().Invoke(*host, 0, [&] {
        ran.push_back("first@" + std::to_string(Frame()));
        T().Cancel(second);
        T().Invoke(*host, 0, [&] { ran.push_back("added@" + std::to_string(Frame())); });
    });
    second = T().Invoke(*host, 0, [&] { ran.push_back("second"); });
    int runs = 0;
    repeating = T().InvokeRepeating(*host, 0, 1.0f / 60, [&] {
        ran.push_back("repeat@" + std::to_string(Frame()));
        // The call cancels itself from within its own function, which must be able to finish. The
        // frames after the second run would show a third one.
        if (++runs == 2) T().Cancel(repeating);
    });
    RunFrames(5);
    // "second" is missing although it was due in the same Tick, so a cancel counts even for calls
    // of the current Tick. The added call was due at once but waits for frame 2, which keeps a
    // call that re-adds itself from looping within one frame.
    EXPECT_EQ(ran, (std::vector<std::string>{"first@1", "repeat@1", "repeat@2", "added@2"}));
    EXPECT_EQ(T().CallCount(), 0u);
}

TEST_F(TasksTest, CallsRunWhileInactiveAndAreReleasedWithTheirOwner) {
    int runs = 0;
    auto token = std::make_shared<int>(0);  // captured: its use count shows the call was freed
    T().InvokeRepeating(*host, 0, 0.5f, [&runs, token] { ++runs; });
    // Adding 100 lets one counter tell the two calls apart: 103 is three repeats plus one single
    // run.
    T().Invoke(*host, 0.25f, [&runs] { runs += 100; });
    holder->SetActive(false);
    RunFrames(60);
    EXPECT_EQ(runs, 103) << "inactive owners keep their calls (at frames 1, 15, 30 and 60)";
    // One share is the local, the other belongs to the stored call.
    EXPECT_EQ(token.use_count(), 2);
    Scene().Destroy(holder);
    RunFrames(1);
    EXPECT_EQ(T().CallCount(), 0u);
    EXPECT_EQ(token.use_count(), 1);
    // Covers the repeats that would have fallen at frames 90 and 120.
    RunFrames(60);
    EXPECT_EQ(runs, 103);
}

TEST_F(TasksTest, BadDelaysAndPeriodsAreRefused) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        bool repeating;
        float delay;
        float period;
    };
    // Delays are refused only when not finite; zero and negative ones are valid elsewhere in these
    // tests. A period must be finite and above zero.
    const std::vector<Case> cases = {
        {"Invoke, NaN delay", false, nan, 0},         {"Invoke, infinite delay", false, inf, 0},
        {"repeating, period 0", true, 0, 0},          {"repeating, negative period", true, 0, -1},
        {"repeating, NaN period", true, 0, nan},      {"repeating, infinite period", true, 0, inf},
        {"repeating, NaN first delay", true, nan, 1},
    };
    int runs = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case so that exactly one error line can be expected from it.
        engine->GetLog().ClearLines();
        const TaskHandle t = c.repeating ? T().InvokeRepeating(*host, c.delay, c.period, [&] { ++runs; })
                                         : T().Invoke(*host, c.delay, [&] { ++runs; });
        EXPECT_FALSE(t);
        EXPECT_EQ(engine->GetLog().Count(LogLevel::Error), 1u);
    }
    RunFrames(3);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(T().CallCount(), 0u);
}

TEST_F(TasksTest, AnExceptionInACallIsLoggedAndTheFrameGoesOn) {
    int later = 0;
    T().InvokeRepeating(*host, 0, 0.5f, [] { throw std::runtime_error("no ammo"); }, "reload");
    T().Invoke(*host, 0, [&] { ++later; });
    // Runs at frames 1 and 30 give two errors. The second call is due in the same Tick as the
    // first throw, so its single run shows that the exception did not cut that Tick short.
    RunFrames(31);
    EXPECT_EQ(later, 1);
    EXPECT_EQ(engine->GetLog().Count(LogLevel::Error), 2u) << "a repeating call goes on repeating";
    EXPECT_TRUE(engine->GetLog().Contains("'reload' on 'Root/Holder': no ammo", LogLevel::Error));
}

}  // namespace
