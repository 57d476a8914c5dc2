// The trail's colour keys, picture and blending, as drawn and as read from a prefab.

#include "engine/Engine.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/Prefab.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

namespace {

// Moves a trail through real engine frames and inspects the draw items it hands back: vertex
// colours, texture coordinates and material. Drag sets the position before each frame, so the
// trail sees one new place per step, and only then collects the draws for a fixed view. Build
// takes the other route, from JSON to a scene object, and turns a parse failure into the same
// Result type as a failed instantiation, so a test can read either error the same way.
class TrailRendererTest : public testing_support::EngineTest {
protected:
    // A trail dragged along x for `frames` frames, one unit a frame, then drawn.
    std::vector<engine::DrawItem> Drag(engine::TrailRenderer* trail, int frames) {
        for (int i = 0; i < frames; ++i) {
            trail->GetTransform().SetPosition({static_cast<float>(i), 0, 0});
            RunFrames(1);
        }
        engine::RenderView view;
        view.position = {0, 10, 0};
        std::vector<engine::DrawItem> out;
        trail->CollectDraws(view, out);
        return out;
    }
    engine::Result<engine::SceneObject*> Build(const std::string& json) {
        auto prefab = engine::Prefab::Parse(json, "TrailFixture");
        if (!prefab) return engine::Result<engine::SceneObject*>::Fail(prefab.Error());
        return prefab.Value().Instantiate(Scene());
    }
};

TEST_F(TrailRendererTest, ColorKeysColourTheRibbonFromHeadToTail) {
    auto* trail = Scene().CreateObject("ball")->AddComponent<engine::TrailRenderer>();
    // All five points must still be there when the trail is drawn, or the fractions checked below
    // would shift.
    trail->time = 10;
    trail->colorKeys = {{0, {1, 0, 0, 1}}, {0.5f, {0, 1, 0, 1}}, {1, {0, 0, 1, 0}}};
    auto out = Drag(trail, 5);  // points at 4 (head), 3, 2, 1, 0: fractions 0, .25, .5, .75, 1
    ASSERT_EQ(out.size(), 1u);
    const auto& colors = out[0].mesh->Colors();
    // Two vertices for each of the five points, so point n starts at index 2n and the even indices
    // below step along the trail.
    ASSERT_EQ(colors.size(), 10u);
    auto near = [](engine::Color a, engine::Color b) {
        return std::abs(a.r - b.r) < 1e-4f && std::abs(a.g - b.g) < 1e-4f && std::abs(a.b - b.b) < 1e-4f && std::abs(a.a - b.a) < 1e-4f;
    };
    EXPECT_TRUE(near(colors[0], {1, 0, 0, 1}));
    // Fraction 0.25 lies halfway between the keys at 0 and 0.5, so red and green mix to 0.5 each
    // and alpha stays 1.
    EXPECT_TRUE(near(colors[2], {0.5f, 0.5f, 0, 1}));
    EXPECT_TRUE(near(colors[4], {0, 1, 0, 1}));
    EXPECT_TRUE(near(colors[8], {0, 0, 1, 0}));
    // Outside the keys the end keys hold.
    EXPECT_TRUE(near(trail->ColorAt(-1), {1, 0, 0, 1}));
    EXPECT_TRUE(near(trail->ColorAt(2), {0, 0, 1, 0}));
}

TEST_F(TrailRendererTest, TextureAndAdditiveDrawWithACopyLeavingTheSharedMaterialAlone) {
    auto shared = std::make_shared<engine::Material>(engine::ShaderKind::Unlit);
    shared->transparent = true;
    auto* a = Scene().CreateObject("a")->AddComponent<engine::TrailRenderer>();
    auto* b = Scene().CreateObject("b")->AddComponent<engine::TrailRenderer>();
    // One material object serves both trails; b sets nothing of its own and is the control.
    a->material = b->material = shared;
    a->texture = engine::Texture::Solid({1, 1, 1, 1});
    a->additive = true;
    auto da = Drag(a, 3);
    auto db = Drag(b, 3);
    ASSERT_EQ(da.size(), 1u);
    ASSERT_EQ(db.size(), 1u);
    EXPECT_EQ(da[0].material->texture, a->texture);
    EXPECT_TRUE(da[0].material->additive);
    EXPECT_TRUE(da[0].material->transparent);
    // Compares pointers: a trail with no overrides has to draw with the shared object itself, not
    // with an equal copy.
    EXPECT_EQ(db[0].material, shared);
    EXPECT_EQ(shared->texture, nullptr);
    EXPECT_FALSE(shared->additive);
    // Tiled: u runs in world units along the trail, else 0..1 over it.
    a->tile = true;
    const auto tiled = Drag(a, 3);
    // Stretched coordinates end at 1, so a last u above 1.5 can only come from distance; the drag
    // from x = 0 to 2 covers two units.
    EXPECT_GT(tiled[0].mesh->UVs().back().x, 1.5f);
}

TEST_F(TrailRendererTest, PrefabFieldsAreReadAndBadKeysAreNamed) {
    auto ok = Build(R"({"name": "t", "components": [{"type": "TrailRenderer", "Additive": true, "Tile": true,
        "ColorKeys": [{"t": 0, "color": [1, 1, 0, 1]}, {"t": 1, "color": [1, 0, 0, 0]}]}]})");
    ASSERT_TRUE(ok) << ok.Error();
    auto* trail = ok.Value()->GetComponent<engine::TrailRenderer>();
    ASSERT_EQ(trail->colorKeys.size(), 2u);
    EXPECT_TRUE(trail->additive);
    EXPECT_TRUE(trail->tile);

    struct Case {
        const char* keys;
        const char* where;
    };
    // In the fourth case both t values are in range, but 0.2 follows 0.6, so the error belongs to
    // the second key.
    const Case cases[] = {
        {R"("ColorKeys": 3)", "/components/0/ColorKeys"},
        {R"("ColorKeys": [{"t": 0.5}])", "/components/0/ColorKeys/0"},
        {R"("ColorKeys": [{"t": 1.5, "color": [1, 1, 1, 1]}])", "/components/0/ColorKeys/0/t"},
        {R"("ColorKeys": [{"t": 0.6, "color": [1, 1, 1]}, {"t": 0.2, "color": [1, 1, 1]}])", "/components/0/ColorKeys/1/t"},
        {R"("ColorKeys": [{"t": 0, "color": "red"}])", "/components/0/ColorKeys/0/color"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        auto bad = Build(std::string(R"({"name": "t", "components": [{"type": "TrailRenderer", )") + c.keys + "}]}");
        ASSERT_FALSE(bad);
        // The closing colon pins the exact depth: an error at ColorKeys/0/t does not pass for one
        // at ColorKeys/0.
        EXPECT_NE(bad.Error().find(std::string("TrailFixture: ") + c.where + ":"), std::string::npos) << bad.Error();
    }
}

}  // namespace
