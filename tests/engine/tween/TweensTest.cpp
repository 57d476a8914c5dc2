// Tweens: timing and exact end values, easing curves, delays, loops, killing, targets that die,
// the punch, and callbacks that start or kill tweens.

#include "engine/Engine.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace engine;
using testing_support::EngineTest;

namespace {

// Something a colour tween can drive, as a renderer will be.
class Paint : public Component {
public:
    using Component::Component;
    Color color = Color::White();
};

// Starts a tween from its own Update, in a chosen frame.
class Spawner : public Component {
public:
    // completedAt belongs to the caller and has to stay valid for as long as the tween may
    // complete, since the callback writes through it.
    Spawner(SceneObject& o, std::uint64_t frame, std::uint64_t* completedAt)
        : Component(o), _frame(frame), _completedAt(completedAt) {}
    void Update() override {
        if (GetEngine().GetClock().FrameCount() != _frame) return;
        // The callback captures this and the tween has no target to tie it to the component, so
        // the component must live until the tween completes.
        GetEngine().GetTweens().Float(0, 1, 1, [](float) {}).OnComplete([this] {
            *_completedAt = GetEngine().GetClock().FrameCount();
        });
    }

private:
    std::uint64_t _frame;
    std::uint64_t* _completedAt;
};

class TweensTest : public EngineTest {
protected:
    Tweens& Tw() { return engine->GetTweens(); }
    std::uint64_t Frame() { return engine->GetClock().FrameCount(); }
    // Gives a case an empty scene and a frame count starting from zero. Object pointers and tween
    // handles taken before the call belong to the old engine and must not be used after it.
    void FreshEngine() {
        engine.reset();  // one engine at a time: the current-engine chain stays sound
        engine = std::make_unique<Engine>();
    }
};

// A tween of 1 s takes 60 steps. Each kind is checked after 59 and again after 60, with == where
// the value can be read back unchanged, so arriving by interpolation, which may be off by a
// rounding error, is not enough.
TEST_F(TweensTest, EveryKindEndsExactlyOnItsEndValueOnFrame60AfterItsStart) {
    const Vector3 v{0.1f, -7.3f, 2.9f};
    const Color c{0.3f, 0.71f, 0.05f, 0.9f};
    const Quaternion q = math::Euler({10, 20, 30});
    struct Case {
        const char* name;
        // Makes the tween on `o` (a child of a moved, scaled parent); returns "at the end?".
        std::function<std::function<bool()>(Tweens&, SceneObject&)> make;
    };
    // Each make starts one tween and returns a check that holds a reference to the object, so the
    // check has to run before the next FreshEngine frees that object.
    const std::vector<Case> cases = {
        {"MoveTo (world)",
         [&](Tweens& t, SceneObject& o) {
             o.SetParent(nullptr);  // world == local for a root: exact comparison possible
             t.MoveTo(o, v, 1).SetEase(Ease::InOutBack);
             return std::function<bool()>([&o, v] { return o.GetTransform().Position() == v; });
         }},
        {"LocalMoveTo",
         [&](Tweens& t, SceneObject& o) {
             t.LocalMoveTo(o, v, 1).SetEase(Ease::OutElastic);
             return std::function<bool()>([&o, v] { return o.GetTransform().LocalPosition() == v; });
         }},
        {"ScaleTo",
         [&](Tweens& t, SceneObject& o) {
             t.ScaleTo(o, -v, 1).SetEase(Ease::OutBounce);
             return std::function<bool()>([&o, v] { return o.GetTransform().LocalScale() == -v; });
         }},
        {"LocalRotateTo",
         [&](Tweens& t, SceneObject& o) {
             t.LocalRotateTo(o, q, 1).SetEase(Ease::Linear);
             // SetLocalRotation renormalises, so allow an ulp or two.
             return std::function<bool()>([&o, q] {
                 // q and -q are the same rotation and give dot products of opposite sign, hence
                 // the absolute value.
                 return std::abs(glm::dot(o.GetTransform().LocalRotation(), q)) > 1 - 1e-6f;
             });
         }},
        {"LocalEulerTo",
         [&](Tweens& t, SceneObject& o) {
             t.LocalEulerTo(o, {0, 270, 0}, 1).SetEase(Ease::Linear);
             return std::function<bool()>([&o] {
                 // 270 degrees must read back as 270: the equivalent -90 would be 360 away and
                 // fail.
                 return glm::length(o.GetTransform().LocalEulerAngles() - Vector3(0, 270, 0)) < 1e-3f;
             });
         }},
        {"Float",
         [&](Tweens& t, SceneObject& o) {
             auto* value = o.AddComponent<Paint>();  // somewhere to keep the number
             t.Float(3, 0.7f, 1, [value](float x) { value->color.r = x; }).SetEase(Ease::InOutBack);
             return std::function<bool()>([value] { return value->color.r == 0.7f; });
         }},
        {"ColorTo",
         [&](Tweens& t, SceneObject& o) {
             auto* p = o.AddComponent<Paint>();
             t.ColorTo(*p, [p] { return p->color; }, [p](Color x) { p->color = x; }, c, 1)
                 .SetEase(Ease::OutQuad);
             return std::function<bool()>([p, c] { return p->color == c; });
         }},
    };
    for (const Case& k : cases) {
        // Starting after 13 frames shows that progress is measured from the tween's creation: it
        // ends in frame 73, not in frame 60.
        for (int startAfter : {0, 13}) {
            SCOPED_TRACE(std::string(k.name) + ", created after frame " + std::to_string(startAfter));
            FreshEngine();
            SceneObject* parent = Scene().CreateObject("P");
            parent->GetTransform().SetLocalPosition({5, 1, -2});
            parent->GetTransform().SetLocalScale({2, 2, 2});
            // Under the moved and doubled parent the object's world position is (5 + 2, 1 + 4, -2
            // + 6) = (7, 5, 4), so a local kind that wrote world values would miss its end.
            SceneObject* o = Scene().CreateObject("O", parent);
            o->GetTransform().SetLocalPosition({1, 2, 3});
            RunFrames(startAfter);
            auto atEnd = k.make(Tw(), *o);
            ASSERT_EQ(Tw().Count(), 1u);
            RunFrames(59);
            EXPECT_FALSE(atEnd()) << "not there a frame early";
            EXPECT_EQ(Tw().Count(), 1u);
            RunFrames(1);
            EXPECT_TRUE(atEnd());
            EXPECT_EQ(Tw().Count(), 0u);
        }
    }
}

// A tween first steps in the frame after the one it is made in. Made before frame 1 it steps in
// frames 1 to 60; made during frame 5 it steps in 6 to 65. The callbacks read the clock
// themselves, so the numbers are the frames in which completion ran.
TEST_F(TweensTest, CompletionFrameCountsFromTheFrameTheTweenWasMadeIn) {
    std::uint64_t madeBetweenFrames = 0, madeInUpdate = 0;
    Tw().Float(0, 1, 1, [](float) {}).OnComplete([&] { madeBetweenFrames = Frame(); });
    Scene().CreateObject("S")->AddComponent<Spawner>(5, &madeInUpdate);
    RunFrames(100);
    EXPECT_EQ(madeBetweenFrames, 60u);
    EXPECT_EQ(madeInUpdate, 65u) << "made in frame 5's Update: first step in frame 6";
}

TEST_F(TweensTest, EaseCurves) {
    // Both ends exact for every curve.
    std::set<std::string> names;
    // Relies on the curves being numbered from 0 without gaps and on InOutElastic being the last;
    // a curve added after it would go untested.
    for (int i = 0; i <= static_cast<int>(Ease::InOutElastic); ++i) {
        const auto e = static_cast<Ease>(i);
        SCOPED_TRACE(ToString(e));
        EXPECT_EQ(EaseValue(e, 0), 0.0f);
        EXPECT_EQ(EaseValue(e, 1), 1.0f);
        // Progress outside 0..1 is clamped, so an overrunning time cannot push a value beyond the
        // end.
        EXPECT_EQ(EaseValue(e, -0.5f), 0.0f);
        EXPECT_EQ(EaseValue(e, 2), 1.0f);
        names.insert(ToString(e));
    }
    EXPECT_EQ(names.size(), static_cast<std::size_t>(Ease::InOutElastic) + 1) << "every curve named once";

    const float pi = math::kPi;
    struct Point {
        Ease ease;
        float t, expected;
    };
    // Hand-worked values away from the ends, where all curves agree. InBack at 0.5 gives 0.25 *
    // (1.35079 - 1.70158), about -0.0877, which is why a curve's result must not be assumed to lie
    // in 0..1.
    const std::vector<Point> points = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InSine, 0.5f, 1 - std::cos(pi / 4)},
        {Ease::OutSine, 0.5f, std::sin(pi / 4)},
        {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InBack, 0.5f, 0.25f * (2.70158f * 0.5f - 1.70158f)},  // dips below 0
    };
    for (const Point& p : points) {
        SCOPED_TRACE(ToString(p.ease));
        EXPECT_NEAR(EaseValue(p.ease, p.t), p.expected, 1e-5f);
    }

    // Overshoots: OutBack peaks about 10 % past the end; OutElastic rings past it.
    auto peak = [](Ease e) {
        float m = -10;
        for (int i = 1; i < 1000; ++i) m = std::max(m, EaseValue(e, static_cast<float>(i) / 1000));
        return m;
    };
    EXPECT_NEAR(peak(Ease::OutBack), 1.0998f, 1e-3f);
    EXPECT_GT(peak(Ease::OutElastic), 1.3f);
    EXPECT_LT(EaseValue(Ease::InOutBack, 0.1f), 0.0f);
    EXPECT_GT(EaseValue(Ease::InOutBack, 0.9f), 1.0f);
}

