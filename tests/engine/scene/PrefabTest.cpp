// Prefab instantiation: the tree, authored fields, references, and all-or-nothing errors.

#include "engine/Engine.h"
#include "engine/scene/Prefab.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace engine;
using testing_support::EngineTest;
using testing_support::TempDir;

namespace {

// Builds prefabs from JSON strings and from files in temporary directories, then checks the
// resulting objects or the error text. Spinner is the probe: its fields cover a float, an integer,
// a vector and an object reference, and its Awake records what was ready at that moment. The
// PrefabTest constructor registers it under the type name the JSON uses, which has to happen
// before Build instantiates anything. Build passes parse and instantiation failures on through one
// Result.
class Spinner : public Component {
public:
    using Component::Component;
    float speed = 1;
    int count = 0;
    Vector3 axis{0, 1, 0};
    ObjectRef<SceneObject> target;
    // Stored during Awake because a look at target after the build could not tell whether it was
    // resolved before or after the hook.
    bool awakeSawTarget = false;
    // Static because a rejected prefab leaves no instance to ask. It outlives each test, so the
    // fixture's constructor sets it back to zero.
    static inline int awakeCalls = 0;  // test-local bookkeeping only
    void Awake() override {
        ++awakeCalls;
        awakeSawTarget = static_cast<bool>(target);
    }
};

class PrefabTest : public EngineTest {
protected:
    PrefabTest() {
        Spinner::awakeCalls = 0;
        EXPECT_TRUE(engine->GetRegistry().Register<Spinner>("Spinner", [](Spinner& s, PrefabFields& f) {
            f.Read("speed", s.speed);
            f.Read("count", s.count);
            f.Read("axis", s.axis);
            f.ReadObject("target", s.target);
        }).Ok());
        // Lets the JSON give a layer by name; "Player" has to come out as index 8 in the tree
        // test.
        engine->GetLayers().SetName(8, "Player");
    }

    // The name test.json is only a label for error messages; no file is read.
    Result<SceneObject*> Build(const std::string& json) {
        auto prefab = Prefab::Parse(json, "test.json");
        if (!prefab) return Result<SceneObject*>::Fail(prefab.Error());
        return prefab->Instantiate(Scene());
    }
};

TEST_F(PrefabTest, BuildsTreeWithFieldsAndResolvedReferencesBeforeAwake) {
    // Goal comes after Ball in the children, so the target names an object that appears later in
    // the text.
    auto r = Build(R"({"name": "Root", "position": [1, 2, 3], "children": [
        {"name": "Ball", "tag": "Player", "layer": "Player", "scale": [2, 2, 2],
         "components": [{"type": "Spinner", "speed": 4.5, "count": 3, "axis": [1, 0, 0], "target": "Goal"}]},
        {"name": "Goal", "active": false}]})");
    ASSERT_TRUE(r.Ok()) << r.Error();
    SceneObject* root = r.Value();
    SceneObject* ball = root->Find("Ball");
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(ball->Tag(), "Player");
    EXPECT_EQ(ball->Layer(), 8);
    // Ball has no position of its own, so the y of 2 comes from Root's [1, 2, 3].
    EXPECT_FLOAT_EQ(ball->GetTransform().Position().y, 2);
    auto* s = ball->GetComponent<Spinner>();
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->speed, 4.5f);
    EXPECT_EQ(s->count, 3);
    EXPECT_EQ(s->axis, Vector3(1, 0, 0));
    EXPECT_EQ(s->target.Get(), root->Find("Goal"));
    EXPECT_TRUE(s->awakeSawTarget) << "references are resolved before Awake";
    EXPECT_FALSE(root->Find("Goal")->ActiveSelf());
}

