// The skins generator and what it made: the committed files are exactly what it makes, every
// skin of both tables has its objects and icon and they load cleanly, and no two icons look
// alike.

#include "engine/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/SceneObject.h"
#include "game/core/GameTypes.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/GeneratedAsset.h"
#include "tools/assets/skins/SkinsGenerator.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

namespace {

// Checks the skin assets first as files and then as live objects. The generator's output is
// compared with the committed files, and those are read once into memory and reused for the writer
// and icon tests. The skin tables supply the names that the engine tests load, each object being
// dragged along for a second while the log is watched. The remaining tests look at single assets:
// how the chest lid turns, what the player prefab holds inline, and whether the icons can be told
// apart.
const std::filesystem::path kAssets = std::filesystem::path(SLINGFALL_SOURCE_DIR) / "assets";

// The column `name` of a skin table, one entry per record.
std::vector<std::string> Column(const std::string& table, const std::string& name) {
    std::ifstream in(std::filesystem::path(SLINGFALL_SOURCE_DIR) / "data/tables" / (table + ".csv"));
    std::string line;
    // Takes the header row off the stream, so the loop below starts at the first record. Cells are
    // split at each comma, with no treatment of quotes.
    std::getline(in, line);
    std::vector<std::string> header;
    std::stringstream hs(line);
    for (std::string cell; std::getline(hs, cell, ',');) header.push_back(cell);
    // A name not in the header gives the header's length as the index: with 3 columns that is 3,
    // past the end of a 3-cell record. The result is then empty and the callers' count of 20
    // fails.
    const auto col = static_cast<std::size_t>(std::find(header.begin(), header.end(), name) - header.begin());
    std::vector<std::string> out;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        std::stringstream ls(line);
        std::vector<std::string> cells;
        for (std::string cell; std::getline(ls, cell, ',');) cells.push_back(cell);
        // A record too short for the column adds nothing, which shifts the entries after it.
        // Callers pair two columns by index, so each record needs both cells; an empty last cell
        // counts as absent, because getline yields nothing after a final comma.
        if (col < cells.size()) out.push_back(cells[col]);
    }
    return out;
}

const std::vector<skins::GeneratedFile>& Generated() {
    // Painting is costly, so it happens on the first call and the result is kept for the rest of
    // the process.
    static const auto files = skins::GenerateSkinAssets();
    return files;
}

// The committed outputs in the generator's form. The first test proves them equal to what the
// generator makes; the others use these, so each test process does not paint everything again.
const std::vector<skins::GeneratedFile>& Committed() {
    static const auto files = [] {
        std::vector<skins::GeneratedFile> out;
        // These folders have to cover everything the generator writes, because the first test
        // compares the number of files. A folder that does not exist makes the iterator throw.
        for (const char* folder : {"Prefabs/Skin", "Prefabs/Show", "Image/Icon", "Image/Skin", "Materials/Skin"})
            for (const auto& e : std::filesystem::recursive_directory_iterator(kAssets / folder)) {
                if (!e.is_regular_file()) continue;
                std::ifstream in(e.path(), std::ios::binary);
                // Paths are relative to the asset root with forward slashes, the form in which the
                // tests join them to a root or match them by prefix.
                out.push_back({std::filesystem::relative(e.path(), kAssets).generic_string(),
                               {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}});
            }
        // Directory iteration has no defined order; sorting gives the same sequence on each
        // machine.
        std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.path < b.path; });
        return out;
    }();
    return files;
}

TEST(SkinAssets, GeneratingAgainGivesTheCommittedFiles) {
    ASSERT_FALSE(Generated().empty());
    // The loop below starts from the generated files and cannot see a leftover committed one,
    // which shows only in this count. If one file is left over and another is missing, the counts
    // agree, but the missing one fails in the loop.
    EXPECT_EQ(Generated().size(), Committed().size()) << "a committed skin file the generator no longer makes, or the reverse";
    for (const auto& f : Generated()) {
        SCOPED_TRACE(f.path);
        EXPECT_TRUE(testing_support::SameAsCommitted(kAssets / f.path, f.bytes)) << "run slingfall-assets skins";
    }
}

TEST(SkinAssets, CommandWritesOnlyWhatChangedAndRejectsBadArguments) {
    testing_support::TempDir dir;
    ASSERT_EQ(skins::WriteSkinAssets(Committed(), dir.Path(), ""), 0);
    const auto file = dir.Path() / "Prefabs/Skin/ball_01.json";
    ASSERT_TRUE(std::filesystem::exists(file));
    const auto stamp = std::filesystem::last_write_time(file);
    // Moving the time back an hour makes a rewrite visible even when both writes fall within one
    // tick of the file system's clock.
    std::filesystem::last_write_time(file, stamp - std::chrono::hours(1));
    ASSERT_EQ(skins::WriteSkinAssets(Committed(), dir.Path(), (dir.Path() / "sheet.png").string()), 0);
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "sheet.png"));
    EXPECT_EQ(std::filesystem::last_write_time(file), stamp - std::chrono::hours(1)) << "an unchanged file was rewritten";

    // Exit code 2 stands for bad arguments: an unknown option, one argument too many, an option
    // without its value. A write that fails gives 1 instead, as the last check shows.
    EXPECT_EQ(skins::RunSkinsCommand({"--bogus"}), 2);
    EXPECT_EQ(skins::RunSkinsCommand({"a", "b"}), 2);
    EXPECT_EQ(skins::RunSkinsCommand({"--icon-sheet"}), 2);
    // A folder that cannot be made is a named failure, not a crash.
    const auto blocker = dir.Path() / "file";
    std::ofstream(blocker) << "x";
    EXPECT_EQ(skins::WriteSkinAssets(Committed(), blocker / "sub", ""), 1);
}

