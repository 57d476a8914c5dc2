// Scene objects, components, the frame order, activation and deferred destruction.

#include "engine/Engine.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace engine;
using testing_support::EngineTest;

namespace {

// Records every hook it receives into a shared journal as "name.Hook".
class Recorder : public Component {
public:
    Recorder(SceneObject& o, std::vector<std::string>* journal, std::string name)
        : Component(o), _journal(journal), _name(std::move(name)) {}
    void Awake() override { Log("Awake"); }
    void OnEnable() override { Log("OnEnable"); }
    void Start() override { Log("Start"); }
    void FixedUpdate() override { Log("FixedUpdate"); }
    void Update() override { Log("Update"); }
    void LateUpdate() override { Log("LateUpdate"); }
    void OnDisable() override { Log("OnDisable"); }
    void OnDestroy() override { Log("OnDestroy"); }

private:
    // Entries of all recorders land in one list in call order, so a test can compare the order of
    // hooks across components as well as within one.
    void Log(const char* hook) { _journal->push_back(_name + "." + hook); }
    // Not owned. It is written to on hooks up to OnDestroy, so the vector must outlive the
    // component.
    std::vector<std::string>* _journal;
    std::string _name;
};

// Gives each test one journal for its recorders, on top of an engine from the base fixture. Tests
// run frames and then compare what the journal gathered.
class SceneTest : public EngineTest {
protected:
    // The engine's teardown still records into the journal: end it first.
    ~SceneTest() override { engine.reset(); }
    // A member of the derived class goes before those of the base, so without the reset in the
    // destructor the hooks run at engine teardown would write into a dead vector.
    std::vector<std::string> journal;
    // Hands out the entries and leaves the journal empty, so each check sees just what happened
    // since the previous Take.
    std::vector<std::string> Take() { return std::exchange(journal, {}); }
};

TEST_F(SceneTest, HooksRunInFrameOrder) {
    SceneObject* o = Scene().CreateObject("A");
    o->AddComponent<Recorder>(&journal, "a");
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.Awake", "a.OnEnable"}));

    // Frames of 1/60 s: the first fixed step (0.02 s) falls in frame 2.
    RunFrames(1);
    // One frame adds up to about 0.0167 s, short of 0.02 s, so no FixedUpdate yet. After the
    // second the total is about 0.0333 s, which holds one step.
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.Start", "a.Update", "a.LateUpdate"}));
    RunFrames(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.FixedUpdate", "a.Update", "a.LateUpdate"}));

    // 60 frames of 1/60 s hold 50 fixed steps of 0.02 s.
    RunFrames(58);
    // Starts at 1 because the fixed step of frame 2 was already taken out of the journal. The 58
    // frames here bring the total to 60, or 1 s, and add the other 49.
    int fixed = 1;
    for (const auto& line : Take()) fixed += line == "a.FixedUpdate";
    EXPECT_EQ(fixed, 50);
    EXPECT_EQ(engine->GetClock().FixedStepCount(), 50u);
}

TEST_F(SceneTest, UpdateRunsInCreationOrderAndNewComponentsWaitForStart) {
    // The parent object exists first but its component is added second. The expected order
    // therefore shows that hooks follow the creation of components, not of objects or the
    // hierarchy.
    SceneObject* parent = Scene().CreateObject("P");
    SceneObject* child = Scene().CreateObject("C", parent);
    child->AddComponent<Recorder>(&journal, "child");
    parent->AddComponent<Recorder>(&journal, "parent");
    RunFrames(1);
    // Drops the first frame with its Start hooks. The next frame is the second, which holds a
    // fixed step, so all three phases show up, each finished for both components before the next
    // begins.
    Take();
    RunFrames(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"child.FixedUpdate", "parent.FixedUpdate", "child.Update",
                                                "parent.Update", "child.LateUpdate", "parent.LateUpdate"}));
}

