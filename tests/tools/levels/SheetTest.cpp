// The contact sheet: levels laid out in rows (normal by big and sub level, then challenges),
// drawn offscreen from the play view with their names and the HUD's areas shaded, a level that
// does not load drawn as such and named, one the view does not show in full framed and named.
//
// Drawing runs in a child process: Mesa's driver leaves a few hundred bytes behind at exit,
// which the leak checker of sanitizer builds would pin on the whole test binary.

#include "tools/levels/sheet/SheetCommand.h"

#include "engine/log/Log.h"
#include "engine/render/Texture.h"
#include "engine/resources/Resources.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/InChild.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>

#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

void Touch(const fs::path& file, const std::string& text = "{\"name\": \"L\"}") {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

TEST(SheetTest, LevelsAreLaidOutByBigAndSubLevelThenChallenges) {
    testing_support::TempDir dir;
    for (const char* f : {"Level_0_1", "Level_0_2", "Level_0_5", "Level_2_3", "Level_10_1", "ChaLv_2", "ChaLv_10", "ChaLv_1",
                          "ChaLv_3", "ChaLv_4", "ChaLv_5", "Odd"})
        Touch(dir.Path() / (std::string(f) + ".json"));
    Touch(dir.Path() / "Level_0_1.solution.json");  // not a level
    Touch(dir.Path() / "Level_0_1.json.bak");
    const auto slots = sheet::LayOutLevels(dir.Path());
    std::vector<std::string> got;
    for (const auto& s : slots) got.push_back(s.name + "@" + std::to_string(s.row) + "," + std::to_string(s.column));
    EXPECT_EQ(got, (std::vector<std::string>{"Level_0_1@0,0", "Level_0_2@0,1", "Level_0_5@0,4", "Level_2_3@1,2", "Level_10_1@2,0",
                                             "ChaLv_1@3,0", "ChaLv_2@3,1", "ChaLv_3@3,2", "ChaLv_4@3,3", "ChaLv_5@3,4",
                                             "ChaLv_10@4,0", "Odd@5,0"}));
}

// The names' font is copied into assets/ when CMake runs: an asset tree it never ran on (a fresh
// clone, a copy of the levels) has none, and the sheet takes the system's, or says there is none.
TEST(SheetTest, FindsTheLabelFontInTheAssetsElseTheSystemsElseSaysWhy) {
    testing_support::TempDir dir;
    Touch(dir.Path() / "with/Fonts/wqy-microhei.ttc", "font");
    Touch(dir.Path() / "system.ttc", "font");
    fs::create_directories(dir.Path() / "without");
    struct Case {
        const char* root;
        fs::path system;
        fs::path found;  // empty: none
    };
    const Case cases[] = {
        {"with", dir.Path() / "system.ttc", dir.Path() / "with/Fonts/wqy-microhei.ttc"},
        {"without", dir.Path() / "system.ttc", dir.Path() / "system.ttc"},
        {"without", dir.Path() / "absent.ttc", {}},
    };
    for (const Case& c : cases) {
        engine::Log log;
        engine::Resources resources(log);
        resources.SetRoot(dir.Path() / c.root);
        const auto font = sheet::FindLabelFont(resources, c.system);
        if (c.found.empty()) {
            ASSERT_FALSE(font) << c.root;
            EXPECT_NE(font.Error().find("fonts-wqy-microhei"), std::string::npos) << font.Error();
            EXPECT_NE(font.Error().find((dir.Path() / "without/Fonts/wqy-microhei.ttc").string()), std::string::npos) << font.Error();
        } else {
            ASSERT_TRUE(font) << c.root << ": " << font.Error();
            EXPECT_EQ(font.Value(), c.found);
        }
    }
}

TEST(SheetTest, DrawsEachLevelWithItsNameAndMarksOneThatFailsToLoad) {
    testing_support::TempDir dir;
    const fs::path levels = dir.Path() / "overlay/Prefabs/Level";
    const fs::path real = fs::path(SLINGFALL_SOURCE_DIR) / "assets/Prefabs/Level/Level_0_1.json";
    fs::create_directories(levels);
    fs::copy_file(real, levels / "Level_0_1.json");
    fs::copy_file(real, levels / "ChaLv_1.json");
    Touch(levels / "Level_0_2.json", R"({"name": "Broken", "components": [{"type": "NoSuchComponent"}]})");
    {  // the target moved far past the end of the field: under the HUD's top rows
        std::ifstream in(real);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto json = nlohmann::json::parse(text);
        for (auto& child : json["children"])
            if (child["name"] == "Target_0") child["position"] = {0, 0.5, 40};
        Touch(levels / "Level_0_4.json", json.dump());
    }
    sheet::SheetOptions o;
    o.assets = fs::path(SLINGFALL_SOURCE_DIR) / "assets";
    o.overlay = dir.Path() / "overlay";
    o.out = dir.Path() / "sheet.png";
    o.tileWidth = 90;
    const std::string out = testing_support::InChild([&]() -> std::string {
        const sheet::SheetOutcome r = sheet::MakeSheet(o);
        if (r.noContext) return "skip: " + r.error;
        std::string fail;
        if (!r.error.empty()) fail += "error: " + r.error + "; ";
        if (r.levels != 3) fail += "drew " + std::to_string(r.levels) + " levels; ";
        if (r.framing.size() != 1 || r.framing[0] != "Level_0_4: Target_0 under the top rows")
            fail += "framing: " + (r.framing.empty() ? std::string("none") : r.framing[0]) + "; ";
        if (r.failed.size() != 1 || r.failed[0].find("Level_0_2: failed to load") != 0 || r.failed[0].find("NoSuchComponent") == std::string::npos)
            fail += "failed list: " + (r.failed.empty() ? std::string("none") : r.failed[0]);
        return fail;
    });
    if (out.rfind("skip: ", 0) == 0) GTEST_SKIP() << out;
    ASSERT_EQ(out, "");
    auto png = engine::Texture::Load(o.out);
    ASSERT_TRUE(png.Ok()) << png.Error();
    const auto& t = *png.Value();
    // Five tiles of 90 x 160 a row with their labels, two rows (the normal level row, the challenge row).
    constexpr int kGap = 6, kCellW = 90 + kGap, kCellH = 160 + 22 + kGap;
    EXPECT_EQ(t.Width(), 5 * kCellW + kGap);
    EXPECT_EQ(t.Height(), 2 * kCellH + kGap);
    auto at = [&](int x, int y) {
        const auto* p = &t.Pixels()[(static_cast<std::size_t>(y) * static_cast<std::size_t>(t.Width()) + static_cast<std::size_t>(x)) * 4];
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    const auto level = at(kGap + 45, kGap + 20), broken = at(kGap + kCellW + 45, kGap + 20);
    const auto challenge = at(kGap + 45, kGap + kCellH + 20), empty = at(kGap + 2 * kCellW + 45, kGap + 20);
    EXPECT_GT(level[2], 150) << "the sky of the drawn level";
    EXPECT_EQ(challenge, level) << "the same level drawn as a challenge";
    EXPECT_EQ(broken, (std::array<int, 3>{150, 30, 36})) << "the failed tile";
    EXPECT_EQ(empty, (std::array<int, 3>{34, 38, 46})) << "no level there";
    EXPECT_LT(at(kGap + 45, kGap + 20)[2], at(kGap + 45, kGap + 45)[2]) << "the HUD's top rows are shaded";
    EXPECT_EQ(at(kGap + 3 * kCellW, kGap + 50), (std::array<int, 3>{150, 30, 36})) << "the tile not framed in full";
    // The name is written under the tile.
    int ink = 0;
    for (int y = kGap + 160; y < kGap + 160 + 22; ++y)
        for (int x = kGap; x < kGap + 90; ++x) ink += at(x, y)[0] > 150 ? 1 : 0;
    EXPECT_GT(ink, 20);
}

}  // namespace
