// The screens' sprites: the committed PNGs are what the painter makes, every "UI/..." sprite a
// layout or prefab names has one and every painted one is named, each is transparent at its edge
// and no two look alike, the sprites the HUD swaps in one place fit each other, and the command
// answers bad arguments with a usage or a named failure.

#include "tools/assets/ui/UiCommand.h"
#include "tools/assets/ui/UiSprites.h"

#include "tests/support/EngineFixture.h"
#include "tests/support/GeneratedAsset.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>

namespace {

namespace fs = std::filesystem;

// Built from the source path fixed at compile time, so the tests do not depend on the folder they
// are run from.
const fs::path kAssets = fs::path(SLINGFALL_SOURCE_DIR) / "assets";

// Painted on the first call and kept until the process ends, so the tests share one set and
// references into it stay valid. The order is fixed too, which lets the thumbnail test find a name
// by index.
const std::vector<ui_sprites::UiSprite>& Sprites() {
    static const auto sprites = ui_sprites::MakeUiSprites();
    return sprites;
}

// An unreadable file gives an empty string, which the JSON parse below then discards like any
// broken file.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Walks the whole tree depth first and adds to `out`, so nesting does not matter and a name used
// twice is kept once. A sprite is recognised by its key and its prefix alone, whatever component
// holds it.
void CollectSprites(const nlohmann::json& j, std::set<std::string>& out) {
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            // The type is tested before get<std::string>(), which throws on a number, null or
            // object.
            if (it.key() == "Sprite" && it.value().is_string() && it.value().get<std::string>().starts_with("UI/"))
                out.insert(it.value().get<std::string>());
            // Descends into every value, matched or not; a string or number is neither object nor
            // array, so the recursion ends there.
            CollectSprites(it.value(), out);
        }
    } else if (j.is_array()) {
        for (const auto& v : j) CollectSprites(v, out);
    }
}

// Every "UI/<Name>" sprite the JSON files under `assetsRoot` name, with the first file naming it.
std::map<std::string, fs::path> ReferencedSprites(const fs::path& assetsRoot) {
    std::map<std::string, fs::path> out;
    for (const auto& e : fs::recursive_directory_iterator(assetsRoot)) {
        if (!e.is_regular_file() || e.path().extension() != ".json") continue;
        // The false turns exceptions off: bad JSON comes back as a discarded value instead of
        // ending the test.
        const auto j = nlohmann::json::parse(ReadAll(e.path()), nullptr, false);
        if (j.is_discarded()) continue;  // the layout and prefab tests answer for broken files
        std::set<std::string> names;
        CollectSprites(j, names);
        // emplace leaves an existing entry alone, so the first file met keeps the name. Directory
        // order is unspecified, so which file that is may differ between machines.
        for (const auto& n : names) out.emplace(n, e.path());
    }
    return out;
}

// "UI/<Name> (named in FILE)" for each referenced sprite with no PNG under `assetsRoot`.
std::vector<std::string> MissingSprites(const fs::path& assetsRoot) {
    std::vector<std::string> missing;
    // The name already holds its folder: "UI/Icon_Key" becomes UI/Icon_Key.png under the root.
    for (const auto& [name, file] : ReferencedSprites(assetsRoot))
        if (!fs::is_regular_file(assetsRoot / (name + ".png"))) missing.push_back(name + " (named in " + file.string() + ")");
    return missing;
}

TEST(UiSpritesTest, GeneratingAgainGivesTheCommittedFiles) {
    // With no sprites the loop below would pass without checking a thing.
    ASSERT_FALSE(Sprites().empty());
    std::set<std::string> made, committed;
    for (const auto& s : Sprites()) {
        made.insert(s.name + ".png");
        EXPECT_TRUE(testing_support::SameAsCommitted(kAssets / "UI" / (s.name + ".png"), ui_sprites::SpritePng(s)))
            << "run slingfall-assets ui";
    }
    // Looks at the folder itself, not its subfolders, and skips the layouts' .json files that live
    // beside the pictures.
    for (const auto& e : fs::directory_iterator(kAssets / "UI"))
        if (e.path().extension() == ".png") committed.insert(e.path().filename().string());
    // The loop above starts from what is painted, so it cannot see a leftover PNG that no sprite
    // makes any more; comparing the sets does.
    EXPECT_EQ(made, committed) << "a committed UI picture the generator does not make, or the reverse";
}