// A hook that changes what is live mid-pass: the frame pass goes on exactly as a scan of every
// component would (the pass keeps a list of the live ones and must not act on a stale one).
class PassToggler : public Component {
public:
    using Component::Component;
    // Empty until a test sets it, and Update then does nothing, so the warm-up frames pass without
    // side effects.
    std::function<void()> onUpdate;
    void Update() override {
        if (onUpdate) onUpdate();
    }
};

TEST_F(SceneTest, AHookThatChangesWhatIsLiveMidPassLeavesThePassAsAFullScanWouldRunIt) {
    // The order of these lines matters: the toggler is second, so "earlier" lies before it in the
    // pass, and the sleeper, doomed, later and stopped ones lie after it.
    auto* earlier = Scene().CreateObject("Earlier")->AddComponent<Recorder>(&journal, "earlier");
    auto* first = Scene().CreateObject("First")->AddComponent<PassToggler>();
    SceneObject* sleeperObj = Scene().CreateObject("Sleeper");
    sleeperObj->AddComponent<Recorder>(&journal, "sleeper");
    SceneObject* doomedObj = Scene().CreateObject("Doomed");
    doomedObj->AddComponent<Recorder>(&journal, "doomed");
    auto* later = Scene().CreateObject("Later")->AddComponent<Recorder>(&journal, "later");
    auto* stopped = Scene().CreateObject("Stopped")->AddComponent<Recorder>(&journal, "stopped");
    RunFrames(2);  // everyone started
    sleeperObj->SetActive(false);
    later->SetEnabled(false);
    earlier->SetEnabled(false);
    // A frame with the three switched off lets the pass settle without them, and Take then drops
    // their OnDisable entries.
    RunFrames(1);
    Take();

    // Woken by an earlier hook in the same pass: updated in it (it has started before); one
    // before the hook's own waits for the next pass, one after it that the hook disables is not
    // updated. Destroyed at once mid-pass: its slot must not shift the ones after it while the
    // pass runs.
    bool once = true;
    first->onUpdate = [&] {
        // The exchange returns true on the first call and false afterwards. Without it the second
        // frame would repeat the changes and pass an already destroyed object to DestroyImmediate.
        if (!std::exchange(once, false)) return;
        sleeperObj->SetActive(true);
        later->SetEnabled(true);
        earlier->SetEnabled(true);
        stopped->SetEnabled(false);
        Scene().DestroyImmediate(doomedObj);
    };
    // Empties the journal and keeps the plain Update entries. The dot in ".Update" matters:
    // "x.FixedUpdate" and "x.LateUpdate" also end in "Update" but not in ".Update".
    auto updates = [&] {
        std::vector<std::string> out;
        for (const auto& line : Take())
            if (line.ends_with(".Update")) out.push_back(line);
        return out;
    };
    RunFrames(1);
    // "earlier" is enabled too late, since the pass has already gone by its place. "doomed" and
    // "stopped" were still ahead but are gone or disabled when their turn comes.
    EXPECT_EQ(updates(), (std::vector<std::string>{"sleeper.Update", "later.Update"}));
    RunFrames(1);
    // In the next pass "earlier" is back at its place by creation, ahead of the sleeper, although
    // it was enabled after it.
    EXPECT_EQ(updates(), (std::vector<std::string>{"earlier.Update", "sleeper.Update", "later.Update"}));
}

