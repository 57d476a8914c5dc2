// Scheduler: when entries fire, duplicate and removal rules, changes to the lists while a pass
// runs, exceptions from callbacks, and callback equality.

#include "game/core/Scheduler.h"

#include "engine/time/Clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A named target for bound callbacks; every call appends its name to a shared log.
struct Probe {
    std::string name;
    // Must point at a live string before Fire or Other runs, because both dereference it
    // unchecked. A probe whose entries are added but not ticked can leave it null.
    std::string* log = nullptr;
    std::function<void()> hook;  // runs after logging, when set

    void Fire() {
        *log += name;
        // The name goes into the log before the hook runs, so a call whose hook throws or changes
        // the list still shows in the log.
        if (hook) hook();
    }
    // The trailing apostrophe sets this apart from Fire on the same probe, so a call through the
    // wrong method shows up in the log. It also gives the equality cases a second method on one
    // object.
    void Other() { *log += name + "'"; }
};

// ---- firing rules, as scripts of steps ----

enum class Op {
    SetTime,
    AddTimer,
    AddFrame,
    RemoveTimer,
    RemoveFrame,
    Tick,
    TimerCount,
    FrameCount,
    NextDue
};

constexpr int Empty = -1;  // stands for an empty callback in a step

struct Step {
    Op op;
    // Counts travel through this float too and are cast back when the step runs. The scripts use
    // small whole numbers, which a float holds exactly.
    float value = 0.0f;  // time, interval, frame count, expected count or due time
    bool loop = false;
    // Indexes the four probes that the runner names a to d. Empty has to be tested for before this
    // is used as an index.
    int who = 0;          // probe index, or Empty
    std::string fired{};  // Tick: the calls expected during that tick
};

// Moves the clock only. Nothing can fire until a Tick step follows, which lets a script jump over
// several due times and then tick once.
Step At(float t) { return {Op::SetTime, t}; }
Step Timer(float t, bool loop, int who = 0) { return {Op::AddTimer, t, loop, who}; }
Step Frames(std::uint32_t n, bool loop, int who = 0) {
    return {Op::AddFrame, static_cast<float>(n), loop, who};
}
Step RemoveTimer(int who = 0) { return {Op::RemoveTimer, 0.0f, false, who}; }
Step RemoveFrame(int who = 0) { return {Op::RemoveFrame, 0.0f, false, who}; }
Step Tick(std::string fired) { return {Op::Tick, 0.0f, false, 0, std::move(fired)}; }
Step TimerCount(std::size_t n) { return {Op::TimerCount, static_cast<float>(n)}; }
Step FrameCount(std::size_t n) { return {Op::FrameCount, static_cast<float>(n)}; }
Step NextDue(float t) { return {Op::NextDue, t}; }  // due time of the only time entry

struct Script {
    const char* name;
    std::vector<Step> steps;
};

