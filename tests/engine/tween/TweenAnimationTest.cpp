// TweenAnimation: authored tweens from prefabs: each kind reaches its end, yoyo comes home, Kill
// and disabling stop the object where it is, bad names are prefab errors with file and path.

#include "engine/scene/Prefab.h"
#include "engine/tween/TweenAnimation.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/VectorExpect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace engine;

namespace {

// Loads small prefabs whose JSON carries an authored tween component, runs the engine for a fixed
// game time and checks where the object ended up. Load joins the JSON text, parses it and
// instantiates it into the fixture's scene; Mover does the same but records a test failure and
// returns null. One second of game time is 60 frames here. Tests that read the tween count at the
// end expect zero, so a tween that was neither finished nor dropped fails them.
class TweenAnimationTest : public testing_support::EngineTest {
protected:
    // Both arguments are pasted into the JSON as text: component must be a whole object, transform
    // bare members without a trailing comma. A parse error and an instantiate error come back
    // through the same Result, so callers need not know which step refused the prefab.
    Result<SceneObject*> Load(const std::string& component, const std::string& transform = R"("position": [1, 2, 3])") {
        auto prefab = Prefab::Parse(R"({"name": "Mover", )" + transform + R"(, "components": [)" + component + "]}",
                                    "Prefabs/Test/Mover");
        if (!prefab) return Result<SceneObject*>::Fail(prefab.Error());
        return prefab->Instantiate(Scene());
    }
    SceneObject* Mover(const std::string& component, const std::string& transform = R"("position": [1, 2, 3])") {
        auto r = Load(component, transform);
        EXPECT_TRUE(r) << r.Error();
        return r ? r.Value() : nullptr;
    }
};

using testing_support::ExpectNear;

TEST_F(TweenAnimationTest, EachKindReachesItsEndValue) {
    struct Case {
        const char* name;
        const char* fields;
        Vector3 (*read)(const Transform&);
        Vector3 end;
    };
    const auto world = [](const Transform& t) { return t.Position(); };
    const auto local = [](const Transform& t) { return t.LocalPosition(); };
    const auto euler = [](const Transform& t) { return t.LocalEulerAngles(); };
    const auto scale = [](const Transform& t) { return t.LocalScale(); };
    // The object stands at (1, 2, 3) under a parent at (10, 0, 0): world and local differ.
    const Case cases[] = {
        {"Move", R"("Kind": "Move", "To": [0, 5, 0])", world, {0, 5, 0}},
        {"Move relative", R"("Kind": "Move", "To": [0, 5, 0], "Relative": true)", world, {11, 7, 3}},
        {"LocalMove", R"("Kind": "LocalMove", "To": [0, 5, 0])", local, {0, 5, 0}},
        {"LocalRotate relative", R"("Kind": "LocalRotate", "To": [0, 90, 0], "Relative": true)", euler, {0, 90, 0}},
        {"Scale", R"("Kind": "Scale", "To": [2, 3, 4])", scale, {2, 3, 4}},
    };
    // Relative adds To to the start in the space of the kind: Move begins at world (11, 2, 3), so
    // an offset of (0, 5, 0) ends at (11, 7, 3), while the absolute Move ignores the parent and
    // ends at (0, 5, 0).
    for (const Case& c : cases) {
        auto prefab = Prefab::Parse(std::string(R"({"name": "Parent", "position": [10, 0, 0], "children": [
            {"name": "Mover", "position": [1, 2, 3], "components": [{"type": "TweenAnimation", "Duration": 0.5, )") +
                                        c.fields + "}]}]}",
                                    "Prefabs/Test/Mover");
        ASSERT_TRUE(prefab) << prefab.Error();
        auto root = prefab->Instantiate(Scene());
        ASSERT_TRUE(root) << root.Error();
        SceneObject* o = root.Value()->Find("Mover");
        // A little longer than the 0.5 s duration, so the tween is over and IsPlaying can be
        // checked too.
        RunSeconds(0.6);
        ExpectNear(c.read(o->GetTransform()), c.end, 1e-3f, c.name);
        EXPECT_FALSE(o->GetComponent<TweenAnimation>()->IsPlaying()) << c.name;
        Scene().Destroy(root.Value());
        RunFrames(1);
    }
    EXPECT_EQ(engine->GetTweens().Count(), 0u);
}

TEST_F(TweenAnimationTest, RelativeYoyoMoveComesBackToItsStart) {
    SceneObject* o = Mover(R"({"type": "TweenAnimation", "Kind": "LocalMove", "To": [0, 0, 3], "Relative": true,
        "Duration": 1, "Loops": 2, "LoopType": "Yoyo", "Ease": "InOutSine"})");
    ASSERT_TRUE(o);
    float farthest = 0;
    // Two loops of 60 frames: z goes from 3 out to 6 and back to 3, and the largest value seen has
    // to be the far end.
    for (int i = 0; i < 120; ++i) {
        RunFrames(1);
        farthest = std::max(farthest, o->GetTransform().LocalPosition().z);
    }
    EXPECT_NEAR(farthest, 6, 1e-3f) << "the far end, after one loop";
    RunSeconds(0.1);
    EXPECT_EQ(o->GetTransform().LocalPosition(), Vector3(1, 2, 3));  // exactly home
    EXPECT_FALSE(o->GetComponent<TweenAnimation>()->IsPlaying());
}

TEST_F(TweenAnimationTest, KillStopsMidwayAndTheObjectStaysThere) {
    SceneObject* o = Mover(R"({"type": "TweenAnimation", "Kind": "LocalMove", "To": [0, 0, 4], "Relative": true,
        "Duration": 2, "Loops": -1, "LoopType": "Yoyo", "Ease": "Linear"})");
    ASSERT_TRUE(o);
    auto* anim = o->GetComponent<TweenAnimation>();
    RunSeconds(1);
    EXPECT_TRUE(anim->IsPlaying());
    const Vector3 mid = o->GetTransform().LocalPosition();
    // Halfway through a 2 s loop covering 4 units: 3 + 2 = 5.
    EXPECT_NEAR(mid.z, 5, 0.1f);
    anim->Kill();
    anim->Kill();  // again: nothing
    // Without the kill this second would carry z on to 7, so an unchanged position proves the
    // tween is gone.
    RunSeconds(1);
    EXPECT_FALSE(anim->IsPlaying());
    EXPECT_EQ(o->GetTransform().LocalPosition(), mid);
    // Play again: from where it stands, the offset added to that.
    anim->Play();
    // Exactly one loop. The tween is endless and yoyos, so running longer would bring z back from
    // the far end.
    RunSeconds(2);
    EXPECT_NEAR(o->GetTransform().LocalPosition().z, mid.z + 4, 1e-3f);
}

TEST_F(TweenAnimationTest, DisablingOrDestroyingDropsTheTweenWithoutTouchingTheObject) {
    const char* mover = R"({"type": "TweenAnimation", "Kind": "Move", "To": [0, 10, 0], "Relative": true,
        "Duration": 2, "Ease": "Linear"})";
    {  // the object deactivated mid-way stays where it was, also once it is back
        SceneObject* o = Mover(mover);
        ASSERT_TRUE(o);
        RunSeconds(1);
        o->SetActive(false);
        const Vector3 at = o->GetTransform().Position();
        RunSeconds(0.5);
        // Coming back active must not restart the tween; the 2 s that follow are a full duration,
        // enough for a revived tween to show.
        o->SetActive(true);
        RunSeconds(2);
        EXPECT_EQ(o->GetTransform().Position(), at);
        EXPECT_FALSE(o->GetComponent<TweenAnimation>()->IsPlaying());
    }
    {  // the component disabled
        SceneObject* o = Mover(mover);
        ASSERT_TRUE(o);
        RunSeconds(0.5);
        auto* anim = o->GetComponent<TweenAnimation>();
        anim->SetEnabled(false);
        const Vector3 at = o->GetTransform().Position();
        RunSeconds(1);
        EXPECT_EQ(o->GetTransform().Position(), at);
    }
    {  // the object destroyed: the tween goes with it
        SceneObject* o = Mover(mover);
        ASSERT_TRUE(o);
        RunSeconds(0.5);
        Scene().Destroy(o);
        RunSeconds(0.5);
    }
    // The objects of the first two blocks are still in the scene, so zero means their tweens were
    // dropped and not merely destroyed along with them.
    EXPECT_EQ(engine->GetTweens().Count(), 0u);
    EXPECT_EQ(engine->GetLog().Count(LogLevel::Error), 0u);
}

