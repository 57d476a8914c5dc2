// Every level the shipped tables make the game serve (the five sub levels of each big level of
// Config/BigLvIDData and the challenges of Config/GameParams) builds in the real scene without a
// warning and carries what its content component needs: its id from its name, the ball's start,
// something to win by, diamond paths with markers and a key position; a diamond level is rich in
// diamonds; and its stored solution wins with the balls the table gives.

#include "engine/core/Json.h"
#include "game/config/ConfigManger.h"
#include "game/core/LevelDataMono.h"
#include "game/level_objects/LevelGate.h"
#include "game/level_objects/LevelTarget.h"
#include "tests/support/GameScene.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testing_support::GameSceneTest;

const fs::path kLevels = fs::path(SLINGFALL_SOURCE_DIR) / "assets/Prefabs/Level";

// A served level: its resource name, the id its content must carry and the balls it is given.
struct Served {
    std::string name;
    LevelID id;
    int balls = 0;
    bool diamond = false;
};

class ShippedLevelsTest : public GameSceneTest {
protected:
    // The levels in the order a player meets them: big levels by table key, then the challenges.
    std::vector<Served> ServedLevels() {
        std::vector<Served> served;
        const auto& table = ConfigManger::Instance().BigLvIDData();
        const GameParams* params = ConfigManger::Instance().GameParam();
        for (std::uint32_t key = 0; key < table.Count(); ++key) {
            const BigLvIDData* row = table.Find(key);
            if (!row) {
                ADD_FAILURE() << "Config/BigLvIDData has no record " << key;
                continue;
            }
            for (int sub = 1; sub <= 5; ++sub) {
                // The progress level key-sub: a diamond level when key is even and sub is 5.
                const bool diamond = key % 2 == 0 && sub == 5;
                const int balls = row->BallCount.empty() ? 0
                                  : static_cast<std::size_t>(sub - 1) < row->BallCount.size()
                                      ? row->BallCount[static_cast<std::size_t>(sub - 1)]
                                      : row->BallCount.back();
                served.push_back({fmt::format("Level_{}_{}", row->BigLvID, sub), {row->BigLvID, sub}, diamond ? 1 : balls, diamond});
            }
        }
        for (int n = params->ChaMinLevel; n < params->ChaMinLevel + params->ChaLevelCount; ++n)
            served.push_back({fmt::format("ChaLv_{}", n), {n, 1}, params->ChaPlayerDefaultLife, false});
        return served;
    }
};

TEST_F(ShippedLevelsTest, EveryServedLevelBuildsCleanAndHasWhatItsContentNeeds) {
    Boot();
    const std::vector<Served> served = ServedLevels();
    ASSERT_EQ(served.size(), 110u) << "20 big levels of five and 10 challenges";
    std::set<std::string> names;
    int placed = 0;
    for (const Served& level : served) {
        SCOPED_TRACE(level.name);
        EXPECT_TRUE(names.insert(level.name).second) << "served twice";
        EXPECT_GE(level.balls, 1);
        const std::size_t linesBefore = engine->GetLog().Lines().size();
        engine::SceneObject* root = engine->Instantiate("Prefabs/Level/" + level.name);
        ASSERT_NE(root, nullptr) << Lines();
        root->GetTransform().SetPosition({0, 0, 1000.0f * static_cast<float>(++placed)});  // apart from each other
        for (std::size_t i = linesBefore; i < engine->GetLog().Lines().size(); ++i)
            EXPECT_LT(engine->GetLog().Lines()[i].level, engine::LogLevel::Warning) << engine->GetLog().Lines()[i].text;

        auto* content = root->GetComponent<LevelDataMono>();
        ASSERT_NE(content, nullptr);
        EXPECT_EQ(content->data.ID, level.id);
        // The authoring pass over the name and children must agree with what was authored.
        const LevelData authored = content->data;
        const bool challenge = level.name.rfind("ChaLv_", 0) == 0;
        ASSERT_TRUE(challenge ? content->DefaultSetValueChallenge() : content->DefaultSetValue());
        EXPECT_EQ(content->data.ID, authored.ID);
        EXPECT_EQ(content->data.DiamondPath.size(), authored.DiamondPath.size());
        EXPECT_NE(root->Find("OriginalPosition"), nullptr);
        EXPECT_TRUE(authored.KeyPos.Get()) << "no KeyPos";
        const bool gate = !root->GetComponentsInChildren<LevelGate>(true).empty();
        EXPECT_EQ(content->LevelType, gate ? ELevelType::ShootGate : ELevelType::Normal);
        EXPECT_TRUE(gate || !content->LevelTargets.empty()) << "nothing to win by";
        EXPECT_FALSE(gate && level.diamond) << "a diamond level is won by resting, not by a gate";

        ASSERT_FALSE(content->data.DiamondPath.empty()) << "no diamond path";
        std::size_t fewest = 1000;
        for (const auto& path : content->data.DiamondPath) {
            ASSERT_TRUE(path.Get());
            EXPECT_EQ(path->Name().rfind("D_Path", 0), 0u) << path->Name();
            fewest = std::min(fewest, path->ChildCount());
        }
        EXPECT_GT(fewest, 0u) << "a path without markers";
        if (level.diamond) {
            EXPECT_GE(content->data.DiamondPath.size(), 3u) << "a diamond level offers several paths";
            EXPECT_GE(fewest, 8u) << "every path of a diamond level is long";
        }
        engine->GetScene().Destroy(root);

        // Certified with the balls the table gives: the stored solution is a win within them.
        std::ifstream in(kLevels / (level.name + ".solution.json"));
        ASSERT_TRUE(in) << "no solution: run slingfall-levels certify";
        auto solution = engine::ParseJson(std::string(std::istreambuf_iterator<char>(in), {}), level.name + ".solution.json");
        ASSERT_TRUE(solution) << solution.Error();
        EXPECT_EQ(solution.Value().value("result", ""), "win");
        EXPECT_EQ(solution.Value().value("balls", 0), level.balls) << "certified with other balls than the table gives";
        EXPECT_LE(solution.Value().value("ballsUsed", 99), level.balls);
    }

    // And nothing ships that the game never serves.
    for (const auto& entry : fs::directory_iterator(kLevels)) {
        const std::string stem = entry.path().stem().string();
        if (entry.path().extension() == ".json" && stem.find('.') == std::string::npos) {
            EXPECT_TRUE(names.count(stem)) << stem << " is shipped but never served";
        }
    }
}

}  // namespace
