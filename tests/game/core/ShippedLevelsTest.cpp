// Every level the game ships builds in the real scene without a warning and carries what its
// content component needs: its id from its name, the ball's start, something to win by, and
// diamond paths with markers.

#include "game/core/LevelDataMono.h"
#include "game/level_objects/LevelGate.h"
#include "game/level_objects/LevelTarget.h"
#include "tests/support/GameScene.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using testing_support::GameSceneTest;

class ShippedLevelsTest : public GameSceneTest {};

TEST_F(ShippedLevelsTest, EveryLevelBuildsCleanAndHasWhatItsContentNeeds) {
    Boot();
    const auto dir = std::filesystem::path(SLINGFALL_SOURCE_DIR) / "assets/Prefabs/Level";
    int levels = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().stem().string();
        if (entry.path().extension() != ".json" || name.find('.') != std::string::npos) continue;  // side files
        SCOPED_TRACE(name);
        const std::size_t linesBefore = engine->GetLog().Lines().size();
        engine::SceneObject* root = engine->Instantiate("Prefabs/Level/" + name);
        ASSERT_NE(root, nullptr) << Lines();
        root->GetTransform().SetPosition({0, 0, 1000.0f * static_cast<float>(++levels)});  // apart from each other
        for (std::size_t i = linesBefore; i < engine->GetLog().Lines().size(); ++i)
            EXPECT_LT(engine->GetLog().Lines()[i].level, engine::LogLevel::Warning) << engine->GetLog().Lines()[i].text;

        auto* content = root->GetComponent<LevelDataMono>();
        ASSERT_NE(content, nullptr);
        // The authoring pass over the name and children must agree with what was authored.
        const LevelData authored = content->data;
        const bool challenge = name.rfind("ChaLv_", 0) == 0;
        ASSERT_TRUE(challenge ? content->DefaultSetValueChallenge() : content->DefaultSetValue());
        EXPECT_EQ(content->data.ID, authored.ID);
        EXPECT_EQ(content->data.DiamondPath.size(), authored.DiamondPath.size());
        EXPECT_NE(root->Find("OriginalPosition"), nullptr);
        const bool gate = !root->GetComponentsInChildren<LevelGate>(true).empty();
        EXPECT_EQ(content->LevelType, gate ? ELevelType::ShootGate : ELevelType::Normal);
        EXPECT_TRUE(gate || !content->LevelTargets.empty()) << "nothing to win by";
        for (const auto& path : content->data.DiamondPath) {
            ASSERT_TRUE(path.Get());
            EXPECT_EQ(path->Name().rfind("D_Path", 0), 0u) << path->Name();
            EXPECT_GT(path->ChildCount(), 0u) << path->Name() << " has no markers";
        }
        engine->GetScene().Destroy(root);
    }
    EXPECT_GT(levels, 0);
}

}  // namespace
