// Particles: continuous rates, world and local space, colour and size over life, shapes and
// jitters, drag and spin, the drawn quads and their material, and the prefab fields.

#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Prefab.h"

#include "tests/support/EngineFixture.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>

namespace {

using engine::ParticleSystem;
using engine::Vector3;

// Still makes a system in code with its motion switched off, so each test turns on just what it
// measures. Build goes through the prefab reader instead, and Draws asks for the quads without a
// real camera. Particles appear when a frame runs, or at once when Play is called.
class ParticleSystemTest : public testing_support::EngineTest {
protected:
    // A system that does nothing by itself: no burst, no fall, no speed.
    ParticleSystem* Still(const char* name = "fx") {
        auto* ps = Scene().CreateObject(name)->AddComponent<ParticleSystem>();
        ps->burstCount = 0;
        ps->gravityModifier = 0;
        ps->startSpeed = 0;
        // Long enough that nothing dies while a test counts: the longest timed run on such a
        // system here is three seconds.
        ps->startLifetime = 10;
        return ps;
    }
    // Takes the inside of the components array, so one string may hold several objects parted by
    // commas. A null result means that instantiating failed, with the reason in _error. Text that
    // does not even parse fails the test itself and leaves _error as it was.
    engine::SceneObject* Build(const std::string& components) {
        auto prefab = engine::Prefab::Parse(R"({"name": "X", "components": [)" + components + "]}", "fx.json");
        EXPECT_TRUE(prefab.Ok()) << prefab.Error();
        if (!prefab) return nullptr;
        auto r = prefab.Value().Instantiate(Scene());
        _error = r ? "" : r.Error();
        return r ? r.Value() : nullptr;
    }
    // The quads' corners as drawn for a camera looking down -z (orthographic unless asked).
    std::vector<engine::DrawItem> Draws(ParticleSystem& ps, bool perspective = false) {
        engine::RenderView view;
        view.position = kEye;
        view.forward = {0, 0, -1};
        // A field of view of one radian, square, seeing from 0.3 to 100 units; kEye is 50 units
        // from the plane z = 0, so particles near the origin are well inside.
        if (perspective) view.projection = glm::perspective(1.0f, 1.0f, 0.3f, 100.0f);
        std::vector<engine::DrawItem> out;
        ps.CollectDraws(view, out);
        return out;
    }
    inline static const Vector3 kEye{0, 0, 50};
    // Each quad owns four vertices in a row, so quad 1 starts at vertex 4. The mean of the corners
    // does not depend on the quad's size or turn, which lets position be tested apart from both.
    static Vector3 QuadCentre(const engine::Mesh& m, std::size_t quad) {
        const auto& v = m.Vertices();
        return (v[quad * 4] + v[quad * 4 + 1] + v[quad * 4 + 2] + v[quad * 4 + 3]) * 0.25f;
    }
    std::string _error;
};

TEST_F(ParticleSystemTest, RateOverDistanceEmitsEvenlyAlongThePathAtAnyFrameRate) {
    // Both runs should give 10 x 3 = 30 particles. Ten steps cover one unit a frame and owe three
    // particles each, which have to be spread over the jump. Two hundred steps cover 0.05 units
    // and owe only 0.15 of a particle, so the remainder must be carried from frame to frame or
    // nothing would ever be emitted.
    for (const int steps : {10, 200}) {  // 10 units in big jumps or small steps: the same tail
        auto* ps = Still();
        ps->rateOverDistance = 3;
        ps->loop = true;
        // One frame at the origin before the first move, so that the path measured is the whole
        // ten units.
        RunFrames(1);
        for (int i = 1; i <= steps; ++i) {
            ps->GetTransform().SetPosition({10.0f * static_cast<float>(i) / static_cast<float>(steps), 0, 0});
            RunFrames(1);
        }
        ASSERT_NEAR(static_cast<double>(ps->ParticleCount()), 30.0, 1.0) << steps << " steps";
        std::vector<float> xs;
        for (const auto& p : ps->Particles()) xs.push_back(p.position.x);
        // Sorted because the gaps are compared between neighbours along x, and the order of
        // Particles() is not part of what is tested. Three per unit means a gap of a third.
        std::sort(xs.begin(), xs.end());
        for (std::size_t i = 1; i < xs.size(); ++i) EXPECT_NEAR(xs[i] - xs[i - 1], 1.0 / 3, 0.02) << steps << " steps";
        ps->GetTransform().SetPosition({10, 0, 0});
        RunFrames(30);  // standing still emits nothing
        EXPECT_NEAR(static_cast<double>(ps->ParticleCount()), 30.0, 1.0);
        Scene().Destroy(&ps->GetObject());
        RunFrames(1);
    }
}

TEST_F(ParticleSystemTest, RateOverTimeRunsForItsDurationUnlessLooping) {
    auto* once = Still("once");
    once->rateOverTime = 20;
    // Half of the two seconds run below: 20 a second for one second gives 20 particles, while the
    // looping system gets the full 40.
    once->duration = 1;
    auto* looping = Still("looping");
    looping->rateOverTime = 20;
    looping->loop = true;
    looping->duration = 100;  // no bursts to speak of, and the rate goes on past it
    RunSeconds(2);
    EXPECT_NEAR(static_cast<double>(once->ParticleCount()), 20.0, 1.0);
    EXPECT_FALSE(once->IsPlaying());
    EXPECT_NEAR(static_cast<double>(looping->ParticleCount()), 40.0, 1.0);
    EXPECT_TRUE(looping->IsPlaying());
    looping->Stop();
    // Stop ends the emission but leaves the living particles alone. With a lifetime of ten seconds
    // the count must stay at 40, neither growing by another 20 nor dropping to zero.
    RunSeconds(1);
    EXPECT_NEAR(static_cast<double>(looping->ParticleCount()), 40.0, 1.0);
}

TEST_F(ParticleSystemTest, ClearForgetsTheDistanceSoAMovedObjectLeavesNoLine) {
    auto* ps = Still();
    ps->rateOverDistance = 5;
    ps->loop = true;
    RunFrames(1);
    ps->GetTransform().SetPosition({50, 0, 0});  // the ball put back at the start
    // The clear has to come after the move. Otherwise the 50 units would count as distance
    // travelled and the next frame would owe 50 x 5 = 250 particles.
    ps->Clear();
    RunFrames(2);
    EXPECT_EQ(ps->ParticleCount(), 0u);
}

TEST_F(ParticleSystemTest, WorldParticlesStayWhereBornAndLocalOnesMoveWithTheObject) {
    auto* world = Still("world");
    auto* local = Still("local");
    // The other system keeps its default space, so this test also pins that default to world
    // space.
    local->simulationSpace = engine::ParticleSimulationSpace::Local;
    for (auto* ps : {world, local}) {
        ps->burstCount = 1;
        ps->GetTransform().SetPosition({1, 2, 0});
    }
    // Both particles are born here, at (1, 2, 0). Speed and gravity are zero, so a later change of
    // place can only come from the object's own move of five units.
    RunFrames(1);
    for (auto* ps : {world, local}) ps->GetTransform().SetPosition({6, 2, 0});
    RunFrames(1);
    const auto w = Draws(*world), l = Draws(*local);
    ASSERT_EQ(w.size(), 1u);
    ASSERT_EQ(l.size(), 1u);
    EXPECT_NEAR(glm::length(QuadCentre(*w[0].mesh, 0) - Vector3(1, 2, 0)), 0, 1e-4);
    EXPECT_NEAR(glm::length(QuadCentre(*l[0].mesh, 0) - Vector3(6, 2, 0)), 0, 1e-4);
}

TEST_F(ParticleSystemTest, ColourAndSizeGoLinearlyToTheirEndValues) {
    // EndSize is a multiple of StartSize, not a size in units: 2 with an EndSize of 3 ends at 6,
    // and half-way it is 2 x (1 + 3) / 2 = 4. The second system leaves both end values out to show
    // the defaults.
    auto* root = Build(R"({"type": "ParticleSystem", "BurstCount": 1, "StartSpeed": 0, "GravityModifier": 0,
        "StartLifetime": 1, "StartSize": 2, "StartColor": [1, 0, 0, 1], "EndColor": [0, 0, 1, 0.5], "EndSize": 3},
        {"type": "ParticleSystem", "BurstCount": 1, "StartSpeed": 0, "GravityModifier": 0,
        "StartLifetime": 1, "StartSize": 2, "StartColor": [1, 1, 0, 0.8]})");
    ASSERT_NE(root, nullptr) << _error;
    const auto systems = root->GetComponents<ParticleSystem>();
    ASSERT_EQ(systems.size(), 2u);
    ParticleSystem& authored = *systems[0];
    ParticleSystem& plain = *systems[1];
    RunFrames(1);
    ASSERT_EQ(authored.ParticleCount(), 1u);
    // Ages a copy, so the live particle is untouched and any moment can be asked for without
    // running frames. The lifetime is 1, which makes the age equal to the fraction of life used.
    auto at = [](ParticleSystem& ps, float age) {
        ParticleSystem::Particle p = ps.Particles().front();
        p.age = age;
        return std::pair{ps.ColorOf(p), ps.SizeOf(p)};
    };
    EXPECT_EQ(at(authored, 1).first, (engine::Color{0, 0, 1, 0.5f}));
    EXPECT_FLOAT_EQ(at(authored, 1).second, 6);
    EXPECT_EQ(at(authored, 0.5f).first, (engine::Color{0.5f, 0, 0.5f, 0.75f}));
    EXPECT_FLOAT_EQ(at(authored, 0.5f).second, 4);
    // Unset: the start colour fades out and the particle shrinks away.
    EXPECT_EQ(at(plain, 1).first, (engine::Color{1, 1, 0, 0}));
    // The default end keeps red, green and blue and takes only alpha to zero, from 0.8 here; the
    // size factor ends at zero.
    EXPECT_FLOAT_EQ(at(plain, 1).second, 0);
    // The drawn quad carries them: half-way through its life, 4 units wide in a blend of colours.
    RunSeconds(0.5 - testing_support::kFrame);
    const auto d = Draws(authored);
    ASSERT_EQ(d.size(), 1u);
    const auto& v = d[0].mesh->Vertices();
    // Read from the particle itself, so the expected values hold for whatever age the frames add
    // up to. At 0.5 the width is 2 x (1 + 2 x 0.5) = 4 and the red is 0.5.
    const float age = authored.Particles().front().age;
    EXPECT_NEAR(glm::length(v[1] - v[0]), 2 * (1 + 2 * age), 1e-4);
    EXPECT_NEAR(d[0].mesh->Colors()[0].r, 1 - age, 1e-4);
}

