// The effect assets: the committed sprites are what the painter makes, and every pool template,
// the cursor circle and the shadow material load cleanly with what the game relies on.

#include "tools/assets/effects/EffectSprites.h"
#include "tools/assets/effects/EffectsCommand.h"

#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Prefab.h"
#include "game/core/GameTypes.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/GeneratedAsset.h"

#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

// Holds the effect assets to their painter at three stages. The sprites are painted and encoded
// again in memory and compared with the files in the source tree, the writer runs repeatedly into
// a temporary folder to show its counts and its error text, and the prefabs are instantiated in an
// engine whose asset root is that same source tree. The fixture registers the game types first;
// each prefab then runs for a few frames, is inspected and is destroyed before the next one.
const fs::path kAssets = fs::path(SLINGFALL_SOURCE_DIR) / "assets";

TEST(EffectSpritesTest, TheCommittedSpritesAreWhatThePainterMakes) {
    const auto sprites = effects::MakeEffectSprites();
    ASSERT_FALSE(sprites.empty());
    for (const auto& s : sprites) {
        EXPECT_TRUE(testing_support::SameAsCommitted(kAssets / s.path, effects::EncodePng(s.picture))) << "run slingfall-assets effects";
        // Round pictures fade out before their edge: no quad outline shows.
        if (s.path.find("chip") == std::string::npos) {
            const auto& p = s.picture;
            // One index walks all four edges, so the check counts on a square picture. The four
            // alphas are summed: 0.01 on each edge gives 0.04 and passes, 0.02 on each gives 0.08
            // and fails.
            for (int i = 0; i < p.width; ++i)
                ASSERT_LT(p.AlphaAt(i, 0) + p.AlphaAt(i, p.height - 1) + p.AlphaAt(0, i) + p.AlphaAt(p.width - 1, i), 0.05f) << s.path;
        }
    }
}

TEST(EffectSpritesTest, WritingTwiceRewritesNothingAndAFailedWriteIsNamed) {
    testing_support::TempDir dir;
    effects::WriteCounts first, second;
    std::string error;
    ASSERT_TRUE(effects::WriteEffectSprites(dir.Path(), first, error)) << error;
    ASSERT_TRUE(effects::WriteEffectSprites(dir.Path(), second, error)) << error;
    EXPECT_EQ(first.written, static_cast<int>(effects::MakeEffectSprites().size()));
    EXPECT_EQ(second.written, 0);
    EXPECT_EQ(second.unchanged, first.written);
    // A file where the folder should be.
    std::ofstream(dir.Path() / "blocked") << "x";
    // The temporary stream above closes at the end of its statement, so a plain file already
    // stands where this call needs a folder.
    effects::WriteCounts c;
    EXPECT_FALSE(effects::WriteEffectSprites(dir.Path() / "blocked", c, error));
    EXPECT_NE(error.find("blocked"), std::string::npos) << error;
}

class EffectTemplatesTest : public testing_support::EngineTest {
protected:
    static engine::EngineOptions WithAssets() {
        engine::EngineOptions o;
        o.assetRoot = kAssets;
        return o;
    }
    // The base class has built the engine by the time this body runs, so the game's component
    // types are known before a test instantiates a prefab that names them.
    EffectTemplatesTest() : EngineTest(WithAssets()) { RegisterGameTypes(*engine); }
};

TEST_F(EffectTemplatesTest, EveryTemplateLoadsWithoutAnErrorAndKeepsWhatTheGameUses) {
    struct Case {
        const char* path;
        const char* needs;  // a component type the game finds on the root or below, or ""
        bool burst;         // a pooled effect: plays on going live and dies out in its pool time
        float seconds;
    };
    const Case cases[] = {
        {"Prefabs/Effect/TargetEffect", "PooledEffect", true, 2},   {"Prefabs/Effect/BombEffect", "PooledEffect", true, 2},
        {"Prefabs/Effect/HitWallEffect", "PooledEffect", true, 2},  {"Prefabs/Effect/DiamondEffect", "PooledEffect", true, 2.5f},
        {"Prefabs/Effect/KeyEff", "PooledEffect", true, 1.2f},      {"Prefabs/Effect/DiamondObj", "LevelDiamond", false, 0},
        {"Prefabs/Effect/KeyObj", "LevelKey", false, 0},            {"Prefabs/Effect/LvBoxObj", "LevelBox", false, 0},
        {"CursorCircle", "", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Old lines are dropped before each prefab, so the text printed on a failure cannot come
        // from an earlier one.
        engine->GetLog().ClearLines();
        engine::SceneObject* root = engine->Instantiate(c.path);
        ASSERT_NE(root, nullptr);
        RunFrames(2);
        EXPECT_EQ(engine->GetLog().Count(engine::LogLevel::Error), 0u) << engine->GetLog().Lines().back().text;
        if (*c.needs) {
            bool found = false;
            for (engine::Component* comp : root->GetComponentsInChildren<engine::Component>(true)) found = found || comp->TypeName() == c.needs;
            EXPECT_TRUE(found) << c.needs;
        }
        const auto systems = root->GetComponentsInChildren<engine::ParticleSystem>(true);
        if (c.burst) {
            // Particles are summed over the systems, so one that starts late is fine as long as
            // another has emitted. Without this check an effect that never plays would pass the
            // one below, where each system must be finished after its time, 1.2 seconds for
            // KeyEff.
            std::size_t live = 0;
            for (auto* ps : systems) live += ps->ParticleCount();
            EXPECT_GT(live, 0u);
            RunSeconds(c.seconds);
            for (auto* ps : systems) EXPECT_FALSE(ps->IsAlive()) << "still alive when its pool takes it back";
        }
        Scene().Destroy(root);
        RunFrames(1);
    }
    // The shadow caster material.
    auto m = engine::Material::Load(engine->GetResources(), engine->GetLog(), "Materials/testshadow");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->shader, engine::ShaderKind::ShadowCaster);
}

}  // namespace