TEST(SchedulerTest, FiringRules) {
    // Two scripts worth tracing. In the rhythm script a 1 s loop started at 0 fires late at 1.6,
    // and its next due time is 1 + 1 = 2.0, not 2.6. In the overdue script a 0.5 s loop first
    // ticked at 3.0 is due at 0.5, then 1.0, then 1.5, so it fires on three ticks in a row with
    // the clock standing still.
    const std::vector<Script> scripts = {
        {"a one-shot timer fires on the first tick at or after its due time, then is gone",
         {At(10.0f), Timer(2.5f, false), At(12.0f), Tick(""), At(12.49f), Tick(""), At(12.5f), Tick("a"),
          TimerCount(0), At(20.0f), Tick("")}},
        {"a late tick fires a timer once", {At(0.0f), Timer(1.0f, false), At(7.0f), Tick("a"), Tick("")}},
        {"AddTimer ignores an exact duplicate but not one with another loop flag",
         {Timer(1.0f, true), Timer(1.0f, true), TimerCount(1), Timer(1.0f, false), TimerCount(2)}},
        {"AddTimer with another interval or callback is not a duplicate",
         {Timer(1.0f, true), Timer(1.5f, true), Timer(1.0f, true, 1), TimerCount(3)}},
        {"the same frame entry added twice fires twice on the next tick",
         {Frames(1, false), Frames(1, false), FrameCount(2), Tick("aa"), Tick(""), FrameCount(0)}},
        {"a frame entry of 3 fires on the third tick after it was added",
         {Tick(""), Frames(3, false), Tick(""), Tick(""), Tick("a"), Tick("")}},
        {"a looping frame entry fires every Frame ticks",
         {Frames(2, true), Tick(""), Tick("a"), Tick(""), Tick("a"), FrameCount(1)}},
        {"RemoveTimer with two matching entries removes only the first",
         {At(0.0f), Timer(1.0f, false), Timer(2.0f, false), RemoveTimer(), TimerCount(1), At(1.0f), Tick(""),
          At(2.0f), Tick("a")}},
        {"RemoveFrame removes the first match only",
         {Frames(1, false), Frames(2, false), RemoveFrame(), Tick(""), Tick("a")}},
        {"removing a callback without entries does nothing",
         {Timer(1.0f, false), Frames(1, false), RemoveTimer(1), RemoveFrame(1), TimerCount(1),
          FrameCount(1)}},
        {"RemoveTimer ignores an empty callback but RemoveFrame matches it",
         {Timer(1.0f, false, Empty), Frames(1, false, Empty), RemoveTimer(Empty), RemoveFrame(Empty),
          TimerCount(1), FrameCount(0)}},
        {"restarting a delay replaces the pending one",
         {At(0.0f), Timer(1.0f, false), At(0.5f), RemoveTimer(), Timer(1.0f, false), At(1.0f), Tick(""),
          At(1.5f), Tick("a"), TimerCount(0)}},
        {"a looping timer keeps its rhythm from its previous due time",
         {At(0.0f), Timer(1.0f, true), At(0.9f), Tick(""), At(1.6f), Tick("a"), NextDue(2.0f), At(2.1f),
          Tick("a"), At(3.5f), Tick("a"), NextDue(4.0f)}},
        {"a looping timer overdue by several intervals fires once per tick and falls behind",
         {At(0.0f), Timer(0.5f, true), At(3.0f), Tick("a"), NextDue(1.0f), Tick("a"), NextDue(1.5f),
          Tick("a")}},
        {"frame entries run before time entries in a tick, each list in order of addition",
         {At(0.0f), Timer(1.0f, false, 0), Frames(1, false, 1), Timer(0.5f, false, 2), Frames(1, false, 3),
          At(1.0f), Tick("bdac")}},
    };

    for (const Script& script : scripts) {
        SCOPED_TRACE(script.name);
        // Time, log, probes and scheduler are new for each script, so frame counts and leftover
        // entries do not carry over from one script to the next.
        float now = 0.0f;
        std::string log;
        // Sized once and not grown afterwards, since the bound callbacks hold the addresses of its
        // elements.
        std::vector<Probe> probes(4);
        for (std::size_t i = 0; i < probes.size(); ++i)
            probes[i] = Probe{std::string(1, static_cast<char>('a' + i)), &log, {}};
        // Builds a new callback for every step. A removal or a duplicate check therefore has to
        // match by equality, as the callback it is given is not the object that was added.
        const auto cb = [&](int who) {
            return who == Empty ? OnScheduler()
                                : OnScheduler::Bind(&probes[static_cast<std::size_t>(who)], &Probe::Fire);
        };
        Scheduler s([&] { return now; });

        for (std::size_t n = 0; n < script.steps.size(); ++n) {
            const Step& step = script.steps[n];
            SCOPED_TRACE("step " + std::to_string(n));
            switch (step.op) {
                case Op::SetTime:
                    now = step.value;
                    break;
                case Op::AddTimer:
                    s.AddTimer(step.value, step.loop, cb(step.who));
                    break;
                case Op::AddFrame:
                    s.AddFrame(static_cast<std::uint32_t>(step.value), step.loop, cb(step.who));
                    break;
                case Op::RemoveTimer:
                    s.RemoveTimer(cb(step.who));
                    break;
                case Op::RemoveFrame:
                    s.RemoveFrame(cb(step.who));
                    break;
                case Op::Tick:
                    // Cleared for each tick, so step.fired lists the calls of this tick alone and
                    // an empty string means that nothing may fire.
                    log.clear();
                    s.Update();
                    EXPECT_EQ(log, step.fired);
                    break;
                case Op::TimerCount:
                    EXPECT_EQ(s.TimeSchedulers().size(), static_cast<std::size_t>(step.value));
                    break;
                case Op::FrameCount:
                    EXPECT_EQ(s.FrameDelegates().size(), static_cast<std::size_t>(step.value));
                    break;
                case Op::NextDue:
                    // Fatal on purpose: front() on an empty list would be undefined, and with two
                    // entries the step would not say which one it means.
                    ASSERT_EQ(s.TimeSchedulers().size(), 1u);
                    EXPECT_DOUBLE_EQ(s.TimeSchedulers().front().RealTime, step.value);
                    break;
            }
        }
    }
}