TEST_F(SceneTest, ActivationDrivesEnableDisableAndAwakeWaitsForActive) {
    SceneObject* root = Scene().CreateObject("Root");
    SceneObject* child = Scene().CreateObject("Child", root);
    root->SetActive(false);
    // The child's own flag is still on; the inactive root alone holds back Awake and OnEnable
    // until it is activated.
    auto* rec = child->AddComponent<Recorder>(&journal, "c");
    EXPECT_TRUE(Take().empty()) << "no hook on an inactive branch";
    EXPECT_FALSE(rec->IsActiveAndEnabled());

    root->SetActive(true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
    rec->SetEnabled(false);
    // The repeated call changes nothing, so a single OnDisable is expected. No frame has run yet,
    // so Start is still owed to the component.
    rec->SetEnabled(false);
    EXPECT_EQ(Take(), (std::vector<std::string>{"c.OnDisable"}));
    RunFrames(2);
    EXPECT_TRUE(Take().empty()) << "a disabled component gets no Start or Update";
    rec->SetEnabled(true);
    RunFrames(1);
    // Awake is not repeated, while the Start held back until now comes with the first enabled
    // frame. That is frame 3, at 0.05 s in total: the 0.04 s step falls in it, hence one
    // FixedUpdate.
    EXPECT_EQ(Take(), (std::vector<std::string>{"c.OnEnable", "c.Start", "c.FixedUpdate", "c.Update", "c.LateUpdate"}))
        << "Start comes before the first fixed step";

    // Reparenting under an inactive object deactivates.
    SceneObject* off = Scene().CreateObject("Off");
    off->SetActive(false);
    child->SetParent(off);
    EXPECT_EQ(Take(), (std::vector<std::string>{"c.OnDisable"}));
    EXPECT_EQ(Scene().Find("Child"), nullptr) << "Find skips inactive objects";
    // The path starts at the root object's name, and this lookup reaches the child through an
    // inactive parent.
    EXPECT_EQ(Scene().FindIncludingInactive("Off/Child"), child);
}

// The active-in-hierarchy flag is cached; every change to an ancestor must reach the subtree.
TEST_F(SceneTest, ActiveInHierarchyFollowsActivationAndReparenting) {
    SceneObject* a = Scene().CreateObject("A");
    SceneObject* b = Scene().CreateObject("B", a);
    SceneObject* c = Scene().CreateObject("C", b);
    SceneObject* off = Scene().CreateObject("Off");
    off->SetActive(false);
    // One change and the ActiveInHierarchy values expected right after it for the objects b and c,
    // which the two flags are named after.
    struct Step {
        const char* what;
        std::function<void()> change;
        bool b, c;
    };
    // The rows build on each other, so their order is part of the test. For example, turning the
    // root on in row three leaves b off because row two cleared b's own flag, and row four then
    // turns on both b and c.
    const std::vector<Step> steps = {
        {"root off", [&] { a->SetActive(false); }, false, false},
        {"child off under an inactive root", [&] { b->SetActive(false); }, false, false},
        {"root on, child still off", [&] { a->SetActive(true); }, false, false},
        {"child on", [&] { b->SetActive(true); }, true, true},
        {"moved under an inactive parent", [&] { b->SetParent(off); }, false, false},
        {"that parent activated", [&] { off->SetActive(true); }, true, true},
        {"that parent off again", [&] { off->SetActive(false); }, false, false},
        {"moved to the scene root", [&] { b->SetParent(nullptr); }, true, true},
        {"grandchild moved under the inactive one", [&] { c->SetParent(off); }, true, false},
        {"grandchild back", [&] { c->SetParent(b); }, true, true},
    };
    for (const auto& step : steps) {
        step.change();
        EXPECT_EQ(b->ActiveInHierarchy(), step.b) << step.what;
        EXPECT_EQ(c->ActiveInHierarchy(), step.c) << step.what;
    }
    // The steps leave "Off" inactive. A new object must take that state from its parent when
    // created, and "Deeper" must take it from a parent that is itself inactive just by
    // inheritance.
    SceneObject* late = Scene().CreateObject("Late", off);
    EXPECT_FALSE(late->ActiveInHierarchy()) << "created under an inactive parent";
    EXPECT_FALSE(Scene().CreateObject("Deeper", late)->ActiveInHierarchy());
}

// FindObjectsOfType keeps a per-type list; adding and removing components must show at once.
TEST_F(SceneTest, FindObjectsOfTypeSeesAddsRemovalsAndActivation) {
    // Collects object names ("X"), not the journal names given to the recorders ("x"). The
    // comparisons also fix the order of the results.
    auto names = [&] {
        std::vector<std::string> out;
        for (Recorder* r : Scene().FindObjectsOfType<Recorder>()) out.push_back(r->GetObject().Name());
        return out;
    };
    SceneObject* x = Scene().CreateObject("X");
    SceneObject* y = Scene().CreateObject("Y");
    x->AddComponent<Recorder>(&journal, "x");
    EXPECT_EQ(names(), (std::vector<std::string>{"X"}));
    auto* ry = y->AddComponent<Recorder>(&journal, "y");
    EXPECT_EQ(names(), (std::vector<std::string>{"X", "Y"}));
    x->SetActive(false);
    EXPECT_EQ(names(), (std::vector<std::string>{"Y"}));
    // Passing true brings in components on inactive objects, which the plain call leaves out.
    EXPECT_EQ(Scene().FindObjectsOfType<Recorder>(true).size(), 2u);
    x->SetActive(true);
    // The component still exists until the frame ends, yet the search must skip it from this call
    // on. The check is repeated after the frame, when it has really been removed.
    Scene().Destroy(ry);
    EXPECT_EQ(names(), (std::vector<std::string>{"X"})) << "flagged for destruction";
    RunFrames(1);
    EXPECT_EQ(names(), (std::vector<std::string>{"X"}));
    y->AddComponent<Recorder>(&journal, "y2");
    EXPECT_EQ(names(), (std::vector<std::string>{"X", "Y"}));
    // Takes effect without a frame, so x must not be used after this line.
    Scene().DestroyImmediate(x);
    EXPECT_EQ(names(), (std::vector<std::string>{"Y"}));
    EXPECT_EQ(Scene().FindObjectOfType<Recorder>()->GetObject().Name(), "Y");
}

TEST_F(SceneTest, DestroyIsDeferredAndRefsReadNullAfterwards) {
    SceneObject* root = Scene().CreateObject("Root");
    SceneObject* child = Scene().CreateObject("Child", root);
    auto* rec = child->AddComponent<Recorder>(&journal, "c");
    // These refs are what may be asked once the objects are gone. The raw pointers root, child and
    // rec dangle after the frame that removes them.
    ObjectRef<SceneObject> rootRef = root;
    ObjectRef<Recorder> recRef = rec;
    RunFrames(1);
    Take();

    // Destroying the root takes the child and its component along, which the ref to the recorder
    // and the zero counts below check.
    Scene().Destroy(root);
    EXPECT_TRUE(rootRef) << "still there until the end of the frame";
    EXPECT_TRUE(root->IsDestroyRequested());
    RunFrames(1);
    EXPECT_FALSE(rootRef);
    EXPECT_FALSE(recRef);
    EXPECT_EQ(recRef.Get(), nullptr);
    const auto got = Take();
    // Its last frame ran, then the removal hooks.
    ASSERT_GE(got.size(), 2u);
    // The entries before these belong to the component's last frame, so the test looks at the last
    // two rather than the whole list.
    EXPECT_EQ(got[got.size() - 2], "c.OnDisable");
    EXPECT_EQ(got.back(), "c.OnDestroy");
    EXPECT_EQ(Scene().ObjectCount(), 0u);
    EXPECT_EQ(Scene().ComponentCount(), 0u);

    // A reused slot does not revive an old ref.
    SceneObject* fresh = Scene().CreateObject("Fresh");
    EXPECT_FALSE(rootRef);
    // Comparing refs must tell the new object from the old one even where both had the same slot.
    EXPECT_NE(ObjectRef<SceneObject>(fresh), rootRef);
}

TEST_F(SceneTest, DestroyWithDelayWaitsForGameTime) {
    SceneObject* o = Scene().CreateObject("Later");
    ObjectRef<SceneObject> ref = o;
    Scene().Destroy(o, 0.5f);
    // 0.45 s is short of the 0.5 s delay, and the next run brings the total to 0.55 s. The 0.05 s
    // on either side keeps the result from hanging on the exact frame in which the delay ends.
    RunSeconds(0.45);
    EXPECT_TRUE(ref);
    RunSeconds(0.1);
    EXPECT_FALSE(ref);
}

TEST_F(SceneTest, DestroyingAComponentLeavesTheObject) {
    SceneObject* o = Scene().CreateObject("O");
    auto* rec = o->AddComponent<Recorder>(&journal, "c");
    Scene().Destroy(rec);
    // Checked before a frame runs: the lookup already hides the component, while its removal from
    // the object's list is checked after the frame.
    EXPECT_EQ(o->GetComponent<Recorder>(), nullptr) << "a component being destroyed is not found";
    RunFrames(1);
    EXPECT_EQ(o->Components().size(), 0u);
    EXPECT_EQ(Scene().Find("O"), o);
}

class Thrower : public Component {
public:
    using Component::Component;
    void Update() override { throw std::runtime_error("boom"); }
};

TEST_F(SceneTest, AThrowingHookIsLoggedAndTheFrameGoesOn) {
    // The thrower is added before the recorder, so its Update comes first and finding "r.Update"
    // proves that the pass went on after the exception.
    Scene().CreateObject("T")->AddComponent<Thrower>();
    Scene().CreateObject("R")->AddComponent<Recorder>(&journal, "r");
    RunFrames(1);
    EXPECT_TRUE(engine->GetLog().Contains("boom", LogLevel::Error));
    EXPECT_NE(std::find(journal.begin(), journal.end(), "r.Update"), journal.end());
}

TEST_F(SceneTest, TransformParentingKeepsWorldPose) {
    SceneObject* a = Scene().CreateObject("A");
    a->GetTransform().SetPosition({10, 0, 0});
    a->GetTransform().SetEulerAngles({0, 90, 0});
    a->GetTransform().SetLocalScale({2, 2, 2});
    SceneObject* b = Scene().CreateObject("B");
    b->GetTransform().SetPosition({10, 0, 5});
    // By default the world pose is kept, so the local values are worked out anew from the parent's
    // position, turn and scale.
    b->SetParent(a);
    const Vector3 world = b->GetTransform().Position();
    EXPECT_NEAR(world.x, 10, 1e-4);
    EXPECT_NEAR(world.z, 5, 1e-4);
    // Yaw 90 turns +z into +x: B at +5 z in world is at -2.5 x in A's scaled frame.
    const Vector3 local = b->GetTransform().LocalPosition();
    // B lies 5 along world +z from A. A's own x axis points to world -z after the turn, so that is
    // -5 along it, and the scale of 2 halves it to -2.5.
    EXPECT_NEAR(local.x, -2.5f, 1e-4);
    EXPECT_NEAR(local.z, 0, 1e-4);
    EXPECT_NEAR(a->GetTransform().Forward().x, 1, 1e-5);

    // Also makes B a root, which is what allows A to be put under it next.
    b->SetParent(nullptr, false);
    EXPECT_NEAR(b->GetTransform().Position().x, -2.5f, 1e-4) << "without worldPositionStays the local values stay";
    // A cycle is refused.
    a->SetParent(b);
    a->GetTransform();
    // A is under B by now, so this would close a loop. The call leaves both parents as they were
    // and logs an error.
    b->SetParent(a);
    EXPECT_EQ(a->Parent(), b);
    EXPECT_EQ(b->Parent(), nullptr);
    EXPECT_TRUE(engine->GetLog().Contains("own descendant", LogLevel::Error));
}

// World values are kept once worked out: every change up the chain (a move, turn or scale of
// the object or of any ancestor, a new parent for it or for an ancestor) gives the values the
// chain gives when worked out afresh, to the bit.
TEST_F(SceneTest, KeptWorldValuesFollowEveryChangeUpTheChain) {
    SceneObject* root = Scene().CreateObject("Root");
    SceneObject* mid = Scene().CreateObject("Mid", root);
    SceneObject* leaf = Scene().CreateObject("Leaf", mid);
    SceneObject* other = Scene().CreateObject("Other");
    other->GetTransform().SetPosition({-4, 1, 2});
    other->GetTransform().SetEulerAngles({0, 30, 0});
    leaf->GetTransform().SetLocalPosition({1, 2, 3});
    // The reference value, worked out from local values alone so that it can't share a stale world
    // value with the code under test.
    const auto afresh = [&] {
        Matrix4 m(1.0f);
        std::vector<const Transform*> chain;
        for (const SceneObject* o = leaf->Parent(); o; o = o->Parent()) chain.push_back(&o->GetTransform());
        // The chain was gathered from the parent upwards, so it is walked backwards to multiply
        // from the root down. The root's matrix is taken as it is, so no extra product enters a
        // result that is compared exactly.
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) m = it == chain.rbegin() ? (*it)->LocalMatrix() : m * (*it)->LocalMatrix();
        // The 1 in the fourth component lets the translations apply. With no parents the local
        // position is already the world position.
        return chain.empty() ? leaf->GetTransform().LocalPosition() : Vector3(m * Vector4(leaf->GetTransform().LocalPosition(), 1));
    };
    // The changes add up. Once "Other" hangs under "Mid", the leaf has three ancestors, and
    // turning the root must reach it through all of them.
    struct Change {
        const char* name;
        std::function<void()> apply;
    } changes[] = {
        {"root moved", [&] { root->GetTransform().SetPosition({3, 0, -1}); }},
        {"mid turned", [&] { mid->GetTransform().SetEulerAngles({10, 45, 0}); }},
        {"root scaled", [&] { root->GetTransform().SetLocalScale({2, 1, 0.5f}); }},
        {"leaf moved", [&] { leaf->GetTransform().SetLocalPosition({-1, 0, 4}); }},
        {"leaf under another parent", [&] { leaf->SetParent(other, false); }},
        {"the new parent moved", [&] { other->GetTransform().SetPosition({5, 5, 5}); }},
        {"that parent under the old chain", [&] { other->SetParent(mid, false); }},
        {"the old root turned", [&] { root->GetTransform().SetEulerAngles({0, -60, 20}); }},
        {"leaf made a root", [&] { leaf->SetParent(nullptr, false); }},
    };
    // This read also makes the leaf work out its world position, so the first change meets a kept
    // value that it has to outdate.
    EXPECT_EQ(leaf->GetTransform().Position(), afresh());
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        c.apply();
        EXPECT_EQ(leaf->GetTransform().Position(), afresh());
        // The first read after a change may work the value out again; this one checks that what
        // was kept is the same.
        EXPECT_EQ(leaf->GetTransform().Position(), afresh()) << "read again, kept";
    }
}