TEST(UiSpritesTest, EverySpriteAScreenOrPrefabNamesIsCommitted) {
    const auto referenced = ReferencedSprites(kAssets);
    const auto missing = MissingSprites(kAssets);
    EXPECT_TRUE(missing.empty()) << "no PNG for " << testing::PrintToString(missing);

    // Names set from the game's code: a "UI/<Name>" literal is a layout or a sprite.
    std::set<std::string> named;
    for (const auto& [name, file] : referenced) named.insert(name);
    const std::regex literal("\"UI/([A-Za-z0-9_]+)\"");
    for (const auto& e : fs::recursive_directory_iterator(fs::path(SLINGFALL_SOURCE_DIR) / "game")) {
        if (!e.is_regular_file()) continue;
        const std::string text = ReadAll(e.path());
        for (std::sregex_iterator m(text.begin(), text.end(), literal), end; m != end; ++m) {
            const std::string name = (*m)[1];
            named.insert("UI/" + name);
            EXPECT_TRUE(fs::exists(kAssets / "UI" / (name + ".png")) || fs::exists(kAssets / "UI" / (name + ".json")))
                << e.path().string() << " names UI/" << name;
        }
    }
    // And the other way round: nothing is painted that no screen shows.
    std::vector<std::string> unused;
    for (const auto& s : Sprites())
        if (!named.contains("UI/" + s.name)) unused.push_back(s.name);
    EXPECT_TRUE(unused.empty()) << "painted, but no layout, prefab or game code names UI/" << testing::PrintToString(unused);

    // The check itself: a new screen naming a sprite nobody painted, deep in its tree, is found.
    testing_support::TempDir dir;
    fs::create_directories(dir.Path() / "UI");
    fs::create_directories(dir.Path() / "Prefabs");
    std::ofstream(dir.Path() / "UI/NewUI.json")
        << R"({"name": "NewUI", "children": [{"name": "A", "components": [{"type": "Image", "Sprite": "UI/Icon_Nope"}]}]})";
    std::ofstream(dir.Path() / "Prefabs/Thing.json") << R"({"name": "Thing", "components": [{"type": "Image", "Sprite": "UI/Icon_Star"}]})";
    std::ofstream(dir.Path() / "UI/Icon_Star.png") << "png";
    const auto found = MissingSprites(dir.Path());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NE(found[0].find("UI/Icon_Nope"), std::string::npos);
    EXPECT_NE(found[0].find("NewUI.json"), std::string::npos);
}

TEST(UiSpritesTest, SpritesAreTransparentAtTheirBordersAndNoTwoAlike) {
    constexpr int kThumb = 24;
    std::vector<std::vector<float>> thumbs;
    for (const auto& s : Sprites()) {
        SCOPED_TRACE(s.name);
        const auto& c = s.canvas;
        // A failed size ASSERT ends the whole test, not just this sprite, so the pair comparison
        // never runs on an incomplete list.
        ASSERT_GE(c.Width(), 64);
        ASSERT_GE(c.Height(), 64);
        float border = 0;
        // Collects the highest alpha on the outermost rows, then columns; a single visible pixel
        // anywhere on the rim is enough to fail.
        for (int x = 0; x < c.Width(); ++x) border = std::max({border, c.At(x, 0).a, c.At(x, c.Height() - 1).a});
        for (int y = 0; y < c.Height(); ++y) border = std::max({border, c.At(0, y).a, c.At(c.Width() - 1, y).a});
        EXPECT_LT(border, 0.02f) << "the picture touches its edge";
        // Something solid inside, not a faint smear.
        int solid = 0;
        for (int y = 0; y < c.Height(); ++y)
            for (int x = 0; x < c.Width(); ++x) solid += c.At(x, y).a > 0.95f ? 1 : 0;
        // More than a twentieth of the picture must be nearly opaque: for 64 by 64 that is 4096 /
        // 20 = 204, so at least 205 pixels.
        EXPECT_GT(solid, c.Width() * c.Height() / 20);
        // A small thumbnail of colour times coverage, to compare the sprites with each other.
        std::vector<float> t;
        for (int ty = 0; ty < kThumb; ++ty)
            for (int tx = 0; tx < kThumb; ++tx) {
                // Takes the one pixel at the middle of each cell, with no averaging. At width 64,
                // column 0 reads x = 64 / 48 = 1 and column 23 reads x = 47 * 64 / 48 = 62, so it
                // stays inside the canvas. Sprites of different sizes give thumbnails of equal
                // length.
                const auto px = c.At((tx * 2 + 1) * c.Width() / (kThumb * 2), (ty * 2 + 1) * c.Height() / (kThumb * 2));
                // Multiplying by alpha makes the colour stored in a fully transparent pixel count
                // as zero, so two sprites cannot differ by something nobody sees.
                t.insert(t.end(), {px.r * px.a, px.g * px.a, px.b * px.a, px.a});
            }
        // One thumbnail is added per sprite in order, so index i here is Sprites()[i] in the
        // messages below.
        thumbs.push_back(std::move(t));
    }
    for (std::size_t i = 0; i < thumbs.size(); ++i)
        for (std::size_t j = i + 1; j < thumbs.size(); ++j) {
            float diff = 0;
            for (std::size_t k = 0; k < thumbs[i].size(); ++k) diff += std::abs(thumbs[i][k] - thumbs[j][k]);
            // The mean difference over 24 * 24 * 4 = 2304 values. Two black shapes differ only in
            // alpha, one value in four, so they must differ fully over more than 16% of the cells
            // to pass 0.04.
            EXPECT_GT(diff / static_cast<float>(thumbs[i].size()), 0.04f) << Sprites()[i].name << " and " << Sprites()[j].name << " look alike";
        }
}