TEST(SchedulerTest, EntriesGetIncreasingIDsAndTicksAreCounted) {
    float now = 3.0f;
    Scheduler s([&] { return now; });
    Probe p{"a", nullptr, {}};
    EXPECT_EQ(s.CurFrame(), 0u);
    EXPECT_EQ(s.CurAllotID(), 0u);
    // One tick before the first entry moves CurFrame to 1. The frame entry of 4 is then due at 1 +
    // 4 = 5, which tells the due frame apart from the plain interval.
    s.Update();
    s.AddFrame(4, true, OnScheduler::Bind(&p, &Probe::Fire));
    s.AddTimer(1.5f, false, OnScheduler::Bind(&p, &Probe::Fire));
    s.AddTimer(1.5f, false, OnScheduler::Bind(&p, &Probe::Fire));  // duplicate: no ID used
    s.AddUpdator(OnScheduler::Bind(&p, &Probe::Other));            // updators use no ID
    // Even an empty callback is accepted and uses up an ID. The IDs run 1 for the first frame
    // entry, 2 for the timer and 3 for this one.
    s.AddFrame(0, false, {});

    EXPECT_EQ(s.CurAllotID(), 3u);
    ASSERT_EQ(s.FrameDelegates().size(), 2u);
    const FrameScheduler& f = s.FrameDelegates()[0];
    EXPECT_EQ(f.ID, 1u);
    EXPECT_EQ(f.Frame, 4u);
    EXPECT_EQ(f.RealFrame, 5u);
    EXPECT_TRUE(f.IsLoop);
    EXPECT_EQ(s.FrameDelegates()[1].ID, 3u);
    ASSERT_EQ(s.TimeSchedulers().size(), 1u);
    const TimeScheduler& t = s.TimeSchedulers()[0];
    EXPECT_EQ(t.ID, 2u);
    // The due time is the clock at the moment of adding plus the interval: 3.0 + 1.5 = 4.5.
    EXPECT_DOUBLE_EQ(t.RealTime, 4.5);
    EXPECT_FLOAT_EQ(t.Time, 1.5f);
    EXPECT_FALSE(t.IsLoop);
}

// A timer counts its frames the same whatever the game time it starts at: on the engine's clock
// of 1/60 s frames, an interval that is a whole number of frames fires exactly that many frames
// later (and a looping one every that many frames), at the start of a run and ten minutes in.
// On float game time a 1 s timer landed a frame early or late by the rounding at its start.
TEST(SchedulerTest, TimersLandOnTheSameFrameWhateverTheGameTime) {
    constexpr double kFrame = 1.0 / 60.0;
    for (const float interval : {0.1f, 0.5f, 1.0f, 2.5f}) {
        // Rounded, not truncated, because the float intervals are not all exact. 0.1f is slightly
        // more than a tenth, so the product is just above 6 and the timer is still expected on
        // frame 6. The others give 30, 60 and 150 frames.
        const int frames = static_cast<int>(std::lround(interval * 60.0));
        // Steps of 997 frames give 37 starting points, from frame 1 to frame 35893, just under ten
        // minutes in. As 997 is not a multiple of 60, the starts also fall at different places
        // within a second.
        for (int startFrame = 1; startFrame < 60 * 600; startFrame += 997) {
            SCOPED_TRACE("interval " + std::to_string(interval) + " s from frame " + std::to_string(startFrame));
            engine::Clock clock;
            // The clock reaches the start through the same BeginFrame calls that drive it
            // afterwards, so the start time carries the same accumulated rounding as a run of that
            // length.
            for (int f = 0; f < startFrame; ++f) clock.BeginFrame(kFrame);
            Scheduler s([&] { return clock.TimePrecise(); });
            std::string log;
            Probe once{"o", &log, {}}, loop{"l", &log, {}};
            s.AddTimer(interval, false, OnScheduler::Bind(&once, &Probe::Fire));
            // Same interval as the one-shot, but another target and another loop flag, so the
            // duplicate rule of AddTimer does not swallow it.
            s.AddTimer(interval, true, OnScheduler::Bind(&loop, &Probe::Fire));
            for (int f = 1; f <= 3 * frames; ++f) {
                clock.BeginFrame(kFrame);
                log.clear();
                s.Update();
                // For a 1 s interval, frame 60 expects both in order of addition, frames 120 and
                // 180 expect the loop alone, and every other frame expects nothing.
                const std::string expected = f == frames ? "ol" : f % frames == 0 ? "l" : "";
                // Stops at the first wrong frame, since one early or late firing would otherwise
                // be followed by a long run of further mismatches.
                ASSERT_EQ(log, expected) << "frame " << f << " after the start";
            }
        }
    }
}