TEST_F(ParticleSystemTest, PerspectiveQuadsComeNearerByHalfTheirSizeAndLookTheSame) {
    auto* ps = Still();
    ps->burstCount = 1;
    ps->startSize = 4;
    // A factor of one keeps the size at 4 for the whole life, so half of it is exactly 2 however
    // old the particle is.
    ps->endSize = 1;
    ps->GetTransform().SetPosition({3, 1, 0});
    RunFrames(1);
    const std::vector<Vector3> flat = Draws(*ps)[0].mesh->Vertices();  // one mesh, rebuilt by each draw
    const std::vector<Vector3> seen = Draws(*ps, true)[0].mesh->Vertices();
    const Vector3 at(3, 1, 0);
    // Corners 0 and 2 are opposite, so their midpoint is the centre. Without perspective the quad
    // stays where the particle is.
    EXPECT_NEAR(glm::length((flat[0] + flat[2]) * 0.5f - at), 0, 1e-4);
    const Vector3 c = (seen[0] + seen[2]) * 0.5f;
    // The centre starts about 50.1 units from the eye and ends about 48.1 away. To look the same
    // from there the quad must shrink by the same ratio, from 4 wide to about 3.84, and the corner
    // check below tests just that.
    EXPECT_NEAR(glm::length(kEye - at) - glm::length(kEye - c), 2, 1e-3);  // half of 4 nearer
    for (int k = 0; k < 4; ++k) {  // every corner on the ray of the corner it stands for
        const Vector3 a = glm::normalize(flat[static_cast<std::size_t>(k)] - kEye), b = glm::normalize(seen[static_cast<std::size_t>(k)] - kEye);
        EXPECT_NEAR(glm::length(a - b), 0, 1e-5) << k;
    }
}

