// Colour fades from pooled materials: shared lists per colour pair, the step count, the
// stepping on game time, the component queue, unprepared hits and the release at level loads.

#include "engine/render/MeshRenderer.h"
#include "game/core/ILevelIDHandler.h"
#include "game/core/LevelManager.h"
#include "game/effects/GradientByMat.h"
#include "game/effects/GradientObj.h"
#include "game/effects/TwoColor.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/GameScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Color;
using engine::LogLevel;
using engine::MeshRenderer;
using engine::SceneObject;

const Color kRed{1, 0, 0, 1};
const Color kBlue{0, 0, 1, 1};
const Color kGrey{0.3f, 0.3f, 0.3f, 1};

class GradientByMatTest : public testing_support::EngineTest {
protected:
    // The fades object sits under "Main" in the real scene, as GradientLevelTest checks, so an
    // object of that name is created before the instance is requested.
    GradientByMatTest() {
        Scene().CreateObject("Main");
        fades = GradientByMat::Instance();
    }
    MeshRenderer* Target(const std::string& name) {
        SceneObject* o = Scene().CreateObject(name);
        return o->AddComponent<MeshRenderer>();
    }
    // Compares material pointers, not colours, so an equal colour in a different material gives
    // -1. The tests use the index as the fade's current step.
    static int IndexOf(const std::vector<std::shared_ptr<engine::Material>>& list, const MeshRenderer& r) {
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i] == r.material) return static_cast<int>(i);
        return -1;
    }

    GradientByMat* fades = nullptr;
};

TEST_F(GradientByMatTest, SameColoursShareOneListAndBuildNothingMore) {
    ASSERT_NE(fades, nullptr);
    MeshRenderer* a = Target("A");
    MeshRenderer* b = Target("B");
    fades->PrepareGradient(a->GetObject(), kRed, kGrey, 0.5f);
    const auto* list = fades->GetGradientList(kRed, kGrey);
    ASSERT_NE(list, nullptr);
    // The pool's count is taken after the first pair is built; if it is unchanged after the second
    // call, no further material was taken for the near-equal pair.
    const int spawned = fades->Pool()->SpawnedCount();
    // Within the 1e-3 tolerance it is the same pair.
    fades->PrepareGradient(b->GetObject(), {1, 0.0005f, 0, 1}, kGrey, 0.5f);
    EXPECT_EQ(fades->GetGradientList(kRed, kGrey), list);
    EXPECT_EQ(fades->Pool()->SpawnedCount(), spawned);
    EXPECT_EQ(fades->GradientCount(), 1u);
    // Outside it, another pair and another list.
    fades->PrepareGradient(b->GetObject(), {1, 0.01f, 0, 1}, kGrey, 0.5f);
    EXPECT_EQ(fades->GradientCount(), 2u);
    EXPECT_NE(fades->GetGradientList({1, 0.01f, 0, 1}, kGrey), list);
    EXPECT_EQ(fades->GetGradientList(kGrey, kRed), nullptr);  // the order counts
    // The queue counts objects, not fades: A was prepared once and B twice with two different
    // pairs, which makes 2.
    EXPECT_EQ(fades->QueueCount(), 2u);                       // B queued once
}

// The count is time times fps, rounded up and at least 1, plus one for the starting colour. At 10
// fps, 0.25 s gives 2.5 steps, rounded up to 3, hence 4 materials.
TEST_F(GradientByMatTest, FadeHasOneMaterialPerStepPlusOne) {
    struct Case {
        int fps;
        float time;
        std::size_t materials;
    };
    const Case cases[] = {
        {15, 0.5f, 9},   // 7.5 steps round up to 8
        {15, 0.4f, 7},   // exactly 6 steps in float
        {15, 1.0f, 16},
        {10, 0.25f, 4},
        {15, 0.0f, 2},   // no duration still fades from one colour to the other
        {15, -1.0f, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fps << " fps, " << c.time << " s");
        // Each case uses the same red and blue pair, so without recycling the list built for the
        // previous case would be found again with its old length.
        fades->RecycleMats();
        fades->FramePerSecond = c.fps;
        fades->PrepareGradient(Target("T")->GetObject(), kRed, kBlue, c.time);
        const auto* list = fades->GetGradientList(kRed, kBlue);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->size(), c.materials);
        EXPECT_EQ(list->front()->color, kRed);
        EXPECT_EQ(list->back()->color, kBlue);
        const Color mid = (*list)[1]->color;
        // Entry 1 is one step along the fade, where red has dropped by 1 / (materials - 1). With 9
        // materials that leaves 0.875; with 2 it leaves 0, since entry 1 is already the end
        // colour.
        EXPECT_NEAR(mid.r, 1 - 1.0f / static_cast<float>(c.materials - 1), 1e-5);
    }
}