class SkinObjects : public testing_support::EngineTest {
protected:
    SkinObjects() : EngineTest([] {
        engine::EngineOptions o;
        o.assetRoot = kAssets;
        return o;
    }()) {
        RegisterGameTypes(*engine);  // the game's layer names, which the skins use
    }

    // Instantiates a prefab, runs a second of frames with it moving, and expects a clean log.
    engine::SceneObject* LoadClean(const std::string& path) {
        engine::SceneObject* o = engine->Instantiate(path);
        EXPECT_NE(o, nullptr) << path;
        // A fatal gtest assertion can only be used in a function returning void, so null is handed
        // back and the callers assert on it.
        if (!o) return nullptr;
        for (int i = 0; i < 60; ++i) {
            // Moves x from 0 to 5.9 in steps of 0.1, one step per frame, which gives a trail
            // something to draw.
            o->GetTransform().SetPosition({0.1f * static_cast<float>(i), 0.5f, 0});
            RunFrames(1);
        }
        // Nothing clears the log between calls, so a warning from one skin also fails the skins
        // loaded after it in the same test.
        EXPECT_EQ(engine->GetLog().Count(engine::LogLevel::Error), 0u) << path;
        EXPECT_EQ(engine->GetLog().Count(engine::LogLevel::Warning), 0u) << path;
        for (const auto& line : engine->GetLog().Lines())
            if (line.level >= engine::LogLevel::Warning) ADD_FAILURE() << line.text;
        return o;
    }
};

TEST_F(SkinObjects, EveryBallSkinLoadsCleanlyWithItsIcon) {
    const auto sources = Column("BallSkin", "SourceName");
    const auto icons = Column("BallSkin", "Icon");
    ASSERT_EQ(sources.size(), 20u);
    for (std::size_t i = 0; i < sources.size(); ++i) {
        SCOPED_TRACE(sources[i]);
        engine::SceneObject* o = LoadClean("Prefabs/Skin/" + sources[i]);
        ASSERT_NE(o, nullptr);
        // The player object carries the collider and the body; the skin is only looks.
        EXPECT_EQ(o->GetComponentInChildren<engine::Rigidbody>(true), nullptr);
        EXPECT_EQ(o->GetComponentInChildren<engine::Collider>(true), nullptr);
        EXPECT_NE(o->GetComponentInChildren<engine::MeshRenderer>(), nullptr);
        // Worn, it casts the ball's shadow: the shadow camera sees only the layers it casts from.
        for (const auto* mesh : o->GetComponentsInChildren<engine::MeshRenderer>(true))
            EXPECT_EQ(engine->GetLayers().LayerToName(mesh->GetObject().Layer()), "Player") << mesh->GetObject().Name();
        EXPECT_TRUE(engine->GetResources().Locate("Image/Icon/" + icons[i], {".png"})) << icons[i];
    }
}

TEST_F(SkinObjects, EveryTailSkinAndItsPreviewLoadCleanlyWithItsIcon) {
    const auto sources = Column("TailSkin", "SourceName");
    const auto icons = Column("TailSkin", "Icon");
    ASSERT_EQ(sources.size(), 20u);
    for (std::size_t i = 0; i < sources.size(); ++i) {
        SCOPED_TRACE(sources[i]);
        engine::SceneObject* tail = LoadClean("Prefabs/Skin/" + sources[i]);
        ASSERT_NE(tail, nullptr);
        // The tail's trail must sit on the root object itself, while in the preview it may sit on
        // a child.
        auto* trail = tail->GetComponent<engine::TrailRenderer>();
        ASSERT_NE(trail, nullptr);
        EXPECT_GT(trail->PointCount(), 3u) << "the trail follows its object";
        EXPECT_FALSE(trail->colorKeys.empty());
        EXPECT_NE(trail->texture, nullptr);
        engine::SceneObject* show = LoadClean("Prefabs/Show/" + sources[i]);
        ASSERT_NE(show, nullptr);
        // The preview ball circles, so its trail draws a ring without anything moving it.
        auto* shown = show->GetComponentInChildren<engine::TrailRenderer>();
        ASSERT_NE(shown, nullptr);
        RunSeconds(1);
        EXPECT_GT(shown->PointCount(), 5u);
        EXPECT_TRUE(engine->GetResources().Locate("Image/Icon/" + icons[i], {".png"})) << icons[i];
        Scene().Destroy(tail);
        Scene().Destroy(show);
    }
}