TEST_F(TweensTest, TweenValuesFollowTheirCurveOverGameTime) {
    float sine = -1;
    Tw().Float(0, 10, 1, [&](float x) { sine = x; }).SetEase(Ease::InSine);
    SceneObject* o = Scene().CreateObject("O");
    Tw().LocalMoveTo(*o, {1, 0, 0}, 1).SetEase(Ease::OutBack);
    float highest = 0;
    for (int f = 1; f <= 60; ++f) {
        RunFrames(1);
        if (f == 30) {
            EXPECT_NEAR(sine, 10 * (1 - std::cos(math::kPi / 4)), 1e-3f);
        }
        highest = std::max(highest, o->GetTransform().LocalPosition().x);
    }
    // Looser than the true peak of about 1.0998, because only 60 points of the curve are sampled.
    EXPECT_GT(highest, 1.09f) << "OutBack overshoots the end";
    EXPECT_EQ(o->GetTransform().LocalPosition().x, 1.0f);
    EXPECT_EQ(sine, 10.0f);
}

TEST_F(TweensTest, DelayWaitsAndTheStartValueIsTakenWhenTheTweenStarts) {
    SceneObject* o = Scene().CreateObject("O");
    int updates = 0, completes = 0;
    // 0.5 s of delay and 0.5 s of movement: frames 1 to 29 wait, frame 30 is the start, frame 60
    // the end.
    Tw().MoveTo(*o, {10, 0, 0}, 0.5f)
        .SetEase(Ease::Linear)
        .SetDelay(0.5f)
        .OnUpdate([&] { ++updates; })
        .OnComplete([&] { ++completes; });
    RunFrames(10);
    // The start is read when the delay runs out, so the path goes from 2 to 10. Read at creation
    // it would go from 0, and frame 30 would jump the object back.
    o->GetTransform().SetPosition({2, 0, 0});  // moved during the delay
    RunFrames(19);
    EXPECT_EQ(o->GetTransform().Position().x, 2.0f) << "untouched during the delay";
    EXPECT_EQ(updates, 0);
    RunFrames(1);  // frame 30: the delay is over
    EXPECT_NEAR(o->GetTransform().Position().x, 2.0f, 1e-4f);
    RunFrames(15);  // frame 45: halfway from 2 to 10
    EXPECT_NEAR(o->GetTransform().Position().x, 6.0f, 1e-4f);
    RunFrames(14);
    EXPECT_LT(o->GetTransform().Position().x, 10.0f);
    EXPECT_EQ(completes, 0);
    RunFrames(1);  // frame 60
    EXPECT_EQ(o->GetTransform().Position().x, 10.0f);
    EXPECT_EQ(completes, 1);
    // The step that ends the delay counts as an update although it writes the start value: 60 - 30
    // + 1 = 31.
    EXPECT_EQ(updates, 31);  // frames 30..60

    // A bad delay is refused and leaves the tween as it was.
    TweenHandle h = Tw().Float(0, 1, 1, [](float) {});
    // Each refused call logs one error and still returns the handle for chaining. Finishing after
    // 60 frames shows that the delay stayed at 0.
    h.SetDelay(-1).SetDelay(std::nanf(""));
    EXPECT_EQ(engine->GetLog().Count(LogLevel::Error), 2u);
    RunFrames(60);
    EXPECT_FALSE(h.IsPlaying());
}