TEST_F(ParticleSystemTest, ShapesPlaceAndAimTheirParticles) {
    struct Case {
        engine::ParticleShape shape;
        float spread;
        // The box is tested axis by axis, so its corner (2, 2, 2) is allowed although it lies 3.46
        // from the centre. A cone emits from a flat disc at y = 0, and the sphere is measured by
        // distance alone. The extra 0.0001 is for rounding.
        bool inside(const Vector3& p) const {
            if (shape == engine::ParticleShape::Box) return std::max({std::abs(p.x), std::abs(p.y), std::abs(p.z)}) <= 2.0001f;
            if (shape == engine::ParticleShape::Cone) return std::abs(p.y) < 1e-5f && glm::length(p) <= 2.0001f;
            return glm::length(p) <= 2.0001f;
        }
    };
    // The sphere is given a spread of 30 as well, yet its particles are expected to leave in all
    // directions. The box has none, so all of its particles must go straight up.
    const Case cases[] = {{engine::ParticleShape::Cone, 30}, {engine::ParticleShape::Sphere, 30}, {engine::ParticleShape::Box, 0}};
    for (const auto& c : cases) {
        auto* ps = Still();
        ps->shape = c.shape;
        ps->spreadAngle = c.spread;
        ps->shapeRadius = 2;
        ps->startSpeed = 1;
        ps->burstCount = 300;
        RunFrames(1);
        float minCos = 1;
        bool spreadOut = false;
        for (const auto& particle : ps->Particles()) {
            ParticleSystem::Particle p = particle;
            // Stepping back along the velocity gives the birth place only because gravity is off
            // and the velocity therefore stays the same since birth.
            p.position -= p.velocity * p.age;  // where it started
            ASSERT_TRUE(c.inside(p.position)) << static_cast<int>(c.shape) << " at " << p.position.x << "," << p.position.y << "," << p.position.z;
            // The y part of a unit vector is the cosine of its angle to straight up, so the
            // smallest one belongs to the particle leaning furthest. For the cone it may not drop
            // below cos 30 = 0.866.
            minCos = std::min(minCos, glm::normalize(p.velocity).y);
            spreadOut = spreadOut || glm::length(p.position) > 1;
            // A particle born almost at the centre has no usable outward direction, and
            // normalizing so short a vector would only magnify rounding errors.
            if (c.shape == engine::ParticleShape::Sphere && glm::length(p.position) > 1e-3f) {
                EXPECT_GT(glm::dot(glm::normalize(p.position), glm::normalize(p.velocity)), 0.999f);  // outwards
            }
        }
        // Guards against an emitter that ignores the radius: particles all born at the centre
        // would pass the inside test.
        EXPECT_TRUE(spreadOut);
        if (c.shape == engine::ParticleShape::Sphere) EXPECT_LT(minCos, -0.9f);  // every way
        else EXPECT_GE(minCos, std::cos(c.spread * engine::math::kDeg2Rad) - 1e-4f);
        Scene().Destroy(&ps->GetObject());
        RunFrames(1);
    }
}