TEST_F(SkinObjects, ChestHasALidHingedAtTheBack) {
    engine::SceneObject* chest = LoadClean("Prefabs/Show/baoxiang");
    ASSERT_NE(chest, nullptr);
    engine::SceneObject* lid = chest->Find("Lid");
    ASSERT_NE(lid, nullptr);
    // Turning the lid about its x axis lifts its front edge: the hinge is at the back.
    engine::SceneObject* rim = lid->Find("LidRim");
    ASSERT_NE(rim, nullptr);
    // The height is read before the turn and again straight after it, with no frame run in
    // between, so the lid's rotation has to reach its child at once.
    const float closedY = rim->GetTransform().Position().y;
    lid->GetTransform().SetLocalEulerAngles({80, 0, 0});
    // A rim level with the hinge and at distance d rises by d times sin 80°, about 0.98 d, so a
    // gain of 0.5 needs d of roughly 0.51. A rim lying next to the hinge would hardly move.
    EXPECT_GT(rim->GetTransform().Position().y, closedY + 0.5f);
    for (const char* icon : {"icon_zuan", "ChaLv_1", "ChaLv_5", "ChaLv_10"})
        EXPECT_TRUE(engine->GetResources().Locate(std::string("Image/Icon/") + icon, {".png"})) << icon;
}

// The player carries no skin of its own: the skin manager puts the worn ones on at start-up,
// so a skin baked into the prefab would be worn twice.
TEST(SkinAssets, PlayerLeavesItsSkinParentsEmpty) {
    std::ifstream in(kAssets / "Prefabs/Player.json");
    const auto player = nlohmann::json::parse(in);
    std::map<std::string, nlohmann::json> children;
    for (const auto& c : player["children"]) children[c["name"].get<std::string>()] = c;
    ASSERT_TRUE(children.contains("SKin"));
    ASSERT_TRUE(children.contains("NormalTail"));
    EXPECT_FALSE(children["SKin"].contains("children"));
    EXPECT_FALSE(children["NormalTail"].contains("children"));
    EXPECT_FALSE(children["NormalTail"].contains("components")) << "a worn tail replaces the default, not joins it";
}

TEST(SkinAssets, IconsAreTransparentAroundAndNoTwoAlike) {
    struct Icon {
        std::string path;
        std::shared_ptr<engine::Texture> tex;
    };
    std::vector<Icon> icons;
    for (const auto& f : Committed()) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        if (f.path.rfind("Image/Icon/", 0) != 0) continue;
        std::vector<std::byte> bytes(f.bytes.size());
        std::memcpy(bytes.data(), f.bytes.data(), f.bytes.size());
        auto t = engine::Texture::Decode(bytes, f.path);
        ASSERT_TRUE(t) << f.path;
        icons.push_back({f.path, t.Value()});
    }
    // The whole icon folder is counted, 51 files, so adding or removing an icon means changing
    // this sum.
    ASSERT_EQ(icons.size(), 20u + 20u + 1u + 10u);
    for (const auto& i : icons) {
        SCOPED_TRACE(i.path);
        ASSERT_EQ(i.tex->Width(), 256);
        ASSERT_EQ(i.tex->Height(), 256);
        const auto& px = i.tex->Pixels();
        EXPECT_EQ(px[3], 0) << "the corner is not transparent";
        // Pixels are four bytes each with alpha last, so this is byte 65535 * 4 + 3 = 262143, the
        // alpha of the last pixel.
        EXPECT_EQ(px[(256 * 256 - 1) * 4 + 3], 0);
    }
    // Mean difference of the colour (weighted by alpha) over all pixels: no pair nearly equal.
    for (std::size_t a = 0; a < icons.size(); ++a)
        for (std::size_t b = a + 1; b < icons.size(); ++b) {
            const auto& pa = icons[a].tex->Pixels();
            const auto& pb = icons[b].tex->Pixels();
            double sum = 0;
            for (std::size_t k = 0; k < pa.size(); k += 4)
                for (std::size_t c = 0; c < 4; ++c) {
                    // Colour counts only as far as it is visible: 200 at alpha 51 weighs 40, and
                    // at alpha 0 nothing. Colours hidden under transparent pixels therefore cannot
                    // make two icons seem different. Alpha itself is compared unweighted.
                    const double va = pa[k + c] * (c < 3 ? pa[k + 3] / 255.0 : 1.0);
                    const double vb = pb[k + c] * (c < 3 ? pb[k + 3] / 255.0 : 1.0);
                    sum += std::abs(va - vb);
                }
            // The mean runs over all channels, empty surroundings included. Two icons of one shape
            // whose three colours differ by 40 score 15 if they cover half the picture, but only
            // 3, a failure, if they cover a tenth.
            EXPECT_GT(sum / static_cast<double>(pa.size()), 4.0) << icons[a].path << " looks like " << icons[b].path;
        }
}

}  // namespace