TEST_F(TweensTest, LoopsRestartAndYoyo) {
    struct Sample {
        int frame;
        float value;
    };
    struct Case {
        const char* name;
        int loops;
        LoopType type;
        // Must be in ascending frame order: the loop below waits for one sample at a time and
        // would silently skip any that comes late.
        std::vector<Sample> samples;  // Linear 0 -> 1 over 0.5 s
        int completeFrame;            // 0: never (within 600 frames)
        float endValue;
    };
    // A loop lasts 30 frames. Yoyo runs every second loop backwards: with 3 loops frame 75 is
    // halfway through the third, going up again, and frame 90 ends on 1; with 2 it ends on 0. In
    // Restart the boundary at frame 30 already belongs to the next loop and reads 0, while the
    // last boundary reads the end value. Frame 585 is 19.5 loops in, halfway down.
    const std::vector<Case> cases = {
        {"3 yoyo", 3, LoopType::Yoyo, {{15, 0.5f}, {30, 1}, {45, 0.5f}, {60, 0}, {75, 0.5f}}, 90, 1},
        {"2 yoyo ends on the start", 2, LoopType::Yoyo, {{15, 0.5f}, {30, 1}, {45, 0.5f}}, 60, 0},
        {"2 restart", 2, LoopType::Restart, {{15, 0.5f}, {30, 0}, {45, 0.5f}}, 60, 1},
        {"0 counts as once", 0, LoopType::Yoyo, {{15, 0.5f}}, 30, 1},
        {"forever yoyo", -1, LoopType::Yoyo, {{15, 0.5f}, {45, 0.5f}, {60, 0}, {585, 0.5f}}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshEngine();
        float value = -1;
        // Zero doubles as never: the endless case expects completeFrame 0, which holds only if the
        // callback did not run.
        int completedAt = 0;
        Tw().Float(0, 1, 0.5f, [&](float x) { value = x; })
            .SetEase(Ease::Linear)
            .SetLoops(c.loops, c.type)
            .OnComplete([&] { completedAt = static_cast<int>(Frame()); });
        std::size_t next = 0;
        for (int f = 1; f <= 600; ++f) {
            RunFrames(1);
            if (next < c.samples.size() && c.samples[next].frame == f) {
                EXPECT_NEAR(value, c.samples[next].value, 1e-4f) << "frame " << f;
                ++next;
            }
            if (f == c.completeFrame) {
                EXPECT_EQ(value, c.endValue) << "exact on the last frame";
            }
        }
        EXPECT_EQ(completedAt, c.completeFrame);
        EXPECT_EQ(Tw().Count(), c.completeFrame ? 0u : 1u);
    }
}

TEST_F(TweensTest, KillWithAndWithoutCompleting) {
    SceneObject* o = Scene().CreateObject("O");
    float value = -1;
    int completes = 0, updates = 0;
    const TweenHandle plain = Tw().Float(0, 1, 1, [&](float x) { value = x; })
                                  .SetEase(Ease::Linear)
                                  .OnComplete([&] { ++completes; });
    const TweenHandle completing = Tw().MoveTo(*o, {4, 5, 6}, 1).OnComplete([&] { ++completes; });
    const TweenHandle delayed =
        Tw().ScaleTo(*o, 3, 1).SetDelay(5).OnUpdate([&] { ++updates; }).OnComplete([&] { ++completes; });
    const TweenHandle forever = Tw().Float(0, 1, 0.5f, [](float) {}).SetLoops(-1);
    RunFrames(30);

    plain.Kill();
    // Read after the kill: a plain kill leaves the last value, here 30 of 60 frames, in place.
    const float left = value;
    EXPECT_NEAR(left, 0.5f, 1e-3f);
    EXPECT_FALSE(plain.IsPlaying());
    EXPECT_EQ(completes, 0) << "a plain kill does not complete";

    // Completing jumps to the end and runs the callback inside the call, with no frame in between.
    Tw().Kill(completing, true);
    EXPECT_EQ(o->GetTransform().Position(), Vector3(4, 5, 6));
    EXPECT_EQ(completes, 1);
    // Completing a tween still in its delay takes its start value and lands on the end.
    delayed.Kill(true);
    EXPECT_EQ(o->GetTransform().LocalScale(), Vector3(3));
    EXPECT_EQ(completes, 2);
    // The jump to the end counts as one update even though the delay never ran out.
    EXPECT_EQ(updates, 1);

    // Stale handles, a null handle and repeated kills are harmless.
    plain.Kill(true);
    completing.Kill(true);
    Tw().Kill(TweenHandle{}, true);
    EXPECT_EQ(completes, 2);
    EXPECT_TRUE(forever.IsPlaying());
    EXPECT_EQ(Tw().Count(), 1u);
    RunFrames(60);
    EXPECT_EQ(value, left) << "killed: never set again";
    EXPECT_EQ(o->GetTransform().Position(), Vector3(4, 5, 6));
    EXPECT_TRUE(forever.IsPlaying()) << "endless";
    forever.Kill(true);
    EXPECT_EQ(Tw().Count(), 0u);
}

TEST_F(TweensTest, KillAllTakesOnlyTheTargetsTweens) {
    SceneObject* a = Scene().CreateObject("A");
    SceneObject* b = Scene().CreateObject("B");
    int completes = 0;
    Tw().MoveTo(*a, {1, 1, 1}, 1).OnComplete([&] { ++completes; });
    Tw().ScaleTo(*a, 2, 1).OnComplete([&] { ++completes; });
    // Float knows no object of its own; SetTarget is what lets KillAll find it, making three for
    // a.
    Tw().Float(0, 1, 1, [](float) {}).SetTarget(*a);
    const TweenHandle onB = Tw().ScaleTo(*b, 2, 1);
    RunFrames(10);
    EXPECT_EQ(Tw().KillAll(*a), 3u);
    EXPECT_EQ(completes, 0);
    EXPECT_TRUE(onB.IsPlaying());
    EXPECT_EQ(Tw().KillAll(*a, true), 0u);
    // With completing: every one lands on its end.
    Tw().MoveTo(*a, {7, 7, 7}, 1).OnComplete([&] { ++completes; });
    EXPECT_EQ(Tw().KillAll(*a, true), 1u);
    EXPECT_EQ(a->GetTransform().Position(), Vector3(7, 7, 7));
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(Tw().Count(), 1u);
}

TEST_F(TweensTest, ATweenWhoseTargetIsDestroyedIsDroppedSilently) {
    SceneObject* o = Scene().CreateObject("Doomed");
    auto* paint = o->AddComponent<Paint>();
    SceneObject* keeper = Scene().CreateObject("Keeper");
    auto* keptPaint = keeper->AddComponent<Paint>();
    int updates = 0, completes = 0;
    auto count = [&] { ++updates; };
    auto done = [&] { ++completes; };
    // The setters write into the components: after they are freed any call is a use after free
    // (the sanitizer build reports it).
    Tw().MoveTo(*o, {9, 9, 9}, 1).OnUpdate(count).OnComplete(done);
    // The component passed first ties the tween to its life; both lambdas hold a raw pointer to
    // it.
    Tw().ColorTo(*paint, [paint] { return paint->color; }, [paint](Color c) { paint->color = c; }, Color::Black(), 1)
        .OnUpdate(count).OnComplete(done);
    // Without SetTarget this tween would outlive paint and write into freed memory.
    Tw().Float(0, 1, 1, [paint](float x) { paint->color.g = x; }).SetTarget(*paint).OnUpdate(count).OnComplete(done);
    // Only the component goes here; the object stays.
    Tw().ColorTo(*keptPaint, [keptPaint] { return keptPaint->color; }, [keptPaint](Color c) { keptPaint->color = c; },
                 Color::Clear(), 1)
        .OnUpdate(count).OnComplete(done);
    const TweenHandle survivor = Tw().ScaleTo(*keeper, 2, 1);
    RunFrames(20);
    // Four counted tweens for 20 frames; the survivor has no OnUpdate.
    EXPECT_EQ(updates, 80);
    Scene().Destroy(o);
    Scene().Destroy(keptPaint);
    RunFrames(1);  // both go at the end of this frame
    // Destruction waits until after the frame's tween step, so each of the four steps once more:
    // 80 + 4.
    EXPECT_EQ(updates, 84);
    RunFrames(60);
    EXPECT_EQ(updates, 84);
    EXPECT_EQ(completes, 0) << "dropped, not completed";
    EXPECT_EQ(Tw().Count(), 0u) << "the survivor finished too";
    EXPECT_EQ(keeper->GetTransform().LocalScale(), Vector3(2));
    EXPECT_FALSE(survivor.IsPlaying());
    EXPECT_EQ(engine->GetLog().Count(LogLevel::Error), 0u);
}

TEST_F(TweensTest, PunchScaleSwingsAroundTheStartAndEndsOnIt) {
    struct Case {
        float elasticity;
        bool swingsBelowStart;
    };
    for (const Case& c : {Case{1, true}, Case{0.5f, true}, Case{0, false}}) {
        SCOPED_TRACE(c.elasticity);
        FreshEngine();
        SceneObject* o = Scene().CreateObject("Star");
        o->GetTransform().SetLocalScale({2, 2, 2});
        int completes = 0;
        Tw().PunchScale(*o, Vector3(0.5f), 0.5f, 10, c.elasticity).OnComplete([&] { ++completes; });
        // Both begin at the resting scale, so lo still being 2 means that no frame dipped below
        // it.
        float lo = 2, hi = 2;
        for (int f = 1; f < 30; ++f) {
            RunFrames(1);
            const float x = o->GetTransform().LocalScale().x;
            lo = std::min(lo, x);
            hi = std::max(hi, x);
        }
        EXPECT_GT(hi, 2.4f) << "the punch reaches close to start + punch";
        EXPECT_LE(hi, 2.5f);
        // The swing back grows with the elasticity: 1 has to reach below 1.7, 0.5 below 1.85, and
        // 0 must not go below the start at all.
        if (c.swingsBelowStart)
            EXPECT_LT(lo, 2.0f - 0.3f * c.elasticity);
        else
            EXPECT_EQ(lo, 2.0f);
        EXPECT_EQ(completes, 0);
        RunFrames(1);  // frame 30
        EXPECT_EQ(o->GetTransform().LocalScale(), Vector3(2, 2, 2));
        EXPECT_EQ(completes, 1);
    }
}

TEST_F(TweensTest, OnCompleteMayStartAndKillTweens) {
    float b = -1;
    std::vector<std::pair<std::uint64_t, float>> cSteps;
    int bCompletes = 0;
    const TweenHandle hb =
        Tw().Float(0, 1, 1, [&](float x) { b = x; }).SetEase(Ease::Linear).OnComplete([&] { ++bCompletes; });
    // Runs in frame 30, inside the tween step: it kills another running tween and adds a new one
    // while the tweens are being stepped.
    Tw().Float(0, 1, 0.5f, [](float) {}).OnComplete([&] {
        hb.Kill();
        Tw().Float(0, 1, 0.5f, [&](float x) { cSteps.emplace_back(Frame(), x); }).SetEase(Ease::Linear);
    });
    RunFrames(30);
    EXPECT_FALSE(hb.IsPlaying());
    const float bLeft = b;
    EXPECT_TRUE(cSteps.empty()) << "a tween made during a Tick first steps in the next frame";
    RunFrames(30);
    EXPECT_EQ(b, bLeft);
    EXPECT_EQ(bCompletes, 0);
    // Thirty steps, frames 31 to 60: the new tween lost no frame and got no early one.
    ASSERT_EQ(cSteps.size(), 30u);
    EXPECT_EQ(cSteps.front().first, 31u);
    EXPECT_EQ(cSteps.back(), (std::pair<std::uint64_t, float>{60u, 1.0f}));
    EXPECT_EQ(Tw().Count(), 0u);
}

}  // namespace