TEST_F(GradientByMatTest, HitStepsFromFirstMaterialToTheDeathColour) {
    MeshRenderer* r = Target("T");
    const auto original = r->material;
    fades->PrepareGradient(r->GetObject(), kRed, kGrey, 0.5f);
    // Copies the vector but shares the materials, so the pointer comparison in IndexOf still
    // works.
    const auto list = *fades->GetGradientList(kRed, kGrey);
    fades->BeginGradient(*r, kRed, kGrey, 0.5f);
    // The first material is put on inside BeginGradient, before any frame has run.
    EXPECT_EQ(IndexOf(list, *r), 0);
    EXPECT_NE(r->material, original);
    int last = 0;
    for (int frame = 0; frame < 40; ++frame) {  // 0.67 s
        RunFrames(1);
        const int now = IndexOf(list, *r);
        EXPECT_GE(now, last);
        EXPECT_LE(now - last, 1);  // one step at a time at 60 fps
        last = now;
    }
    EXPECT_EQ(last, static_cast<int>(list.size()) - 1);
    EXPECT_EQ(r->material->color, kGrey);
    EXPECT_FALSE(r->GetObject().GetComponent<GradientObj>()->IsRunning());
    // The steps take the fade's time: the last one lands at 8/9 of it.
    MeshRenderer* r2 = Target("T2");
    // T2 was never prepared itself. Its hit still works because the list belongs to the colour
    // pair, and the component is added on demand.
    fades->BeginGradient(*r2, kRed, kGrey, 0.5f);
    // Nine materials share 0.5 s, about 0.056 s each, so index 8 is due at roughly 0.444 s: not
    // yet at 0.40, but reached by 0.50.
    RunSeconds(0.40);
    EXPECT_LT(IndexOf(list, *r2), 8);
    RunSeconds(0.1);
    EXPECT_EQ(IndexOf(list, *r2), 8);
}

TEST_F(GradientByMatTest, QueueAddsThreeComponentsPerFrame) {
    std::vector<SceneObject*> targets;
    for (int i = 0; i < 7; ++i) {
        targets.push_back(&Target("T" + std::to_string(i))->GetObject());
        fades->PrepareGradient(*targets.back(), kRed, kBlue, 0.5f);
        fades->PrepareGradient(*targets.back(), kRed, kBlue, 0.5f);  // queued once
    }
    EXPECT_EQ(fades->QueueCount(), 7u);
    auto withComponent = [&] {
        int n = 0;
        for (SceneObject* o : targets) n += o->GetComponent<GradientObj>() != nullptr;
        return n;
    };
    // Seven queued objects at three per frame give 3, then 6, then the one left over.
    const int expected[] = {3, 6, 7};
    for (int n : expected) {
        RunFrames(1);
        EXPECT_EQ(withComponent(), n);
    }
    EXPECT_EQ(fades->QueueCount(), 0u);
    // Each target was prepared twice, so a queue that kept duplicates would show up here as a
    // second component.
    for (SceneObject* o : targets) EXPECT_EQ(o->GetComponents<GradientObj>().size(), 1u);
}

TEST_F(GradientByMatTest, HitBeforeTheQueueGotThereAddsTheComponentAtOnce) {
    MeshRenderer* a = Target("A");
    MeshRenderer* b = Target("B");
    fades->PrepareGradient(a->GetObject(), kRed, kBlue, 0.5f);
    fades->PrepareGradient(b->GetObject(), kRed, kBlue, 0.5f);
    // The duration differs from the prepared 0.5 s, yet the fade starts: the list is looked up by
    // its two colours and not by time.
    fades->BeginGradient(*b, kRed, kBlue, 0.4f);
    EXPECT_NE(b->GetObject().GetComponent<GradientObj>(), nullptr);
    EXPECT_TRUE(b->GetObject().GetComponent<GradientObj>()->IsRunning());
    // B has to leave the queue out of turn, or the next frame would give it a second component. A
    // keeps its place.
    EXPECT_FALSE(fades->IsQueued(b->GetObject()));
    EXPECT_TRUE(fades->IsQueued(a->GetObject()));
    RunFrames(1);
    EXPECT_EQ(b->GetObject().GetComponents<GradientObj>().size(), 1u);
}

