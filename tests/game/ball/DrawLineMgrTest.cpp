// The predicted path: sphere casts against small levels built in code (a target box on
// "LevelTarget", walls tagged "NormalWall" on "LevelObj", a trigger volume).

#include "engine/physics/BoxCollider.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "game/ball/DrawLineMgr.h"
#include "game/core/Const.h"
#include "game/core/GameTypes.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/VectorExpect.h"

#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace {

using engine::Vector3;

constexpr float kBallRadius = 0.5f;  // the cast uses 0.49
// Head-on, the centre of the cast sphere stops this far, 0.49, in front of a face; a face at z = 3
// ends the line at 2.51.
constexpr float kCast = kBallRadius - 0.01f;
const Vector3 kBall{0, 0.5f, 0};

int ErrorLines(engine::Engine& e, std::string_view fragment) {
    int n = 0;
    // Each comparison adds 0 or 1, so n counts the matching lines; Contains could not tell one
    // report from one per frame.
    for (const auto& line : e.GetLog().Lines())
        n += line.level == engine::LogLevel::Error && line.text.find(fragment) != std::string::npos;
    return n;
}

using testing_support::ExpectNear;

class DrawLineMgrTest : public testing_support::EngineTest {
protected:
    DrawLineMgrTest() {
        RegisterGameTypes(*engine);
        material = std::make_shared<engine::Material>(engine::ShaderKind::Unlit);
        mgr = DrawLineMgr::Init(material);
    }

    engine::SceneObject* Box(const std::string& name, std::string_view layer, std::string_view tag, const Vector3& at,
                             const Vector3& size, float yaw = 0, bool trigger = false) {
        auto* o = Scene().CreateObject(name);
        o->SetLayer(engine->GetLayers().NameToLayer(layer));
        o->SetTag(std::string(tag));
        o->GetTransform().SetPosition(at);
        o->GetTransform().SetEulerAngles({0, yaw, 0});
        auto* c = o->AddComponent<engine::BoxCollider>();
        c->SetSize(size);
        c->SetIsTrigger(trigger);
        return o;
    }
    engine::SceneObject* Target(const Vector3& at) {
        return Box("Target", Const::LayerName::LevelTarget, Const::Tags::LevelTarget, at, {1, 1, 1});
    }
    engine::SceneObject* Wall(const Vector3& at, const Vector3& size, float yaw = 0,
                              std::string_view tag = Const::Tags::NormalWall) {
        return Box("Wall", Const::LayerName::LevelObj, tag, at, size, yaw);
    }

    // Four walls around the ball: a room 5 x 4 inside.
    void ClosedRoom() {
        // Each wall is 1 thick, so the inner faces are at x = 3 - 0.5 = 2.5 and z = 2.5 - 0.5 = 2;
        // with a length of 20 the walls cross at the corners and leave no gap.
        Wall({3, 0.5f, 0}, {1, 2, 20});
        Wall({-3, 0.5f, 0}, {1, 2, 20});
        Wall({0, 0.5f, 2.5f}, {20, 2, 1});
        Wall({0, 0.5f, -2.5f}, {20, 2, 1});
    }
    // DrawLine is static and is not handed the manager, so this helper also serves the test that
    // has destroyed it. The default alpha of 0.25 makes it visible that the segments do not take
    // the alpha over.
    void Draw(const Vector3& dir, engine::Color colour = {1, 0, 0, 0.25f}) {
        DrawLineMgr::DrawLine(kBall, dir, kBallRadius, colour, path);
    }
    // The segments shown now, in drawing order.
    std::vector<engine::LineRenderer*> Shown() const {
        std::vector<engine::LineRenderer*> out;
        // Hidden segments stay in lineInfos with their renderer disabled, so only the enabled ones
        // count as drawn; the handle is tested before use.
        for (auto& info : mgr->lineInfos)
            if (info.line && info.line->Enabled()) out.push_back(info.line.Get());
        return out;
    }
    static float Length(const engine::LineRenderer* l) { return glm::length(l->GetPosition(1) - l->GetPosition(0)); }
    static Vector3 Dir(const engine::LineRenderer* l) { return glm::normalize(l->GetPosition(1) - l->GetPosition(0)); }

