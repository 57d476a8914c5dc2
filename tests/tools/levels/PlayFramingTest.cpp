// The play view shows every shipped level in full where the HUD leaves the field free, on a
// 9:16 phone and on taller ones: every target, prop and wall and the ball at its start lie
// below the HUD's top rows, above its bottom row and inside the screen's sides. The view the
// game had before is the fixture that shows what the check catches.

#include "tools/levels/sheet/PlayFraming.h"

#include "engine/render/Camera.h"
#include "game/ball/FightCamera.h"
#include "game/core/GameTypes.h"
#include "tests/support/EngineFixture.h"
#include "tools/levels/solver/Solution.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

const fs::path kAssets = fs::path(SLINGFALL_SOURCE_DIR) / "assets";

// The game camera and one level at a time at the origin, on a screen of the given size.
class PlayView {
public:
    PlayView(int width, int height) : _width(width), _height(height) {
        engine::EngineOptions o;
        o.assetRoot = kAssets;
        o.screenWidth = width;
        o.screenHeight = height;
        _engine = std::make_unique<engine::Engine>(o);
        _engine->GetLog().SetSink({});
        RegisterGameTypes(*_engine);
        engine::SceneObject* camera = _engine->Instantiate("Prefabs/GameCamera");
        EXPECT_NE(camera, nullptr);
        _engine->RunFrame(1.0 / 60);  // the field of view fitted to the screen
        _fight = camera ? camera->GetComponent<FightCamera>() : nullptr;
        EXPECT_NE(_fight, nullptr);
        if (_fight) MoveTo(_fight->NearPosition);
    }
    void MoveTo(const engine::Vector3& p) { _fight->GetTransform().SetPosition(p); }

    // What the level misses of its framing, one line each; "" when it is framed in full.
    std::string Problems(const std::string& level) {
        engine::SceneObject* root = _engine->Instantiate("Prefabs/Level/" + level);
        if (!root) return level + " does not load";
        std::string out;
        for (const auto& p : sheet::CheckFraming(*_fight->GetCamera(), *root, _width, _height))
            out += level + ": " + p.object + " " + p.where + "\n";
        _engine->GetScene().DestroyImmediate(root);
        return out;
    }

private:
    int _width, _height;
    std::unique_ptr<engine::Engine> _engine;
    FightCamera* _fight = nullptr;
};

TEST(PlayFramingTest, EveryShippedLevelIsShownInFullBelowTheHud) {
    const auto levels = solver::ListLevels(kAssets / "Prefabs" / "Level");
    ASSERT_GT(levels.size(), 100u);
    for (const auto& [w, h] : {std::pair{1080, 1920}, {1080, 2340}, {1080, 2400}, {720, 1280}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        PlayView view(w, h);
        std::string problems;
        for (const auto& level : levels) problems += view.Problems(level);
        EXPECT_EQ(problems, "");
    }
}

TEST(PlayFramingTest, TheOldCloseViewHidFarTargetsAndTheWallsBesideTheBall) {
    PlayView view(1080, 1920);
    view.MoveTo({0, 15, -18});
    const std::string problems = view.Problems("Level_14_5");
    EXPECT_NE(problems.find("under the top rows"), std::string::npos) << problems;
    EXPECT_NE(problems.find("Wall_L off the left side"), std::string::npos) << problems;
    EXPECT_NE(problems.find("Wall_R off the right side"), std::string::npos) << problems;
}

}  // namespace