TEST_F(ParticleSystemTest, JittersStayInTheirRangeAndZeroMeansExact) {
    auto* ps = Still();
    ps->burstCount = 400;
    ps->startSpeed = 10;
    ps->startSize = 1;
    ps->startLifetime = 2;
    // A jitter is a fraction of the start value, taken either way: speed 10 with 0.5 lies between
    // 5 and 15, and size 1 with 0.25 between 0.75 and 1.25.
    ps->speedJitter = 0.5f;
    ps->sizeJitter = 0.25f;
    RunFrames(1);
    // Each low starts far above and each high at zero, so the first particle replaces them all.
    // The 400 particles give the extremes enough chances to come near the ends of the range.
    float lo = 1e9f, hi = 0, sLo = 1e9f, sHi = 0;
    for (const auto& p : ps->Particles()) {
        lo = std::min(lo, glm::length(p.velocity));
        hi = std::max(hi, glm::length(p.velocity));
        sLo = std::min(sLo, p.size);
        sHi = std::max(sHi, p.size);
        EXPECT_FLOAT_EQ(p.lifetime, 2);  // no lifetime jitter
    }
    EXPECT_GE(lo, 5 - 1e-3f);
    EXPECT_LE(hi, 15 + 1e-3f);
    EXPECT_LT(lo, 6);  // the range is used, not just its middle
    EXPECT_GT(hi, 14);
    EXPECT_GE(sLo, 0.75f - 1e-5f);
    EXPECT_LE(sHi, 1.25f + 1e-5f);
    EXPECT_LT(sLo, 0.8f);
}