    std::shared_ptr<engine::Material> material;
    DrawLineMgr* mgr = nullptr;
    std::vector<BallPathPoint> path;
};

TEST_F(DrawLineMgrTest, StraightAtATargetEndsOneCastRadiusBeforeItInBothStates) {
    Target({0, 0.5f, 3.5f});  // near face at z = 3
    for (const bool isLong : {false, true}) {
        SCOPED_TRACE(isLong ? "long" : "short");
        DrawLineMgr::SetLineState(isLong);
        path.assign(3, BallPathPoint{{9, 9, 9}, {1, 0, 0}});  // stale content is replaced
        Draw({0, 0, 2});                                      // need not be unit
        const auto shown = Shown();
        ASSERT_EQ(shown.size(), 1u);
        ExpectNear(shown[0]->GetPosition(0), kBall, 1e-5f, "start");
        ExpectNear(shown[0]->GetPosition(1), {0, 0.5f, 3 - kCast}, 2e-3f, "end");
        // Colour without its alpha; the segment as made: 0.3 wide, tiled, no shadows, the material.
        EXPECT_EQ(shown[0]->startColor, (engine::Color{1, 0, 0, 1}));
        EXPECT_EQ(shown[0]->endColor, (engine::Color{1, 0, 0, 1}));
        EXPECT_FLOAT_EQ(shown[0]->startWidth, 0.3f);
        EXPECT_FLOAT_EQ(shown[0]->endWidth, 0.3f);
        EXPECT_EQ(shown[0]->textureMode, engine::LineTextureMode::Tile);
        EXPECT_FALSE(shown[0]->castShadows);
        EXPECT_FALSE(shown[0]->receiveShadows);
        EXPECT_EQ(shown[0]->material, material);
        EXPECT_EQ(shown[0]->GetObject().Name(), "line");
        EXPECT_EQ(shown[0]->GetObject().Parent(), &mgr->GetObject());
        engine::RenderView view;
        view.position = {0, 10, -5};
        std::vector<engine::DrawItem> items;
        shown[0]->CollectDraws(view, items);
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0].mesh->Triangles().size(), 6u) << "one ribbon quad";
        // Only the long state fills the path. The target gives one entry with a zero direction,
        // which marks a point where the line ends without a rebound.
        if (!isLong) {
            EXPECT_TRUE(path.empty());
        } else {
            ASSERT_EQ(path.size(), 1u);
            ExpectNear(path[0].point, {0, 0.5f, 3 - kCast}, 2e-3f, "path point");
            EXPECT_EQ(path[0].dir, Vector3(0));
        }
    }
    EXPECT_EQ(mgr->GetObject().Name(), "Lines");
}

TEST_F(DrawLineMgrTest, LongLineReflectsOffA45DegreeWallAndSpendsTheRestOfItsBudget) {
    // Both wall tags reflect. The wall's face towards the ball has the normal (1, 0, -1)/√2 and
    // passes through (0, y, 3): the ball coming along +z leaves along +x.
    for (const auto tag : {Const::Tags::NormalWall, Const::Tags::BounceWall}) {
        SCOPED_TRACE(std::string(tag));
        auto* wall = Wall({0, 0.5f, 3}, {10, 2, 0.2f}, -45, tag);
        // (1, 0, -1) is √2 long, so the step is 0.1, half the wall's thickness of 0.2.
        wall->GetTransform().Translate(Vector3(1, 0, -1) * (-0.1f / std::sqrt(2.0f)));  // the face, not the centre, at z = 3
        DrawLineMgr::SetLineState(true);
        Draw({0, 0, 1});
        const auto shown = Shown();
        ASSERT_EQ(shown.size(), 2u);
        ASSERT_EQ(path.size(), 1u);
        // The centre is 0.49 away from a plane at 45° when (3 - z) / √2 = 0.49, so z is about
        // 2.307 and not 2.51 as in the head-on case.
        const Vector3 contact{0, 0.5f, 3 - kCast * std::sqrt(2.0f)};
        ExpectNear(path[0].point, contact, 5e-3f, "contact centre");
        // With d = (0, 0, 1) and n = (1, 0, -1)/√2, d·n is -1/√2, and d - 2(d·n)n gives (0, 0, 1)
        // + (1, 0, -1) = (1, 0, 0).
        ExpectNear(path[0].dir, {1, 0, 0}, 1e-3f, "mirrored direction");
        ExpectNear(shown[0]->GetPosition(1), path[0].point, 1e-6f, "first segment ends at the contact");
        ExpectNear(shown[1]->GetPosition(0), path[0].point, 1e-6f, "second segment starts there");
        ExpectNear(Dir(shown[1]), {1, 0, 0}, 1e-3f, "second segment direction");
        // Nothing beyond: the second segment uses what the first left of the 20 units.
        EXPECT_NEAR(Length(shown[0]) + Length(shown[1]), DrawLineMgr::LongLength, 1e-3f);
        EXPECT_NEAR(shown[1]->GetPosition(1).y, 0.5f, 1e-6f);
        // Removed at once, because a wall still present would also be hit in the pass for the
        // second tag.
        Scene().DestroyImmediate(wall);
    }
}