const ui_sprites::UiSprite* Find(const std::string& name) {
    for (const auto& s : Sprites())
        if (s.name == name) return &s;
    return nullptr;
}

float Luma(const skins::Color& c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

float Difference(const skins::Color& a, const skins::Color& b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
}

// The HUD swaps these in one Image and sizes it from the sprite: each group must share a size,
// or the picture jumps when it changes.
TEST(UiSpritesTest, SpritesThatReplaceEachOtherShareTheirSize) {
    const std::vector<std::vector<std::string>> groups = {
        {"Point_NotPassed", "Point_Passed"},
        {"Point_Diamond", "Point_Pixel"},
        {"Complete_Ordinary", "Complete_Good", "Complete_Best"},
    };
    for (const auto& group : groups) {
        const auto* first = Find(group[0]);
        ASSERT_NE(first, nullptr) << group[0];
        for (const auto& name : group) {
            const auto* s = Find(name);
            ASSERT_NE(s, nullptr) << name;
            EXPECT_EQ(s->canvas.Width(), first->canvas.Width()) << name << " and " << group[0];
            EXPECT_EQ(s->canvas.Height(), first->canvas.Height()) << name << " and " << group[0];
        }
    }
    // The end of the strip stands out from the dots before it.
    EXPECT_GT(Find("Point_Diamond")->canvas.Width(), Find("Point_NotPassed")->canvas.Width());
}

// A passed dot takes the place of one not passed: the same disc round it, so the strip stays
// even, and a middle that differs at a glance.
TEST(UiSpritesTest, PassedDotIsTheOpenDotWithItsMiddleFilled) {
    const auto* passed = Find("Point_Passed");
    const auto* open = Find("Point_NotPassed");
    ASSERT_TRUE(passed && open);
    ASSERT_EQ(passed->canvas.Width(), open->canvas.Width());
    ASSERT_EQ(passed->canvas.Height(), open->canvas.Height());
    const engine::Vector2 mid(64, 62);  // the disc's centre, a little above the shadow
    float rim = 0, middle = 0;
    int middlePixels = 0;
    for (int y = 0; y < open->canvas.Height(); ++y)
        for (int x = 0; x < open->canvas.Width(); ++x) {
            const float d = glm::length(engine::Vector2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f) - mid);
            const float diff = Difference(passed->canvas.At(x, y), open->canvas.At(x, y));
            if (d > 34) {
                rim = std::max(rim, diff);
            } else if (d < 20) {
                middle += diff;
                ++middlePixels;
            }
        }
    EXPECT_LT(rim, 0.01f) << "the passed dot's disc is not the open dot's";
    EXPECT_GT(middle / static_cast<float>(middlePixels), 0.25f) << "the passed dot hardly differs from the open one";
}