TEST_F(ParticleSystemTest, EachSeedGivesItsOwnBurstEvenWhenPlayedBeforeTheFirstFrame) {
    // A pooled effect plays its systems as it goes live, before their first frame.
    auto burst = [&](std::uint32_t seed) {
        auto* ps = Scene().CreateObject("fx")->AddComponent<ParticleSystem>();
        ps->playOnAwake = false;
        ps->seed = seed;
        ps->burstCount = 5;
        // Emits at once: the particles are read straight after it, and no frame runs anywhere in
        // this test.
        ps->Play();
        std::vector<float> xs;
        for (const auto& p : ps->Particles()) xs.push_back(p.velocity.x);
        return xs;
    };
    // Seed 11 is played again on a third object, after seed 12, so an equal result shows that the
    // seed alone decides and not the order of creation.
    const auto a = burst(11), b = burst(12), again = burst(11);
    EXPECT_EQ(a, again);
    EXPECT_NE(a, b);
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_GT(std::abs(a[i] - b[i]), 1e-3f) << i;  // not shifted copies
}

TEST_F(ParticleSystemTest, DragSlowsAndSpinTurnsTheQuad) {
    auto* ps = Still();
    ps->burstCount = 1;
    ps->startSpeed = 8;
    ps->spreadAngle = 0;
    ps->drag = 2;
    ps->rotationSpeed = 90;
    RunFrames(1);
    RunSeconds(1);
    const auto& p = ps->Particles().front();
    // Drag works as exponential decay: at 2 per second a speed of 8 is down to 8 x 0.135 = 1.08
    // after one second. The tolerance leaves room for the decay being worked out in frame steps.
    EXPECT_NEAR(glm::length(p.velocity), 8 * std::exp(-2 * p.age), 0.05);
    // 90 degrees a second is a quarter turn, pi / 2, for each second of age. The sign is dropped,
    // so the test does not settle which way it spins.
    EXPECT_NEAR(std::abs(p.rotation), engine::math::kPi / 2 * p.age, 1e-3);
    // The quad is turned by the particle's angle away from the camera's right.
    const auto d = Draws(*ps);
    const Vector3 edge = glm::normalize(d[0].mesh->Vertices()[1] - d[0].mesh->Vertices()[0]);
    const Vector3 right = glm::normalize(glm::cross(Vector3(0, 1, 0), Vector3(0, 0, -1)));
    // The clamp keeps a dot product a hair over 1 from turning the angle into NaN. The arc cosine
    // has no sign and ends at pi, which is enough for the roughly quarter turn made here.
    EXPECT_NEAR(std::acos(std::clamp(glm::dot(edge, right), -1.0f, 1.0f)), std::abs(p.rotation), 1e-3);
}