// ---- changes to a list while its pass walks it ----

enum class ListKind { Frame, Time };

// Three looping entries a, b, c with an interval of one tick (frame list) or one second (time
// list, one second per tick), all due on the first tick. A case wires one-shot actions into some
// of them and states what the first two ticks call.
struct PassContext {
    ListKind kind;
    float now = 0.0f;
    std::string log;
    std::vector<Probe> probes;
    // The clock lambda holds this, and the probes hold the address of log, so a PassContext must
    // stay where it was built. A copy or a moved object would still refer to the old one, which is
    // why the cases take it by reference.
    Scheduler s{[this] { return now; }};

    explicit PassContext(ListKind k) : kind(k), probes(4) {
        for (std::size_t i = 0; i < probes.size(); ++i)
            probes[i] = Probe{std::string(1, static_cast<char>('a' + i)), &log, {}};
    }
    // Each call returns a separate callback that equals the earlier ones for the same probe. Add
    // and Remove rely on that to name an entry without keeping a handle to it.
    OnScheduler Cb(int who) {
        return OnScheduler::Bind(&probes[static_cast<std::size_t>(who)], &Probe::Fire);
    }
    // interval 0 is due at once, 1 on the next tick
    void Add(int who, std::uint32_t interval, bool loop) {
        if (kind == ListKind::Frame)
            s.AddFrame(interval, loop, Cb(who));
        else
            s.AddTimer(static_cast<float>(interval), loop, Cb(who));
    }
    // Takes out the first match only. The entries of a case start out with distinct probes, so the
    // index is enough to pick one.
    void Remove(int who) {
        if (kind == ListKind::Frame)
            s.RemoveFrame(Cb(who));
        else
            s.RemoveTimer(Cb(who));
    }
    // Wires an action that runs on the first call of the probe and not on later ones, so the
    // second tick shows the lasting effect of the change. A second Once on the same probe replaces
    // the first.
    void Once(int who, std::function<void()> action) {
        // Shared on the heap because std::function may copy the hook: all copies must see the same
        // flag. It also lets the lambda, whose call operator is const, change it.
        auto done = std::make_shared<bool>(false);
        probes[static_cast<std::size_t>(who)].hook = [done, action = std::move(action)] {
            if (*done) return;
            *done = true;
            action();
        };
    }
    std::string Tick() {
        log.clear();
        // Each tick is one frame and one second, advanced before Update. An entry added at time 0
        // with interval 1 is therefore due on the first tick in either list, and one set of
        // expectations serves both kinds.
        now += 1.0f;
        s.Update();
        return log;
    }
};

// Named after the probes' letters. D is not among the entries set up at the start; the cases use
// it as the newcomer.
constexpr int A = 0, B = 1, C = 2, D = 3;