TEST_F(TweenAnimationTest, WithoutAutoPlayWaitsForPlayAndHonoursTheDelay) {
    SceneObject* o = Mover(R"({"type": "TweenAnimation", "Kind": "LocalMove", "To": [0, 0, 0], "Duration": 0.5,
        "Delay": 0.5, "AutoPlay": false})");
    ASSERT_TRUE(o);
    // As long as delay and duration together, so a tween started on load would have reached the
    // origin.
    RunSeconds(1);
    EXPECT_EQ(o->GetTransform().LocalPosition(), Vector3(1, 2, 3));
    o->GetComponent<TweenAnimation>()->Play();
    RunSeconds(0.45);
    EXPECT_EQ(o->GetTransform().LocalPosition(), Vector3(1, 2, 3)) << "still in its delay";
    RunSeconds(0.6);
    EXPECT_EQ(o->GetTransform().LocalPosition(), Vector3(0, 0, 0));
}

TEST_F(TweenAnimationTest, BadFieldsArePrefabErrorsWithFileAndPath) {
    struct Case {
        const char* fields;
        const char* field;
    };
    const Case cases[] = {
        {R"("Kind": "Slide")", "Kind"},
        {R"("Kind": 3)", "Kind"},
        {R"("LoopType": "PingPong")", "LoopType"},
        {R"("Ease": "Wobbly")", "Ease"},
        {R"("Duration": -1)", "Duration"},
        {R"("Delay": -0.5)", "Delay"},
        {R"("To": [1, 2])", "To"},
    };
    for (const Case& c : cases) {
        // The field name is looked for right after the component's index, so the error must point
        // at the bad value and not just at the component.
        auto r = Load(std::string(R"({"type": "TweenAnimation", )") + c.fields + "}");
        ASSERT_FALSE(r) << c.fields;
        EXPECT_NE(r.Error().find("Prefabs/Test/Mover"), std::string::npos) << r.Error();
        EXPECT_NE(r.Error().find(std::string("/components/0/") + c.field), std::string::npos) << r.Error();
    }
    // A refused prefab must leave nothing behind, neither a half-built object nor a tween.
    EXPECT_EQ(Scene().ObjectCount(), 0u);
    EXPECT_EQ(engine->GetTweens().Count(), 0u);
}

}  // namespace