TEST_F(ParticleSystemTest, AStretchedQuadLiesAlongItsMotionOnScreen) {
    // Moving right and towards the camera: the streak lies along x (the part towards the camera
    // does not show), as long as its size plus its motion in the stretch time, as wide as its size.
    auto* ps = Still();
    ps->burstCount = 1;
    ps->startSize = 0.5f;
    ps->endSize = 1;  // the same size all its life
    ps->startSpeed = 10;
    ps->spreadAngle = 0;
    ps->velocityStretch = 0.1f;
    ps->startRotation = 40;  // ignored while stretched
    ps->GetTransform().SetRotation(engine::Quaternion(glm::radians(Vector3(40, 0, -60))));  // up tilted to +x and +z
    RunFrames(1);
    const Vector3 vel = ps->Particles().front().velocity;
    // The camera looks along z, so dropping z leaves the motion that is seen on screen.
    const Vector3 flat(vel.x, vel.y, 0);
    const auto& v = Draws(*ps)[0].mesh->Vertices();
    // Corner 1 lies along the streak from corner 0, and corner 3 lies across it. They are measured
    // before the second draw below reuses the mesh.
    const Vector3 along = v[1] - v[0], across = v[3] - v[0];
    // A speed of 7 across the screen, for example, gives 0.5 + 7 x 0.1 = 1.2 units. Using the full
    // velocity would make the streak too long.
    EXPECT_NEAR(glm::length(along), 0.5f + glm::length(flat) * 0.1f, 1e-4);
    EXPECT_NEAR(glm::length(across), 0.5f, 1e-4);
    EXPECT_NEAR(glm::dot(glm::normalize(along), glm::normalize(flat)), 1, 1e-5);
    // Without a real z part the checks above would hold even if the streak were built from the
    // whole velocity.
    ASSERT_GT(std::abs(vel.z), 1);  // it did move towards the camera too
    // Without the stretch it is square again.
    ps->velocityStretch = 0;
    const auto& still = Draws(*ps)[0].mesh->Vertices();
    EXPECT_NEAR(glm::length(still[1] - still[0]), 0.5f, 1e-4);
}

TEST_F(ParticleSystemTest, BadParticleFieldsNameTheFieldAndTheFile) {
    struct Case {
        const char* component;
        const char* fragment;
    };
    // Each fragment starts with the path to the faulty field, where 0 is the component's index in
    // the array. The cases cover unknown names, numbers out of range, wrong types, a colour with
    // too few numbers and a texture path that climbs out of the asset folder.
    const Case cases[] = {
        {R"({"type": "ParticleSystem", "SimulationSpace": "Galaxy"})", "/components/0/SimulationSpace: unknown space 'Galaxy'"},
        {R"({"type": "ParticleSystem", "Shape": "Teapot"})", "/components/0/Shape: unknown shape 'Teapot'"},
        {R"({"type": "ParticleSystem", "SizeJitter": 1.5})", "/components/0/SizeJitter: expected 0..1"},
        {R"({"type": "ParticleSystem", "LifetimeJitter": -0.1})", "/components/0/LifetimeJitter"},
        {R"({"type": "ParticleSystem", "RateOverTime": -5})", "/components/0/RateOverTime"},
        {R"({"type": "ParticleSystem", "RateOverDistance": "lots"})", "/components/0/RateOverDistance"},
        {R"({"type": "ParticleSystem", "Drag": -1})", "/components/0/Drag"},
        {R"({"type": "ParticleSystem", "VelocityStretch": -0.1})", "/components/0/VelocityStretch"},
        {R"({"type": "ParticleSystem", "EndColor": [1, 2]})", "/components/0/EndColor"},
        {R"({"type": "ParticleSystem", "Additive": "yes"})", "/components/0/Additive"},
        {R"({"type": "ParticleSystem", "Texture": "../../etc/passwd"})", "/components/0/Texture"},
    };
    for (const auto& c : cases) {
        // Every case is well-formed JSON, so it passes the parse check in Build and must be turned
        // down while the component is being read.
        EXPECT_EQ(Build(c.component), nullptr) << c.component;
        EXPECT_NE(_error.find(c.fragment), std::string::npos) << _error;
        EXPECT_NE(_error.find("fx.json"), std::string::npos) << _error;
    }
}

// The folder exists before the engine that reads it.
struct SpriteDir {
    testing_support::TempDir _dir;
};

// SpriteDir is listed first because bases are built in that order: as a member of this class, _dir
// would not exist yet when EngineTest needs its path. Destruction runs the other way, so the
// engine goes before its folder does.
class ParticleLookTest : public SpriteDir, public testing_support::EngineTest {
protected:
    // Static because it runs while the arguments for the EngineTest base are still being worked
    // out, before this object is complete.
    static engine::EngineOptions WithAssets(const std::filesystem::path& root) {
        engine::EngineOptions o;
        o.assetRoot = root;
        return o;
    }
    ParticleLookTest() : EngineTest(WithAssets(_dir.Path())) {}
};