TEST(SchedulerTest, CallbacksChangingTheListDuringAPass) {
    struct Case {
        const char* name;
        // Called after a, b and c are in the list and before the first tick. It only sets hooks;
        // the list itself changes while the pass is running.
        std::function<void(PassContext&)> wire;
        std::string firstTick, secondTick;
    };
    const std::vector<Case> cases = {
        {"nothing changes", [](PassContext&) {}, "abc", "abc"},
        {"an entry removes itself", [](PassContext& c) { c.Once(A, [&c] { c.Remove(A); }); }, "abc", "bc"},
        {"the last entry removes itself", [](PassContext& c) { c.Once(C, [&c] { c.Remove(C); }); }, "abc",
         "ab"},
        {"an entry removes the next one", [](PassContext& c) { c.Once(A, [&c] { c.Remove(B); }); }, "ac",
         "ac"},
        {"an entry removes an earlier one", [](PassContext& c) { c.Once(B, [&c] { c.Remove(A); }); }, "abc",
         "bc"},
        {"an entry removes an earlier one and itself",
         [](PassContext& c) {
             c.Once(B, [&c] {
                 // Both removals pull the list to the left under the pass: c moves from index 2 to
                 // index 0 and must still be called in this tick.
                 c.Remove(A);
                 c.Remove(B);
             });
         },
         "abc", "c"},
        {"an entry removes every other one",
         [](PassContext& c) {
             c.Once(B, [&c] {
                 // One removal lies before the running entry and one after it. b itself stays and
                 // is armed again, so it is alone on the second tick.
                 c.Remove(A);
                 c.Remove(C);
             });
         },
         "ab", "b"},
        {"an added entry that is already due fires in the same pass",
         [](PassContext& c) { c.Once(A, [&c] { c.Add(D, 0, false); }); }, "abcd", "abc"},
        {"an added entry due next tick waits",
         [](PassContext& c) { c.Once(A, [&c] { c.Add(D, 1, false); }); }, "abc", "abcd"},
        {"an entry restarting itself moves to the end",
         [](PassContext& c) {
             c.Once(A, [&c] {
                 c.Remove(A);
                 // The new entry lands behind c, where the same pass still reaches it, but it is
                 // due one tick later. That gives abc first and then bca, with no second a in the
                 // first tick.
                 c.Add(A, 1, true);
             });
         },
         "abc", "bca"},
        {"an entry removing an earlier one and adding a due one",
         [](PassContext& c) {
             c.Once(C, [&c] {
                 // c runs at index 2 and drops to 1 when a goes, so d is added at index 2. A pass
                 // that stepped on to index 3 without allowing for the removal would miss d, which
                 // is already due.
                 c.Remove(A);
                 c.Add(D, 0, false);
             });
         },
         "abcd", "bc"},
    };
    for (ListKind kind : {ListKind::Frame, ListKind::Time}) {
        for (const Case& tc : cases) {
            SCOPED_TRACE(std::string(kind == ListKind::Frame ? "frame list: " : "time list: ") + tc.name);
            PassContext c(kind);
            // All three loop, so anything absent from the second tick was removed by the case and
            // did not simply run out.
            for (int who : {A, B, C}) c.Add(who, 1, true);
            tc.wire(c);
            EXPECT_EQ(c.Tick(), tc.firstTick);
            EXPECT_EQ(c.Tick(), tc.secondTick);
        }
    }
}

TEST(SchedulerTest, UpdatorsChangingTheirListDuringThePass) {
    struct Case {
        const char* name;
        std::function<void(PassContext&)> wire;
        std::string firstTick, secondTick;
    };
    const auto remove = [](PassContext& c, int who) { c.s.RemoveUpdator(c.Cb(who)); };
    // The order rules match the timed lists except for additions: an updator added during the pass
    // waits for the next tick, whereas a timed entry that is already due fires at once.
    const std::vector<Case> cases = {
        {"removing itself", [&](PassContext& c) { c.Once(A, [&c, remove] { remove(c, A); }); }, "abc", "bc"},
        {"removing the next one", [&](PassContext& c) { c.Once(A, [&c, remove] { remove(c, B); }); }, "ac",
         "ac"},
        {"removing an earlier one", [&](PassContext& c) { c.Once(B, [&c, remove] { remove(c, A); }); }, "abc",
         "bc"},
        {"adding one, which starts next tick",
         [](PassContext& c) { c.Once(A, [&c] { c.s.AddUpdator(c.Cb(D)); }); }, "abc", "abcd"},
        {"adding a copy of itself and removing the original",
         [&](PassContext& c) {
             c.Once(A, [&c, remove] {
                 // The copy goes to the end and the removal then takes the first match, the
                 // original, leaving b, c, a. The list is again three long, so a limit of three
                 // fixed at the start of the pass would reach the copy and give abca instead of
                 // abc.
                 c.s.AddUpdator(c.Cb(A));
                 remove(c, A);
             });
         },
         "abc", "bca"},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        // The kind matters only to Add and Remove, which these cases do not call; the updator list
        // is the same either way.
        PassContext c(ListKind::Frame);
        for (int who : {A, B, C}) c.s.AddUpdator(c.Cb(who));
        tc.wire(c);
        EXPECT_EQ(c.Tick(), tc.firstTick);
        EXPECT_EQ(c.Tick(), tc.secondTick);
    }
}