TEST_F(GradientByMatTest, UnpreparedHitLogsAndKeepsTheColour) {
    MeshRenderer* r = Target("T");
    const auto original = r->material;
    fades->BeginGradient(*r, kRed, kBlue, 0.4f);
    EXPECT_TRUE(engine->GetLog().Contains("GradientObj Error ", LogLevel::Error));
    // Waits past the requested 0.4 s, so a fade that started in spite of the error would have
    // changed the material by now.
    RunSeconds(0.5);
    EXPECT_EQ(r->material, original);

    // The failed hit still left a component on the target, and the direct calls below go through
    // it.
    auto* obj = r->GetObject().GetComponent<GradientObj>();
    // The unary plus turns each captureless lambda into a plain function pointer, which gives both
    // the one type that the list needs. The first call passes no renderer and no list, the second
    // a list without entries.
    for (auto call : {+[](GradientObj& g, MeshRenderer*) { g.BeginGradient(nullptr, nullptr, 1); },
                      +[](GradientObj& g, MeshRenderer* m) {
                          const std::vector<std::shared_ptr<engine::Material>> empty;
                          g.BeginGradient(m, &empty, 1);
                      }}) {
        // Clearing the log first makes each call produce its own error instead of matching an
        // earlier one.
        engine->GetLog().ClearLines();
        call(*obj, r);
        EXPECT_TRUE(engine->GetLog().Contains("GradientObj Error ", LogLevel::Error));
        EXPECT_EQ(r->material, original);
    }
}

TEST_F(GradientByMatTest, RecycleMatsReleasesEverythingButRunningFadesFinish) {
    MeshRenderer* r = Target("T");
    fades->PrepareGradient(r->GetObject(), kRed, kBlue, 0.5f);    // 9 materials
    // One second at 15 fps is 15 steps, hence 16 materials. With the 9 above, more come back at
    // the recycle than the pool keeps idle.
    fades->PrepareGradient(Target("U")->GetObject(), kBlue, kGrey, 1.0f);  // 16 more
    fades->BeginGradient(*r, kRed, kBlue, 0.5f);
    fades->RecycleMats();
    EXPECT_EQ(fades->GetGradientList(kRed, kBlue), nullptr);
    EXPECT_EQ(fades->GetGradientList(kBlue, kGrey), nullptr);
    EXPECT_EQ(fades->QueueCount(), 0u);
    EXPECT_EQ(fades->Pool()->IdleCount(), GradientByMat::kPoolCapacity);  // the rest dropped
    RunSeconds(0.6);  // the running fade has its own copy of the list
    // Ending on blue shows that the fade ran to its last step even though its list was already
    // gone from the manager.
    EXPECT_EQ(r->material->color, kBlue);
}

TEST(TwoColorTest, EqualWithinTheTolerance) {
    const TwoColor a{{0.5f, 0.5f, 0.5f, 1}, {0, 0, 0, 1}};
    struct Case {
        Color shifted;
        bool equal;
    };
    // The tolerance is applied per channel: 0.5009 is off by 0.0009 and still equal, 0.502 is off
    // by 0.002 and is not. The last case differs in alpha alone, so alpha counts too.
    const Case cases[] = {{{0.5f, 0.5f, 0.5f, 1}, true},       {{0.5009f, 0.5f, 0.5f, 1}, true},
                          {{0.5f, 0.5f, 0.4991f, 1}, true},    {{0.502f, 0.5f, 0.5f, 1}, false},
                          {{0.5f, 0.5f, 0.5f, 0.99f}, false}};
    for (const Case& c : cases) {
        EXPECT_EQ((a == TwoColor{c.shifted, {0, 0, 0, 1}}), c.equal) << c.shifted.r << " " << c.shifted.b;
        // Here the second colour is about 0.5 grey against black, far outside the tolerance, so a
        // matching first colour must not be enough.
        EXPECT_EQ((a == TwoColor{{0.5f, 0.5f, 0.5f, 1}, c.shifted}), false);
        // Keys that compare equal must share a hash in an unordered container. Rounding the
        // channels could split two near-equal colours, so the test demands the same hash even for
        // pairs that compare unequal.
        EXPECT_EQ(std::hash<TwoColor>{}(a), std::hash<TwoColor>{}(TwoColor{c.shifted, c.shifted}));
    }
}

// Through the real scene: every level load releases the prepared fades.
class GradientLevelTest : public testing_support::GameSceneTest {};

TEST_F(GradientLevelTest, LevelChangeForgetsEveryPreparedFade) {
    Boot();
    GradientByMat* fades = GradientByMat::Instance();
    ASSERT_NE(fades, nullptr);
    ASSERT_EQ(fades->GetObject().Parent(), Scene().Find("Main"));
    SceneObject* probe = Scene().CreateObject("Probe");
    // If the loaded level prepared this same pair itself, the null check after the reload would
    // fail, hence an unusual colour.
    const Color odd{0.123f, 0.456f, 0.789f, 1};
    fades->PrepareGradient(*probe, odd, kGrey, 0.5f);
    ASSERT_NE(fades->GetGradientList(odd, kGrey), nullptr);
    // The old level is torn down before the next one loads, and the checks follow directly,
    // without running a frame in between.
    Levels().DestroyLevelRoot(true);
    Levels().LoadLevel(true);
    EXPECT_EQ(fades->GetGradientList(odd, kGrey), nullptr);
    EXPECT_FALSE(fades->IsQueued(*probe));
}

}  // namespace