struct BadPrefab {
    const char* json;
    const char* expected;  // fragment of the error
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BadPrefab. A failing case is then shown by its expected error instead of raw bytes.
void PrintTo(const BadPrefab& b, std::ostream* os) { *os << b.expected; }

class PrefabErrorTest : public PrefabTest, public ::testing::WithParamInterface<BadPrefab> {};

TEST_P(PrefabErrorTest, IsRejectedWithPlaceAndReasonAndLeavesNothing) {
    // Objects are compared with the count before the build, while components are expected to be
    // exactly zero, so this fixture must not add any itself.
    const auto before = Scene().ObjectCount();
    auto r = Build(GetParam().json);
    ASSERT_FALSE(r.Ok());
    EXPECT_NE(r.Error().find("test.json"), std::string::npos) << r.Error();
    EXPECT_NE(r.Error().find(GetParam().expected), std::string::npos) << r.Error();
    EXPECT_EQ(Scene().ObjectCount(), before) << "nothing half-built is left";
    EXPECT_EQ(Scene().ComponentCount(), 0u);
    EXPECT_EQ(Spinner::awakeCalls, 0) << "no hook ran";
}

// Lines and columns count from 1: in the first case the stray brace is the 16th character of the
// second line. In the last case the first Spinner is valid and the second fails on 1.5, which
// shows that a good component before the bad one is not kept or woken either.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrefabErrorTest,
    ::testing::Values(
        BadPrefab{"{\"name\": \"A\",\n  \"children\": [}", "line 2, column 16"},
        BadPrefab{R"({"children": []})", "/name: every object needs"},
        BadPrefab{R"({"name": "A", "children": [{"name": "B", "components": [{"type": "Nope"}]}]})",
                  "/children/0/components/0/type: unknown component type 'Nope'"},
        BadPrefab{R"({"name": "A", "components": [{"type": "Spinner", "speed": "fast"}]})",
                  "/components/0/speed: expected a finite number"},
        BadPrefab{R"({"name": "A", "components": [{"type": "Spinner", "target": "Missing"}]})",
                  "/components/0/target: no object 'Missing'"},
        BadPrefab{R"({"name": "A", "position": [1, 2]})", "/position: expected [x, y, z]"},
        BadPrefab{R"({"name": "A", "layer": "NoSuchLayer"})", "/layer: unknown layer"},
        BadPrefab{R"({"name": "A", "colour": [1, 1, 1]})", "/colour: unknown key"},
        BadPrefab{R"({"name": "A", "components": [{"type": "Spinner"}, {"type": "Spinner", "count": 1.5}]})",
                  "/components/1/count: expected a whole number"}));

TEST_F(PrefabTest, ResourcesLoadPrefabsByPathWithOverlayAndRefuseEscapes) {
    TempDir root, overlay;
    std::filesystem::create_directories(root.Path() / "Prefabs");
    std::filesystem::create_directories(overlay.Path() / "Prefabs");
    std::ofstream(root.Path() / "Prefabs/A.json") << R"({"name": "FromRoot"})";
    std::ofstream(root.Path() / "Prefabs/B.json") << R"({"name": "B"})";
    // A exists in both directories and B only in the root, so the loads below show the overlay
    // winning and the root filling in.
    std::ofstream(overlay.Path() / "Prefabs/A.json") << R"({"name": "FromOverlay"})";
    std::ofstream(root.Path() / "Prefabs/Broken.json") << "{\"name\": }";
    engine->GetResources().SetRoot(root.Path());
    engine->GetResources().SetOverlay(overlay.Path());

    SceneObject* a = engine->Instantiate("Prefabs/A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Name(), "FromOverlay");
    EXPECT_NE(engine->Instantiate("Prefabs/B"), nullptr);

    EXPECT_EQ(engine->Instantiate("Prefabs/Missing"), nullptr);
    EXPECT_TRUE(engine->GetLog().Contains("Resource not found: Prefabs/Missing", LogLevel::Warning));
    EXPECT_EQ(engine->Instantiate("Prefabs/Broken"), nullptr);
    // The closing brace stands where a value should, as the 10th character. A malformed file is
    // logged as an error, a missing one only as a warning.
    EXPECT_TRUE(engine->GetLog().Contains("Broken.json: line 1, column 10", LogLevel::Error));
    // CheckPath returns the reason for a refusal, so an empty result means the path is accepted.
    for (const char* bad : {"../secret", "/etc/passwd", "Prefabs/../../x", "a\\b", "Prefabs//A", ""})
        EXPECT_FALSE(Resources::CheckPath(bad).empty()) << bad;
    EXPECT_FALSE(engine->GetResources().LoadBytes("../Prefabs/A").has_value());
}

}  // namespace