// A lambda's captures live inside its stored callback; removing its own entry and growing the list
// destroys and moves that storage while the lambda still runs (the sanitizer build catches a
// pass that calls the stored value in place).
TEST(SchedulerTest, LambdaEntryOutlivesItsRemovalDuringItsCall) {
    enum class Where { Frame, Time, Updator };
    for (Where where : {Where::Frame, Where::Time, Where::Updator}) {
        SCOPED_TRACE(static_cast<int>(where));
        float now = 0.0f;
        Scheduler s([&] { return now; });
        std::string log;
        int owner = 0;
        // Equal to self because owner and key match, although it carries no function. The lambda
        // can thus remove its own entry without holding a copy of itself.
        const OnScheduler key = OnScheduler::Make(&owner, 1, nullptr);
        const std::string tag(64, 'x');  // too big for the small-buffer: held on the heap
        Probe grow{"g", &log, {}};       // target of the filler entries, which never fire
        OnScheduler self = OnScheduler::Make(&owner, 1, [&, tag] {
            // Just one of the three lists holds the entry in a given round; the other two calls
            // find no match and do nothing.
            s.RemoveFrame(key);
            s.RemoveTimer(key);
            s.RemoveUpdator(key);
            // Enough additions to make the lists reallocate while the callback is still on the
            // stack.
            for (int i = 0; i < 64; ++i) {
                s.AddFrame(100, false, OnScheduler::Bind(&grow, &Probe::Other));
                // The intervals differ by i because AddTimer ignores exact duplicates; with equal
                // ones the list would gain a single entry and hardly grow.
                s.AddTimer(100.0f + static_cast<float>(i), false, OnScheduler::Bind(&grow, &Probe::Other));
                // An updator has no delay to keep it quiet, so these fillers carry no function.
                // Being called then leaves the log untouched.
                s.AddUpdator(OnScheduler::Make(&grow, 2, nullptr));
            }
            // Reads the captured string after the entry is gone and the lists have grown, which
            // works only if the pass calls a copy that it keeps alive itself.
            log += tag;
        });
        Probe after{"b", &log, {}};
        switch (where) {
            case Where::Frame:
                s.AddFrame(1, true, self);
                s.AddFrame(1, false, OnScheduler::Bind(&after, &Probe::Fire));
                break;
            case Where::Time:
                // Interval 0 makes the entry due at time 0, as the clock stands still in this
                // test. It loops, so after the call the pass must also cope with having no entry
                // left to arm again.
                s.AddTimer(0.0f, true, self);
                s.AddTimer(0.0f, false, OnScheduler::Bind(&after, &Probe::Fire));
                break;
            case Where::Updator:
                s.AddUpdator(self);
                s.AddUpdator(OnScheduler::Bind(&after, &Probe::Fire));
                break;
        }
        s.Update();
        // The tag shows that the lambda ran to its end, and the b that the pass went on to the
        // next entry despite the changed list.
        EXPECT_EQ(log, tag + "b");
    }
}

TEST(SchedulerTest, UpdatorsRunLastAndDuplicatesAreKept) {
    PassContext c(ListKind::Frame);
    c.s.AddUpdator(c.Cb(A));
    // Kept as a second entry, unlike an exact duplicate passed to AddTimer, so a runs twice per
    // tick until one of them is removed.
    c.s.AddUpdator(c.Cb(A));
    c.s.AddTimer(0.5f, false, c.Cb(C));
    c.s.AddFrame(1, false, c.Cb(B));
    EXPECT_EQ(c.Tick(), "bcaa");
    c.s.RemoveUpdator(c.Cb(A));
    EXPECT_EQ(c.Tick(), "a");
    c.s.RemoveUpdator(c.Cb(A));
    c.s.RemoveUpdator(c.Cb(A));  // none left: nothing happens
    EXPECT_EQ(c.Tick(), "");
}