// The rating's white, dark-outlined text is laid over the middle of each banner: there the band
// must be opaque, light and plain (no star, sparkle, crown or stitch under the letters).
TEST(UiSpritesTest, RatingBannersKeepTheMiddleOfTheirBandFreeForTheText) {
    for (const char* name : {"Complete_Ordinary", "Complete_Good", "Complete_Best"}) {
        SCOPED_TRACE(name);
        const auto* s = Find(name);
        ASSERT_NE(s, nullptr);
        const auto& c = s->canvas;
        ASSERT_EQ(c.Width(), 512);
        ASSERT_EQ(c.Height(), 176);
        // Where the letters of "太棒了!" (96 units in the 640 x 220 rect) fall.
        float darkest = 1, step = 0, clearest = 1;
        for (int y = 56; y < 112; ++y)
            for (int x = 150; x < 362; ++x) {
                const auto px = c.At(x, y);
                clearest = std::min(clearest, px.a);
                darkest = std::min(darkest, Luma(px));
                step = std::max({step, Difference(px, c.At(x + 1, y)), Difference(px, c.At(x, y + 1))});
            }
        EXPECT_GT(clearest, 0.99f) << "the band does not cover the text's field";
        EXPECT_GT(darkest, 0.6f) << "a dark patch under the white text";
        EXPECT_LT(step, 0.04f) << "an edge drawn where the text goes";
    }
}

TEST(UiSpritesTest, WritingTwiceRewritesNothing) {
    testing_support::TempDir dir;
    ui_sprites::WriteCounts first, second;
    std::string error;
    ASSERT_TRUE(ui_sprites::WriteUiSprites(dir.Path(), dir.Path() / "sheet.png", first, error)) << error;
    // The sheet is written in this run as well but is not counted: the counts cover the sprites
    // alone.
    EXPECT_EQ(first.written, static_cast<int>(Sprites().size()));
    EXPECT_TRUE(fs::is_regular_file(dir.Path() / "sheet.png"));
    const auto file = dir.Path() / "UI/Icon_Key.png";
    // Moved back an hour so that a rewrite, which would stamp the file with the present, shows up.
    const auto stamp = fs::last_write_time(file) - std::chrono::hours(1);
    fs::last_write_time(file, stamp);
    // The empty path asks for no sheet, and the call still succeeds with the sprites alone.
    ASSERT_TRUE(ui_sprites::WriteUiSprites(dir.Path(), {}, second, error)) << error;
    EXPECT_EQ(second.written, 0);
    EXPECT_EQ(second.unchanged, first.written);
    EXPECT_EQ(fs::last_write_time(file), stamp) << "an unchanged file was rewritten";
}

TEST(UiSpritesTest, CommandAnswersBadArgumentsWithUsageOrANamedFailure) {
    testing_support::TempDir dir;
    // A path below a regular file can never be created, which gives the last two cases a write
    // that must fail.
    const fs::path blocker = dir.Path() / "blocker";
    std::ofstream(blocker) << "a file where a folder should be";
    const std::string out = (dir.Path() / "out").string();
    struct Case {
        std::vector<std::string> args;
        int code;
        const char* says;  // on stderr
    };
    // In the third case an option follows --sheet: it must not be taken as the file name, and the
    // complaint is about --sheet, not about the unknown option.
    const Case cases[] = {
        {{"--bogus"}, 2, "unknown option '--bogus'"},
        {{out, "--sheet"}, 2, "--sheet needs a file"},
        {{"--sheet", "--bogus", out}, 2, "--sheet needs a file"},
        {{out, (dir.Path() / "other").string()}, 2, "more than one output folder"},
        {{(blocker / "assets").string()}, 1, "blocker"},
        {{out, "--sheet", (blocker / "sheet.png").string()}, 1, "the sheet"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        // Started and fetched within each turn, so the text searched belongs to this case only.
        testing::internal::CaptureStderr();
        const int code = ui_sprites::RunUiCommand(c.args);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, c.code);
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        // The usage is required only when the command line itself is refused; a failed write has
        // to name what failed instead.
        if (c.code == 2) {
            EXPECT_NE(err.find("usage: slingfall-assets ui"), std::string::npos) << err;
        }
    }
    // `other` is the second folder of the two-folder case, and no other case names it.
    EXPECT_FALSE(fs::exists(dir.Path() / "other")) << "a refused command line wrote something";
}

}  // namespace