TEST_F(ParticleLookTest, TextureAndAdditiveReachTheDrawnMaterialAndTheDefaultIsASoftDot) {
    // The fixture has already started the engine; the picture only has to be in place before the
    // prefab is instantiated.
    std::filesystem::create_directories(_dir.Path() / "Image/Effect");
    // A 4 x 4 white PNG.
    const unsigned char png[] = {
        0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
        0x00, 0x04, 0x00, 0x00, 0x00, 0x04, 0x08, 0x06, 0x00, 0x00, 0x00, 0xa9, 0xf1, 0x9e, 0x7e, 0x00, 0x00, 0x00,
        0x0f, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0xf8, 0x8f, 0x06, 0x18, 0x48, 0x17, 0x00, 0x00, 0x78, 0x3c,
        0x3f, 0xc1, 0xe1, 0x95, 0x95, 0xef, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the engine opens the file.
    std::ofstream(_dir.Path() / "Image/Effect/star.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png), sizeof png);
    // Texture names leave out the extension. Lost names a picture that does not exist, and the
    // prefab must still come up, since a missing picture is not treated as a bad field.
    auto prefab = engine::Prefab::Parse(R"({"name": "X", "children": [
        {"name": "Star", "components": [{"type": "ParticleSystem", "Texture": "Image/Effect/star", "Additive": true,
            "Color": [1, 0.5, 0, 1]}]},
        {"name": "Dot", "components": [{"type": "ParticleSystem"}]},
        {"name": "Lost", "components": [{"type": "ParticleSystem", "Texture": "Image/Effect/none"}]}]})",
                                        "fx.json");
    ASSERT_TRUE(prefab.Ok()) << prefab.Error();
    auto root = prefab.Value().Instantiate(Scene());
    ASSERT_TRUE(root.Ok()) << root.Error();
    RunFrames(1);
    auto look = [&](const char* name) { return root.Value()->Find(name)->GetComponent<ParticleSystem>()->DrawMaterial(); };
    const auto star = look("Star"), dot = look("Dot"), lost = look("Lost");
    ASSERT_NE(star->texture, nullptr);
    EXPECT_EQ(star->texture->Width(), 4);
    EXPECT_TRUE(star->additive);
    EXPECT_TRUE(star->transparent);
    EXPECT_EQ(star->color, (engine::Color{1, 0.5f, 0, 1}));
    // The default dot: opaque in the middle, clear at the rim, shared by every system.
    ASSERT_NE(dot->texture, nullptr);
    EXPECT_FALSE(dot->additive);
    const auto& t = *dot->texture;
    // Four bytes to a pixel with alpha last, row after row: in a picture 64 wide, pixel (0, 1) has
    // its alpha at 64 x 4 + 3 = 259.
    const auto alpha = [&](int x, int y) { return t.Pixels()[static_cast<std::size_t>((y * t.Width() + x) * 4 + 3)]; };
    EXPECT_GT(alpha(t.Width() / 2, t.Height() / 2), 240);
    EXPECT_EQ(alpha(0, 0), 0);
    // The middle of the left edge, where a dot that is clear only in the corners would still show.
    EXPECT_EQ(alpha(0, t.Height() / 2), 0);
    // Systems that name the same picture share it.
    auto again = engine::Prefab::Parse(R"({"name": "Y", "components": [{"type": "ParticleSystem", "Texture": "Image/Effect/star"}]})", "fx2.json");
    ASSERT_TRUE(again.Ok());
    auto second = again.Value().Instantiate(Scene());
    ASSERT_TRUE(second.Ok()) << second.Error();
    // Compares pointers: the two prefabs must hold the very same texture, not two equal copies.
    EXPECT_EQ(second.Value()->GetComponent<ParticleSystem>()->texture, star->texture);
    // A missing picture is said and drawn as the dot.
    EXPECT_EQ(lost->texture, dot->texture);
    EXPECT_TRUE(engine->GetLog().Contains("texture 'Image/Effect/none' not found", engine::LogLevel::Error));
}

}  // namespace