TEST(SchedulerTest, CallbackWithDeadOwnerIsDroppedUncalled) {
    PassContext c(ListKind::Frame);
    // Turns the callback for a probe into one whose owner reports itself gone. The check is set
    // after binding and is not part of the callback's identity.
    const auto dead = [&](int who) {
        OnScheduler cb = c.Cb(who);
        cb.alive = [] { return false; };
        return cb;
    };
    c.s.AddFrame(1, true, c.Cb(A));
    c.s.AddFrame(5, true, dead(B));  // dropped even though not yet due
    c.s.AddFrame(1, true, c.Cb(C));
    c.s.AddTimer(1.0f, true, dead(A));
    c.s.AddTimer(1.0f, true, c.Cb(B));
    c.s.AddUpdator(dead(C));
    c.s.AddUpdator(c.Cb(D));
    // a and c come from the frame list, b from the time list and d from the updators; the dead
    // entry in each list leaves no trace in the log.
    EXPECT_EQ(c.Tick(), "acbd");
    EXPECT_EQ(c.s.FrameDelegates().size(), 2u);
    EXPECT_EQ(c.s.TimeSchedulers().size(), 1u);
    EXPECT_EQ(c.s.UpdatorCount(), 1u);

    OnScheduler alive = c.Cb(A);
    // A check that answers true changes nothing: the entry stays and is called, here as the last a
    // of the next tick.
    alive.alive = [] { return true; };
    c.s.AddUpdator(alive);
    EXPECT_EQ(c.Tick(), "acbda");
}

TEST(SchedulerTest, ExceptionLeavesTheEntryAndStopsTheTick) {
    for (ListKind kind : {ListKind::Frame, ListKind::Time}) {
        SCOPED_TRACE(kind == ListKind::Frame ? "thrown from the frame pass" : "thrown from the time pass");
        PassContext c(kind);
        int throwsLeft = 1;
        c.probes[B].hook = [&] {
            // Throws on the first call only. The counter goes from 1 to 0 and then below zero, so
            // later calls return normally.
            if (throwsLeft-- > 0) throw std::runtime_error("boom");
        };
        // Runs and is removed before b throws. Its absence from the second tick shows that the
        // entries already handled are not brought back.
        c.Add(A, 1, false);
        c.Add(B, 1, false);  // one-shot: would be removed after a normal call
        c.Add(C, 1, false);
        c.Add(D, 3, true);  // looping, not due yet
        c.s.AddUpdator(c.Cb(D));
        if (kind == ListKind::Time) c.s.AddFrame(1, false, c.Cb(D));  // the frame pass has run already

        c.log.clear();
        c.now += 1.0f;
        EXPECT_THROW(c.s.Update(), std::runtime_error);
        // In the time case the frame pass has already called d. The updator, which would add
        // another d at the end, is not reached in either case.
        EXPECT_EQ(c.log, kind == ListKind::Frame ? "ab" : "dab") << "nothing after the throw runs";
        // The tick counts even though it was cut short, so on the next one the entries due at
        // frame 1 are overdue by one frame.
        EXPECT_EQ(c.s.CurFrame(), 1u);

        // Next tick: the thrower is still there and fires as an ordinary overdue entry.
        EXPECT_EQ(c.Tick(), "bcd");
        if (kind == ListKind::Frame) {
            ASSERT_EQ(c.s.FrameDelegates().size(), 1u);
            EXPECT_EQ(c.s.FrameDelegates()[0].RealFrame, 3u);
        } else {
            ASSERT_EQ(c.s.TimeSchedulers().size(), 1u);
            EXPECT_DOUBLE_EQ(c.s.TimeSchedulers()[0].RealTime, 3.0);
        }
    }
}

TEST(SchedulerTest, ThrowingLoopIsNotRearmed) {
    PassContext c(ListKind::Time);
    bool fail = true;
    c.probes[A].hook = [&] {
        if (fail) throw std::runtime_error("boom");
    };
    c.Add(A, 2, true);  // due at 2
    c.Tick();           // 1: not due
    EXPECT_THROW(c.Tick(), std::runtime_error);
    ASSERT_EQ(c.s.TimeSchedulers().size(), 1u);
    // Still the old due time, as a loop is moved on only after its callback returns. Arming it
    // before the call would show 4.0 here.
    EXPECT_DOUBLE_EQ(c.s.TimeSchedulers()[0].RealTime, 2.0);
    fail = false;
    EXPECT_EQ(c.Tick(), "a");
    // The retry ran at time 3, but the next due time counts from the old one: 2 + 2 = 4, not 3 + 2
    // = 5.
    EXPECT_DOUBLE_EQ(c.s.TimeSchedulers()[0].RealTime, 4.0);
}