TEST_F(SceneTest, SiblingOrderAndPaths) {
    SceneObject* p = Scene().CreateObject("P");
    SceneObject* a = Scene().CreateObject("a", p);
    SceneObject* b = Scene().CreateObject("b", p);
    SceneObject* c = Scene().CreateObject("c", b);
    // Moves b ahead of a, which was created first, so the child indices swap.
    b->SetAsFirstSibling();
    EXPECT_EQ(p->Child(0), b);
    EXPECT_EQ(p->Child(1), a);
    // A path given to an object starts below it, while Path and the scene's Find count from the
    // root's name. The scene also finds "c" by its bare name, two levels down.
    EXPECT_EQ(p->Find("b/c"), c);
    EXPECT_EQ(c->Path(), "P/b/c");
    EXPECT_EQ(Scene().Find("P/b/c"), c);
    EXPECT_EQ(Scene().Find("c"), c);
    EXPECT_EQ(p->Find("b/x"), nullptr);
}

TEST(EulerTest, RoundTripsCommonAngles) {
    const Vector3 cases[] = {{0, 0, 0}, {0, 90, 0}, {30, 45, 60}, {0, 270, 10}, {350, 10, 0}};
    for (const Vector3& e : cases) {
        const Vector3 back = math::EulerAngles(math::Euler(e));
        const Quaternion q1 = math::Euler(e), q2 = math::Euler(back);
        // Compares rotations, not angles, since different angles can mean the same turn. Yaw 270
        // and yaw -90 have half angles 135 and -45, which give quaternions of opposite sign and a
        // dot product of -1, hence the absolute value.
        EXPECT_NEAR(std::abs(glm::dot(q1, q2)), 1.0f, 1e-5) << e.x << "," << e.y << "," << e.z;
    }
}

}  // namespace