TEST_F(DrawLineMgrTest, WallsAtEveryBounceGiveFiveSegmentsTheFifthNotReflected) {
    // A closed room, 5 x 4 inside, around the ball; the aim avoids the corners.
    ClosedRoom();
    DrawLineMgr::SetLineState(true);
    // The centre can move within ±2.01 in x and ±1.51 in z. From (0, 0) the line meets x = 2.01 at
    // z about 0.74, then z = 1.51 at x about -0.06, x = -2.01 at z about 0.79 and x = 2.01 at z
    // about -0.70; the fifth segment stops at z = -1.51 with x about -0.18. That takes about 13.1
    // of the 20 units.
    Draw({1, 0, 0.37f});
    const auto shown = Shown();
    ASSERT_EQ(shown.size(), 5u);
    // One entry fewer than segments: each entry here is a bounce, and the stop of the fifth
    // segment adds none.
    ASSERT_EQ(path.size(), 4u);
    float total = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        total += Length(shown[i]);
        if (i > 0) ExpectNear(shown[i]->GetPosition(0), shown[i - 1]->GetPosition(1), 1e-6f, "chained");
        if (i < 4) {
            ExpectNear(shown[i]->GetPosition(1), path[i].point, 1e-6f, "bounce " + std::to_string(i));
            EXPECT_GT(glm::length(path[i].dir), 0.99f);
            ExpectNear(Dir(shown[i + 1]), path[i].dir, 1e-3f, "leaves along the predicted direction");
        }
    }
    // The budget was not used up: the fifth segment stopped on a wall, and nothing reflects it.
    EXPECT_LT(total, DrawLineMgr::LongLength - 0.5f);
    const Vector3 end = shown[4]->GetPosition(1);
    // The nearest inner face counts. This aim ends close to z = -1.51, so 2.0 - 1.51 gives the
    // 0.49, while the distance in x is far larger.
    const float gap = std::min({2.5f - std::abs(end.x), 2.0f - std::abs(end.z)});
    EXPECT_NEAR(gap, kCast, 5e-3f) << "the fifth segment ends in contact with a wall";
}

TEST_F(DrawLineMgrTest, BouncingLinesNeverLeaveAClosedRoom) {
    // Every aim around the circle, corners included: each bounce point stays inside the pen
    // and each drawing uses the whole budget of casts.
    ClosedRoom();
    DrawLineMgr::SetLineState(true);
    // These are 72 aims. The one at 35° passes close to the corner direction of about 37°, where
    // the second wall is met almost straight after the first.
    for (int deg = 0; deg < 360; deg += 5) {
        SCOPED_TRACE("aim " + std::to_string(deg) + " degrees");
        const float rad = static_cast<float>(deg) * engine::math::kDeg2Rad;
        Draw({std::cos(rad), 0, std::sin(rad)});
        ASSERT_EQ(path.size(), 4u);
        for (auto* l : Shown())
            for (int end = 0; end < 2; ++end) {
                const Vector3 p = l->GetPosition(end);
                ASSERT_LE(std::abs(p.x), 2.5f - kCast + 0.02f);
                ASSERT_LE(std::abs(p.z), 2.0f - kCast + 0.02f);
                ASSERT_EQ(p.y, 0.5f);
            }
        for (const auto& point : path) ASSERT_NEAR(glm::length(point.dir), 1, 1e-4f);
    }
}