// ---- callback values ----

struct Base {
    virtual ~Base() = default;
    virtual void Hit() { log += "base"; }
    std::string log;
};
struct Derived : Base {
    void Hit() override { log += "derived"; }
};
struct Left {
    virtual ~Left() = default;
    // Together with the virtual destructor this gives Left a size of its own, so in Mixed the Base
    // part starts at a different address from the whole object.
    int l = 0;
};
struct Mixed : Left, Base {};

TEST(SchedulerTest, CallbackEquality) {
    std::string log;
    Probe p{"p", &log, {}}, q{"q", &log, {}};
    int owner = 0, otherOwner = 0;
    const auto nop = [] {};
    struct Case {
        const char* name;
        OnScheduler x, y;
        bool equal;
    };
    // Two callbacks are equal when object and method match or when owner and key match. The stored
    // function is not compared, so different lambdas under one owner and key count as the same,
    // and a keyed callback differs from a bound one even on the same address.
    const std::vector<Case> cases = {
        {"empty and empty", {}, {}, true},
        {"same object and method", OnScheduler::Bind(&p, &Probe::Fire), OnScheduler::Bind(&p, &Probe::Fire),
         true},
        {"other object", OnScheduler::Bind(&p, &Probe::Fire), OnScheduler::Bind(&q, &Probe::Fire), false},
        {"other method", OnScheduler::Bind(&p, &Probe::Fire), OnScheduler::Bind(&p, &Probe::Other), false},
        {"bound and empty", OnScheduler::Bind(&p, &Probe::Fire), {}, false},
        {"null object binds empty", OnScheduler::Bind<Probe>(nullptr, &Probe::Fire), {}, true},
        {"same owner and key", OnScheduler::Make(&owner, 1, nop),
         OnScheduler::Make(&owner, 1, [&] { log += "x"; }), true},
        {"other key", OnScheduler::Make(&owner, 1, nop), OnScheduler::Make(&owner, 2, nop), false},
        {"other owner", OnScheduler::Make(&owner, 1, nop), OnScheduler::Make(&otherOwner, 1, nop), false},
        {"keyed and empty", OnScheduler::Make(nullptr, 0, nop), {}, false},
        {"keyed and bound on the same address", OnScheduler::Make(&p, 0, nop),
         OnScheduler::Bind(&p, &Probe::Fire), false},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        EXPECT_EQ(tc.x == tc.y, tc.equal);
        // Compared both ways round because the operands can be of different kinds, and the result
        // must not depend on which one stands on the left.
        EXPECT_EQ(tc.y == tc.x, tc.equal);
    }

    // The alive check takes no part in equality.
    OnScheduler withCheck = OnScheduler::Bind(&p, &Probe::Fire);
    withCheck.alive = [] { return false; };
    EXPECT_EQ(withCheck, OnScheduler::Bind(&p, &Probe::Fire));
}

TEST(SchedulerTest, CallbackCallsTheBoundTarget) {
    Derived d;
    OnScheduler virt = OnScheduler::Bind<Base>(&d, &Base::Hit);
    virt();
    EXPECT_EQ(d.log, "derived") << "a virtual method dispatches on the object";

    Mixed m;  // Base is not at offset 0 here
    // The pointer has to be converted to Base before it is stored. Keeping the address of the
    // whole object would run Hit on the Left part.
    OnScheduler viaSecondBase = OnScheduler::Bind<Base>(&m, &Base::Hit);
    viaSecondBase();
    EXPECT_EQ(m.log, "base");
    // Binding through the derived pointer and through an explicit cast must give equal callbacks,
    // or an entry added one way could not be removed the other way.
    EXPECT_EQ(viaSecondBase, OnScheduler::Bind<Base>(static_cast<Base*>(&m), &Base::Hit));

    int calls = 0;
    OnScheduler keyed = OnScheduler::Make(&calls, 7, [&] { ++calls; });
    // The copy shares the counter, since the lambda captured it by reference, so one call through
    // each brings it to 2.
    OnScheduler copy = keyed;
    keyed();
    copy();
    EXPECT_EQ(calls, 2);

    OnScheduler empty;
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_FALSE(keyed.IsEmpty());
    empty();                                  // does nothing
    OnScheduler::Make(&calls, 8, nullptr)();  // keyed without a function: does nothing
    EXPECT_EQ(calls, 2);
}

}  // namespace