TEST_F(DrawLineMgrTest, NoBounceLoopWithoutReflectCount) {
    // The 45° wall of the bounce test: the short line stops at it straight.
    auto* wall = Wall({0, 0.5f, 3}, {10, 2, 0.2f}, -45);
    wall->GetTransform().Translate(Vector3(1, 0, -1) * (-0.1f / std::sqrt(2.0f)));
    struct Case {
        const char* name;
        float length;
    } cases[] = {{"short state", DrawLineMgr::ShortLength}, {"20 units, reflectCount 0", 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set directly instead of through SetLineState, so that length and bounce count vary
        // apart: with 20 units there is plenty left at the wall near z = 2.307, and only
        // reflectCount stops the line.
        mgr->lineLength = c.length;
        mgr->reflectCount = 0;
        Draw({0, 0, 1});
        const auto shown = Shown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_TRUE(path.empty());
        ExpectNear(Dir(shown[0]), {0, 0, 1}, 1e-4f, "not reflected");
        EXPECT_NEAR(shown[0]->GetPosition(1).z, 3 - kCast * std::sqrt(2.0f), 5e-3f);
    }
    // Nothing to hit: the full length straight ahead.
    Scene().DestroyImmediate(wall);
    mgr->lineLength = DrawLineMgr::ShortLength;
    Draw({1, 0, 0});
    ASSERT_EQ(Shown().size(), 1u);
    // No radius is taken off a free end: the line runs the full 5 units.
    ExpectNear(Shown()[0]->GetPosition(1), kBall + Vector3(5, 0, 0), 1e-5f, "free end");
}

TEST_F(DrawLineMgrTest, TriggerVolumeStopsTheLineLikeATarget) {
    // The near faces are at z = 3 and z = 6. Were the trigger passed over, the short line would
    // run free to z = 5 and the long one to 6 - 0.49 = 5.51.
    Box("Accelerator", Const::LayerName::LevelObj, Const::Tags::Accelerator, {0, 0.5f, 3.5f}, {1, 1, 1}, 0, true);
    Target({0, 0.5f, 6.5f});
    for (const bool isLong : {false, true}) {
        SCOPED_TRACE(isLong ? "long" : "short");
        DrawLineMgr::SetLineState(isLong);
        Draw({0, 0, 1});
        const auto shown = Shown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_NEAR(shown[0]->GetPosition(1).z, 3 - kCast, 2e-3f);
        ASSERT_EQ(path.size(), isLong ? 1u : 0u);
        if (isLong) {
            EXPECT_EQ(path[0].dir, Vector3(0));
        }
    }
}

TEST_F(DrawLineMgrTest, HidingKeepsTheSegmentsAndTheNextDrawingShowsOnlyItsOwn) {
    ClosedRoom();
    DrawLineMgr::SetLineState(true);
    Draw({1, 0, 0.37f});
    ASSERT_EQ(Shown().size(), 5u);
    const std::size_t children = mgr->GetObject().ChildCount();
    EXPECT_EQ(children, 5u);

    DrawLineMgr::HideLine();
    EXPECT_TRUE(Shown().empty());
    for (auto& info : mgr->lineInfos) EXPECT_FALSE(info.isShow);
    EXPECT_EQ(mgr->lineInfos.size(), 5u);

    // A short drawing reuses the first pooled segment; many frames of aiming add none.
    DrawLineMgr::SetLineState(false);
    for (int frame = 0; frame < 30; ++frame) Draw({1, 0, 0.37f});
    ASSERT_EQ(Shown().size(), 1u);
    // Reuse starts at the front of the pool, so the four segments behind it are the ones left
    // hidden.
    EXPECT_EQ(Shown()[0], mgr->lineInfos[0].line.Get());
    EXPECT_EQ(mgr->GetObject().ChildCount(), children);
    EXPECT_EQ(mgr->ShownCount(), 1);
    RunFrames(1);  // the pooled, disabled segments survive the frame
    EXPECT_EQ(mgr->GetObject().ChildCount(), children);
}

TEST_F(DrawLineMgrTest, NoDirectionHidesTheLineAndEmptiesThePath) {
    Target({0, 0.5f, 3.5f});
    DrawLineMgr::SetLineState(true);
    Draw({0, 0, 1});
    // Something must be on show and in the path first, or the empty results below would prove
    // nothing.
    ASSERT_EQ(Shown().size(), 1u);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const Vector3 dir : {Vector3(0), Vector3(nan, 0, 1)}) {
        Draw(dir);
        EXPECT_TRUE(Shown().empty());
        EXPECT_TRUE(path.empty());
    }
    // A missing direction counts as nothing to draw and not as a failure, unlike the bad start
    // below, which is reported.
    EXPECT_FALSE(engine->GetLog().Contains("SphereCast", engine::LogLevel::Error));
    // A start that is not finite is refused with one error line, not one per frame.
    for (int i = 0; i < 3; ++i) DrawLineMgr::DrawLine({nan, 0, 0}, {0, 0, 1}, kBallRadius, {}, path);
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(ErrorLines(*engine, "DrawLineMgr: cannot predict"), 1);
}

TEST_F(DrawLineMgrTest, OneManagerPerEngineMadeAgainAfterItsObjectIsDestroyed) {
    auto other = std::make_shared<engine::Material>();
    // Unlike the band's Init, a second call here replaces the material while returning the same
    // manager.
    EXPECT_EQ(DrawLineMgr::Init(other), mgr);
    EXPECT_EQ(mgr->mat, other);

    // Asked for before the manager goes, since its replacement has to pick this state up at the
    // end.
    DrawLineMgr::SetLineState(true);
    Scene().Destroy(&mgr->GetObject());
    EXPECT_EQ(DrawLineMgr::Instance(), nullptr) << "gone as soon as its object is being destroyed";
    DrawLineMgr::HideLine();  // no manager: nothing to do
    // With two stale entries in it, the path shows that DrawLine empties the caller's list even
    // when there is no manager to draw.
    path.assign(2, {});
    Draw({0, 0, 1});
    EXPECT_TRUE(path.empty());
    RunFrames(1);
    EXPECT_EQ(Scene().Find("Lines"), nullptr);

    DrawLineMgr* again = DrawLineMgr::Init(material);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(DrawLineMgr::Instance(), again);
    EXPECT_EQ(Scene().Find("Lines"), &again->GetObject());
    // The state asked for last carries over to the new manager.
    EXPECT_FLOAT_EQ(again->lineLength, DrawLineMgr::LongLength);
    EXPECT_FLOAT_EQ(again->reflectCount, DrawLineMgr::LongReflectCount);
}

TEST(DrawLineMgrStandaloneTest, ShortDefaultsAndUnnamedLayersAreReportedOnce) {
    // This is a bare engine without the fixture and without RegisterGameTypes, so the game's layer
    // names are missing.
    engine::Engine e;
    e.GetLog().SetSink({});
    DrawLineMgr* mgr = DrawLineMgr::Init(nullptr);
    ASSERT_NE(mgr, nullptr);
    // SetLineState was not called on this engine, so these are the values a first manager starts
    // with: 5 units and no bounce.
    EXPECT_FLOAT_EQ(mgr->lineLength, 5);
    EXPECT_FLOAT_EQ(mgr->reflectCount, 0);
    EXPECT_FLOAT_EQ(mgr->width, 0.3f);
    std::vector<BallPathPoint> path;
    for (int i = 0; i < 3; ++i) DrawLineMgr::DrawLine({0, 0.5f, 0}, {0, 0, 1}, 0.5f, engine::Color::White(), path);
    EXPECT_EQ(mgr->ShownCount(), 1);
    // Three drawings give one report; a message for each would fill the log while the player aims.
    EXPECT_EQ(ErrorLines(e, "no physics layer is named \"LevelObj\""), 1);
}

}  // namespace
