// Level recipes: every kind of bad recipe answered with file:line:reason, every building block
// generating a level the game builds without a warning, the same bytes from the same recipe,
// and data/levels regenerating exactly the levels the game ships.

#include "engine/core/Json.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/SceneObject.h"
#include "game/core/LevelDataMono.h"
#include "game/level_objects/LevelBuildingChild.h"
#include "game/level_objects/LevelTarget.h"
#include "game/level_objects/TransGate.h"
#include "tests/support/GameScene.h"
#include "tests/support/GeneratedAsset.h"
#include "tools/levels/recipe/GenerateCommand.h"
#include "tools/levels/recipe/LevelGenerator.h"
#include "tools/levels/recipe/Recipe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// The recipes, the figure model and the committed levels are all reached from this one root, so
// the tests compare the recipes with the shipped prefabs of the same source tree.
const fs::path kSource = SLINGFALL_SOURCE_DIR;

// Binary mode keeps the bytes as they are on disk, which the byte-for-byte comparisons below rest
// on. A file that cannot be opened gives an empty string and no error, so a wrong path shows up
// later, as a failed parse or comparison.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The check is an EXPECT because an ASSERT needs a function that returns void. When the model does
// not parse, the failure is recorded and the caller goes on with a null JSON value.
nlohmann::json FigureModel() {
    auto parsed = engine::ParseJson(ReadFile(kSource / "data/levels/parts/Figure.json"), "Figure.json");
    EXPECT_TRUE(parsed) << parsed.Error();
    return parsed ? parsed.Value() : nlohmann::json();
}

// Parse and generate; every error of both steps.
std::vector<std::string> Errors(const std::string& text, const nlohmann::json* figure = nullptr) {
    recipe::ParseResult parsed = recipe::ParseRecipe(text, "t.level");
    // A recipe that does not parse is not generated, so the list holds the errors of one step, not
    // a mixture. A case that is to reach a generator error must therefore parse without one. The
    // default null figure is what the "figure without model" case relies on.
    if (!parsed.Ok()) return parsed.errors;
    return recipe::GenerateLevel(parsed.recipe, figure).errors;
}

const std::string kHead = "level Level_2_1\nfloor; walls normal\nstart 0 -9\n";  // lines 1-3

// The label names the case in failure output and, once cleaned, also becomes the test's name. Two
// labels must therefore still differ after their spaces and punctuation have turned into
// underscores.
struct BadRecipe {
    const char* what;
    std::string text;
    std::string error;  // the first error line, exactly
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct. Without it a failing case would be printed as raw bytes instead of its label.
void PrintTo(const BadRecipe& r, std::ostream* os) { *os << r.what; }

class RecipeErrorTest : public ::testing::TestWithParam<BadRecipe> {};

TEST_P(RecipeErrorTest, NamesFileLineAndReason) {
    const auto errors = Errors(GetParam().text);
    // This has to be an ASSERT: front() on an empty vector is undefined, so a recipe that wrongly
    // passes must end the test here.
    ASSERT_FALSE(errors.empty()) << GetParam().what;
    // The whole text is compared, not a part of it, so a reworded message must be changed in the
    // table too. Later errors of the same recipe are not looked at.
    EXPECT_EQ(errors.front(), GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Recipes, RecipeErrorTest,
    ::testing::Values(
        BadRecipe{"unknown piece", kHead + "tower at 0 3\n", "t.level:4: unknown piece 'tower'"},
        BadRecipe{"missing argument", kHead + "bomb Bomb_0 radius 3\n", "t.level:4: bomb: missing argument 'at'"},
        BadRecipe{"argument cut short", kHead + "target at 1\n", "t.level:4: target: 'at' needs 2 numbers"},
        BadRecipe{"bad number", kHead + "target at 1 x3\n", "t.level:4: target: 'at': bad number 'x3'"},
        BadRecipe{"unknown argument", kHead + "target at 0 3 spin 2\n", "t.level:4: target: unknown argument 'spin'"},
        BadRecipe{"argument twice", kHead + "target at 0 3 at 0 4\n", "t.level:4: target: 'at' given twice"},
        BadRecipe{"missing name", kHead + "gate at 0 3 to Gate_B\n", "t.level:4: gate: missing name"},
        BadRecipe{"bad count", kHead + "row targets 2.5 at 0 3\n",
                  "t.level:4: row: 'targets' must be a whole number from 1 to 100, not 2.5"},
        BadRecipe{"size not positive", kHead + "target at 0 3 size 0\n", "t.level:4: target: 'size' must be greater than 0, not 0"},
        BadRecipe{"walls of no kind", kHead + "target at 0 3\nwalls\n", "t.level:5: walls: expected exactly one of 'normal' or 'bounce'"},
        BadRecipe{"difficulty out of range", "level Level_2_1 difficulty 7\n",
                  "t.level:1: level: 'difficulty' must be a whole number from 0 to 4, not 7"},
        BadRecipe{"walls twice", kHead + "walls bounce\ntarget at 0 3\n", "t.level:4: walls: given twice"},
        BadRecipe{"no level line", "floor\n", "t.level:1: floor: the 'level NAME' line must come first"},
        BadRecipe{"empty recipe", "# nothing\n", "t.level:1: missing 'level NAME' line"},
        BadRecipe{"two level lines", kHead + "level Level_2_2\n", "t.level:4: level: a second 'level' line (the first is on line 1)"},
        BadRecipe{"not a resource name", "level Level_2_6\nfloor\nstart 0 -9\ntarget at 0 3\n",
                  "t.level:1: level: name 'Level_2_6' is not a level resource name (Level_BIG_SUB with SUB 1 to 5, or ChaLv_N)"},
        BadRecipe{"outside the side walls", kHead + "target at 7 3\n",
                  "t.level:4: target: 'at' 7 3 is outside the field (x within ±6.5, z within ±13)"},
        BadRecipe{"a row reaching past the wall", kHead + "row targets 5 at 4 3 gap 1.6\n",
                  "t.level:4: row: 'target at' 7.2 3 is outside the field (x within ±6.5, z within ±13)"},
        BadRecipe{"start off the floor", "level Level_2_1\nfloor\nstart 0 -14\ntarget at 0 3\n",
                  "t.level:3: start: 'start' 0 -14 is outside the field (x within ±6.5, z within ±13)"},
        BadRecipe{"duplicate name", kHead + "target T at 0 3\nbomb T at 0 1\n", "t.level:5: bomb: duplicate name 'T' (first on line 4)"},
        BadRecipe{"default names collide", kHead + "bomb Bomb_1 at 1 1\nbombs count 2 from 0 2 to 0 4\ntarget at 0 6\n",
                  "t.level:5: bombs: duplicate name 'Bomb_1' (first on line 4)"},
        BadRecipe{"gate without partner", kHead + "target at 0 6\ngate Gate_A at 0 -3 to Gate_B\n",
                  "t.level:5: gate: 'Gate_A' has no partner: no gate named 'Gate_B'"},
        BadRecipe{"gate partner leads elsewhere",
                  kHead + "target at 0 6\ngate A at 0 -3 to B\ngate B at 0 3 to C\ngate C at 2 3 to B\n",
                  "t.level:5: gate: 'A' leads to 'B', which leads to 'C' instead"},
        BadRecipe{"gate its own partner", kHead + "target at 0 6\ngate A at 0 -3 to A\n", "t.level:5: gate: 'A' names itself as its partner"},
        BadRecipe{"path without markers", kHead + "target at 0 6\npath diamonds from 0 -6 to 0 0 count 0\n",
                  "t.level:5: path: 'count' must be a whole number from 1 to 100, not 0"},
        BadRecipe{"bumper stopping nothing", kHead + "target at 0 6\nbumper at 0 1 stops Mover\n",
                  "t.level:5: bumper: 'stops Mover': no mover or sweeper of that name"},
        BadRecipe{"no start", "level Level_2_1\nfloor\ntarget at 0 3\n", "t.level:1: level: missing 'start X Z' (the ball's start)"},
        BadRecipe{"no floor", "level Level_2_1\nstart 0 -9\ntarget at 0 3\n", "t.level:1: level: missing 'floor'"},
        BadRecipe{"nothing to win by", kHead + "bomb at 0 3\n",
                  "t.level:1: level: nothing to win by (no target, building, figure, mover or goal)"},
        BadRecipe{"figure without model", kHead + "figure at 0 3\n",
                  "t.level:4: figure: no figure model (data/levels/parts/Figure.json) was loaded"},
        BadRecipe{"pyramid gap too wide to rest on", kHead + "pyramid targets 3 at 0 3 gap 2\n",
                  "t.level:4: pyramid: 'gap' must be from 1 to less than 2 (blocks side by side, each resting on two below), not 2"},
        BadRecipe{"pyramid blocks overlapping", kHead + "pyramid targets 3 at 0 3 gap 0.8\n",
                  "t.level:4: pyramid: 'gap' must be from 1 to less than 2 (blocks side by side, each resting on two below), not 0.8"},
        BadRecipe{"pyramid too tall", kHead + "pyramid targets 11 at 0 3\n",
                  "t.level:4: pyramid: 'targets' must be a whole number from 1 to 10, not 11"},
        BadRecipe{"brickwall one count", kHead + "brickwall bricks 3 at 0 3\n", "t.level:4: brickwall: 'bricks' needs 2 numbers"},
        BadRecipe{"brickwall half a row", kHead + "brickwall bricks 3 1.5 at 0 3\n",
                  "t.level:4: brickwall: 'bricks' must be whole numbers from 1 to 20, not 3 1.5"},
        BadRecipe{"brickwall flat brick", kHead + "brickwall bricks 3 2 at 0 3 brick 1 0 0.5\n",
                  "t.level:4: brickwall: 'brick' must be greater than 0, not 1 0 0.5"},
        BadRecipe{"brickwall wider than the field", kHead + "brickwall bricks 14 1 at 0 3\n",
                  "t.level:4: brickwall: 'target at' -6.63 3 is outside the field (x within ±6.5, z within ±13)"},
        BadRecipe{"ring without radius", kHead + "ring targets 4 at 0 3\n", "t.level:4: ring: missing argument 'radius'"},
        BadRecipe{"ring reaching past the wall", kHead + "ring targets 4 at 5 3 radius 2\n",
                  "t.level:4: ring: 'target at' 7 3 is outside the field (x within ±6.5, z within ±13)"},
        BadRecipe{"line running off the floor", kHead + "line targets 3 from 0 0 to 0 14\n",
                  "t.level:4: line: 'target at' 0 14 is outside the field (x within ±6.5, z within ±13)"},
        BadRecipe{"ring too tight", kHead + "ring targets 8 at 0 4 radius 1\n",
                  "t.level:4: ring: blocks 1 and 2 of 8 stand inside each other; spread them wider"},
        BadRecipe{"line too tight", kHead + "line targets 5 from 0 0 to 0 3\n",
                  "t.level:4: line: blocks 1 and 2 of 5 stand inside each other; spread them wider"},
        BadRecipe{"line without its end", kHead + "line targets 3 from 0 0\n", "t.level:4: line: missing argument 'to'"},
        BadRecipe{"bomb against a target", kHead + "target at 0 4\nbomb at 0 3.2\n",
                  "t.level:5: Bomb_0 at 0 3.2 touches Target_0: it would go off as play begins; move them apart"}),
    [](const auto& test) {
        // GoogleTest accepts just letters, digits and underscores in a parameterised test's name,
        // so the label's other characters are replaced: "gate its own partner" becomes
        // "gate_its_own_partner".
        std::string name = test.param.what;
        // The cast below matters because isalnum is undefined for a negative value, which a plain
        // char can hold.
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

TEST(RecipeErrorsTest, EveryBadLineOfARecipeIsReported) {
    const auto errors = Errors(kHead + "tower at 0 3\ntarget at 0 3 spin 1\ntarget at 0 3\n");
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "t.level:4: unknown piece 'tower'");
    EXPECT_EQ(errors[1], "t.level:5: target: unknown argument 'spin'");
}

TEST(RecipeErrorsTest, CommandWritesNothingWhenARecipeIsBad) {
    TempDir dir;
    // Each stream is a temporary that closes at the end of its statement, so the recipes are
    // complete on disk before GenerateRecipes reads the folder. The first recipe is good, the
    // second puts its target at z 30, beyond the limit of 13, and the third names a level other
    // than its file does.
    std::ofstream(dir.Path() / "Level_2_1.level") << kHead << "target at 0 3\n";
    std::ofstream(dir.Path() / "Level_2_2.level") << "level Level_2_2\nfloor\nstart 0 -9\ntarget at 0 30\n";
    std::ofstream(dir.Path() / "Level_2_3.level") << "level Level_2_4\nfloor\nstart 0 -9\ntarget at 0 3\n";
    const auto result = recipe::GenerateRecipes(dir.Path());
    // Errors of both bad files are wanted, in the order of the file names. The size is asserted
    // first because the next lines index the list.
    ASSERT_EQ(result.errors.size(), 2u);
    EXPECT_NE(result.errors[0].find("Level_2_2.level:4: target: 'at' 0 30 is outside the field"), std::string::npos) << result.errors[0];
    EXPECT_NE(result.errors[1].find("Level_2_3.level:1: level: name 'Level_2_4' differs from the file name"), std::string::npos)
        << result.errors[1];

    const fs::path out = dir.Path() / "out";
    // The good Level_2_1 is not written either, as one bad recipe holds back the whole run. The
    // exit code is 1 for bad recipes or a missing input and 2 for a wrong number of arguments.
    EXPECT_EQ(RunGenerate({dir.Path().string(), out.string()}), 1);
    EXPECT_FALSE(fs::exists(out / "Level_2_1.json"));
    EXPECT_EQ(RunGenerate({(dir.Path() / "missing").string(), out.string()}), 1);
    EXPECT_EQ(RunGenerate({"a", "b", "c"}), 2);
}

// Each building block alone in a level the game instantiates without a warning or an error.
struct Block {
    const char* what;
    std::string lines;        // after the head
    // This may be a path through the tree, as in "Hut/Piece_1_1_0". For a block that makes several
    // nodes it names the last one, so finding it shows that the count was carried through.
    const char* object;       // a node the block must produce
};

void PrintTo(const Block& b, std::ostream* os) { *os << b.what; }

// The parameter comes in through WithParamInterface because GameSceneTest is already a test
// fixture. Deriving from TestWithParam as well would bring in the Test base class twice.
class RecipeBlockTest : public testing_support::GameSceneTest, public ::testing::WithParamInterface<Block> {};

TEST_P(RecipeBlockTest, GeneratesALevelTheGameBuildsCleanly) {
    const nlohmann::json figure = FigureModel();
    // The Anchor target gives the level something to win by, without which a lone bomb or
    // whirlpool would be refused. It stands near a corner, clear of the blocks. This head has no
    // walls line because two of the blocks bring their own, and a second one is an error.
    recipe::ParseResult parsed = recipe::ParseRecipe("level Level_2_1\nfloor\nstart 0 -9\ntarget Anchor at 5 10\n" + GetParam().lines, "t.level");
    // The streamed message is evaluated only when the assertion fails, so front() is not called on
    // the empty list of a recipe that parsed.
    ASSERT_TRUE(parsed.Ok()) << parsed.errors.front();
    recipe::GenerateResult level = recipe::GenerateLevel(parsed.recipe, &figure);
    ASSERT_TRUE(level.Ok()) << level.errors.front();

    Boot();
    // Through the written text, as the game reads it from the file.
    auto prefab = engine::Prefab::Parse(recipe::WritePrefab(level.level), "Level_2_1.json");
    ASSERT_TRUE(prefab) << prefab.Error();
    // The mark is taken after booting and parsing, so what those steps logged is not counted
    // against the block. Taking it any later would miss what instantiating the level logs.
    const std::size_t before = engine->GetLog().Lines().size();
    auto root = prefab->Instantiate(Scene());
    ASSERT_TRUE(root) << root.Error();
    // The level is moved 500 along z, far more than the field's 26 units of length, so the block
    // cannot meet anything standing around the origin.
    root.Value()->GetTransform().SetPosition({0, 0, 500});
    // Half a second of play lets components log from their start and their updates, not just from
    // being built.
    RunSeconds(0.5);
    for (std::size_t i = before; i < engine->GetLog().Lines().size(); ++i)
        EXPECT_LT(engine->GetLog().Lines()[i].level, engine::LogLevel::Warning) << engine->GetLog().Lines()[i].text;

    EXPECT_NE(root.Value()->Find(GetParam().object), nullptr) << GetParam().object;
    auto* content = root.Value()->GetComponent<LevelDataMono>();
    // The component is dereferenced next, so a missing one must end the test here. The two IDs are
    // the numbers in the name: Level_2_1 gives 2 and 1.
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->data.ID.FirID, 2);
    EXPECT_EQ(content->data.ID.SecID, 1);
    // The recipe names no such node, so the generator has to add it by itself.
    EXPECT_NE(root.Value()->Find("OriginalPosition"), nullptr);
}

// The numbers in the expected names count the Anchor target as the first: a row of 3 ends at
// Target_3, a pyramid of base 3 has 3 + 2 + 1 = 6 blocks and ends at Target_6, and a staggered
// wall of 3 by 2 has 3 + 2 = 5 and ends at Target_5. Bombs, dominoes and diamonds have no such
// predecessor and count from 0, so 3 bombs end at Bomb_2.
INSTANTIATE_TEST_SUITE_P(
    Blocks, RecipeBlockTest,
    ::testing::Values(Block{"target", "walls normal\ntarget T at 0 3 size 1.5 color 4\n", "T"},
                      Block{"tower", "stack targets 4 at 0 4\n", "Target_4"},
                      Block{"row", "row targets 3 at 0 4 gap 2\n", "Target_3"},
                      Block{"bomb", "bomb at 0 2 radius 3 power 400\n", "Bomb_0"},
                      Block{"bomb_chain", "bombs count 3 from -2 2 to 2 4\n", "Bomb_2"},
                      Block{"dominoes", "dominoes count 4 at 0 2 step 0 0.9\n", "Domino_3"},
                      Block{"building", "building Hut at 0 4 size 2 2 1 cut 2 2 1\n", "Hut/Piece_1_1_0"},
                      Block{"figure", "figure Guard at 1 4 turn 30\n", "Guard"},
                      Block{"bounce_walls", "walls bounce\n", "Wall_L"},
                      Block{"wall", "wall Blocker at 0 1 size 6 0.5 height 1.5 bounce\n", "Blocker"},
                      Block{"accelerator", "accelerator at 0 -3 force 0 0 100\n", "Accelerator"},
                      Block{"teleport_pair", "gate In at 0 -3 to Out\ngate Out at 0 3 to In direction 0 0 1\n", "Out"},
                      Block{"whirlpool", "whirlpool at -3 3 size 2\n", "Whirlpool"},
                      Block{"goal", "goal at 0 8\n", "Goal"},
                      Block{"mover_and_bumper", "mover M at 2 6 move -4 0 0 time 2\nbumper at 0 1 stops M\n", "Bumper"},
                      Block{"sweeper", "sweeper S at -2 3 size 2 0.5 move 4 0 0 time 1.5\n", "S"},
                      Block{"pyramid", "pyramid targets 3 at 0 4\n", "Target_6"},
                      Block{"brick_wall", "brickwall bricks 3 2 at 0 4 stagger\n", "Target_5"},
                      Block{"ring", "bomb at 0 4\nring targets 5 at 0 4 radius 1.6\n", "Target_5"},
                      Block{"line", "line targets 3 from -3 2 to 3 6\n", "Target_3"},
                      Block{"diamonds_and_key", "path diamonds from 0 -6 to 0 0 count 3\nkeypos 1 -1\n", "D_Path_0/D_2"}),
    [](const auto& test) { return std::string(test.param.what); });

// No target is needed here, since a building counts as something to win by, and no figure model is
// passed because the recipe has no figure.
TEST(RecipeBlocksTest, BuildingPiecesKeepTheirCellsAndColours) {
    recipe::ParseResult parsed =
        recipe::ParseRecipe("level Level_2_1\nfloor\nstart 0 -9\nbuilding B at 1 4 size 3 2 1 cut 3 2 1\n", "t.level");
    ASSERT_TRUE(parsed.Ok());
    const auto level = recipe::GenerateLevel(parsed.recipe, nullptr);
    ASSERT_TRUE(level.Ok()) << level.errors.front();
    // The building is the last piece of the recipe, and the test relies on it being the last child
    // of the level too.
    const nlohmann::json& building = level.level["children"].back();
    EXPECT_EQ(building["position"], nlohmann::json({1, 0, 4}));
    ASSERT_EQ(building["children"].size(), 6u);
    const nlohmann::json& piece = building["children"][5];  // x 2, y 1: the top right cell
    EXPECT_EQ(piece["name"], "Piece_2_1_0");
    // Piece positions are relative to the building, which is centred in x and stands on its base.
    // With size 3 2 1 cut into 3 2 1, each cell is 1 wide, so x index 2 lies at 2.5 - 1.5 = 1.0
    // and y index 1 at 1.5. In the level that piece is at x 2, as the building itself is at 1.
    EXPECT_NEAR(piece["position"][0].get<double>(), 1.0, 1e-6);
    EXPECT_NEAR(piece["position"][1].get<double>(), 1.5, 1e-6);
    // The colour is read from the third component of a piece, so a change in the order of
    // components breaks this line even when the colours are right.
    EXPECT_NE(building["children"][0]["components"][2]["Color"], piece["components"][2]["Color"]);
}

// Where the groups put their blocks: a pyramid's layers, a staggered wall's short rows, a ring
// round its centre, a line from end to end.
TEST(RecipeBlocksTest, TargetGroupsPlaceTheirBlocks) {
    struct Case {
        const char* what;
        std::string line;
        std::vector<std::array<double, 3>> at;  // x, y, z of each block in order
    };
    // How the numbers come about: each pyramid layer has one block fewer, starts half a spacing
    // further in (-0.5, then 0.25, then 1) and lies 1.25 higher. Odd rows of a staggered wall lose
    // one brick and shift by half of 1.02, so 3 rows hold 3 + 2 + 3 = 8. The ring starts at the
    // far side, +z, and turns towards +x. A line includes both ends, so 3 blocks from -2 to 2 are
    // 2 apart.
    const std::vector<Case> cases = {
        // Blocks of 1.25; a pyramid's gap is in block edges (1.5 apart here).
        {"pyramid", "pyramid targets 3 at 1 4 gap 1.2",
         {{-0.5, 0.625, 4}, {1, 0.625, 4}, {2.5, 0.625, 4}, {0.25, 1.875, 4}, {1.75, 1.875, 4}, {1, 3.125, 4}}},
        {"brick wall", "brickwall bricks 3 3 at 0 5 brick 1 0.5 0.5 stagger",
         {{-1.02, 0.25, 5}, {0, 0.25, 5}, {1.02, 0.25, 5}, {-0.51, 0.75, 5}, {0.51, 0.75, 5}, {-1.02, 1.25, 5}, {0, 1.25, 5}, {1.02, 1.25, 5}}},
        {"ring", "ring targets 4 at 1 5 radius 2", {{1, 0.625, 7}, {3, 0.625, 5}, {1, 0.625, 3}, {-1, 0.625, 5}}},
        {"line", "line targets 3 from -2 0 to 2 4", {{-2, 0.625, 0}, {0, 0.625, 2}, {2, 0.625, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        recipe::ParseResult parsed = recipe::ParseRecipe(kHead + c.line + "\n", "t.level");
        ASSERT_TRUE(parsed.Ok()) << parsed.errors.front();
        const auto level = recipe::GenerateLevel(parsed.recipe, nullptr);
        ASSERT_TRUE(level.Ok()) << level.errors.front();
        std::vector<nlohmann::json> blocks;
        // The tag picks out the blocks and leaves floor, walls and other nodes aside. Their order
        // in the tree is kept, since the expected positions are listed in that order.
        for (const auto& child : level.level["children"])
            if (child.value("tag", "") == "LevelTarget") blocks.push_back(child);
        // Equal sizes are asserted because the loop uses one index for both lists.
        ASSERT_EQ(blocks.size(), c.at.size());
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            // With no other target in the recipe the numbering starts at 0, unlike in the block
            // tests, where the Anchor comes first.
            EXPECT_EQ(blocks[i]["name"], "Target_" + std::to_string(i));
            for (int axis = 0; axis < 3; ++axis)
                EXPECT_NEAR(blocks[i]["position"][axis].get<double>(), c.at[i][static_cast<std::size_t>(axis)], 1e-6) << "block " << i;
        }
    }
}

// A group stands still until the ball comes: left alone in play for three seconds, no block of
// a tall pyramid, a high staggered wall, a ring or a line counts as hit (each would, once it
// drifted 0.1 from where it came to rest).
class RecipeGroupStandsTest : public testing_support::GameSceneTest {};

TEST_F(RecipeGroupStandsTest, NoBlockMovesBeforeTheShot) {
    // The groups are spread over the field so that none leans on another, and each keeps its
    // blocks apart: the ring's 6 at radius 1.8 have centres 1.8 apart, and the line's 4 over a
    // length of 5 about 1.67, both more than the block's 1.25.
    const std::string text = kHead +
                             "pyramid targets 5 at -2.5 4\n"
                             "brickwall bricks 4 6 at 3 4 stagger\n"
                             "ring targets 6 at -2 9 radius 1.8\n"
                             "line targets 4 from 1 7 to 5 10\n";
    recipe::ParseResult parsed = recipe::ParseRecipe(text, "t.level");
    ASSERT_TRUE(parsed.Ok()) << parsed.errors.front();
    recipe::GenerateResult level = recipe::GenerateLevel(parsed.recipe, nullptr);
    ASSERT_TRUE(level.Ok()) << level.errors.front();
    // The recipe head says Level_2_1, but the text takes the place of Level_0_1, so the name and
    // the ID pair in the root's first component are changed to match. The overlay is set before
    // Boot, so that the game starts with this level.
    level.level["name"] = "Level_0_1";
    level.level["components"][0]["ID"] = nlohmann::json::array({0, 1});
    Overlay("Prefabs/Level/Level_0_1.json", recipe::WritePrefab(level.level));
    Boot();
    TapField();
    // The three seconds below have to count from the moment play begins, so the test first waits
    // for that state, for up to 3 seconds.
    ASSERT_TRUE(RunUntil([&] { return Levels().LevelState() == ELevelState::Playing; }, 3));
    RunSeconds(3);
    // The terms are the groups in order: 5+4+3+2+1 for the pyramid, 4+3+4+3+4+3 for the staggered
    // wall, then ring and line, 46 in all. Without this check, no hits would also be the answer
    // for a level that loaded without its blocks.
    EXPECT_EQ(Levels().CurTargetCount(), 15 + 21 + 6 + 4);
    EXPECT_EQ(Levels().HitTargetCount(), 0);
    EXPECT_EQ(Levels().LevelState(), ELevelState::Playing);
}

TEST(RecipeOutputTest, SameRecipeGivesTheSameBytes) {
    const nlohmann::json figure = FigureModel();
    const std::string text = ReadFile(kSource / "data/levels/Level_1_2.level");
    // Both runs start again from the text, so parsing is covered as well as generating, and the
    // second run shares no parsed recipe with the first.
    auto once = recipe::GenerateLevel(recipe::ParseRecipe(text, "a").recipe, &figure);
    auto twice = recipe::GenerateLevel(recipe::ParseRecipe(text, "a").recipe, &figure);
    ASSERT_TRUE(once.Ok() && twice.Ok());
    EXPECT_EQ(recipe::WritePrefab(once.level), recipe::WritePrefab(twice.level));
    // The written text reads back as the same tree.
    auto back = engine::ParseJson(recipe::WritePrefab(once.level), "back");
    ASSERT_TRUE(back) << back.Error();
    // Comparing written text, not trees, shows that numbers keep their form through a write, a
    // read and another write.
    EXPECT_EQ(recipe::WritePrefab(back.Value()), recipe::WritePrefab(once.level));
}

// The committed levels are what data/levels makes: edit the recipe, regenerate, commit both.
TEST(RecipeOutputTest, DataLevelsRegeneratesTheShippedLevelsExactly) {
    const auto result = recipe::GenerateRecipes(kSource / "data/levels");
    ASSERT_TRUE(result.Ok()) << result.errors.front();
    std::vector<std::string> made, shipped;
    for (const auto& level : result.levels) {
        made.push_back(level.name);
        // An EXPECT, so that one run lists all the levels that are out of date and not just the
        // first.
        EXPECT_TRUE(testing_support::SameAsCommitted(kSource / "assets/Prefabs/Level" / (level.name + ".json"), level.text))
            << level.name << ": run `slingfall-levels generate` and commit the result";
    }
    // stem() takes off only the last extension: "Level_0_2.solution.json" becomes
    // "Level_0_2.solution", and the dot left in it tells a side file from a level.
    for (const auto& entry : fs::directory_iterator(kSource / "assets/Prefabs/Level"))
        if (const std::string stem = entry.path().stem().string();  // level files only, not their side files
            entry.path().extension() == ".json" && stem.find('.') == std::string::npos)
            shipped.push_back(stem);
    // A directory iterator gives entries in no fixed order, so this list is sorted. The generated
    // one is compared as it comes, which requires GenerateRecipes to return its levels in the same
    // plain string order, where ChaLv_10 comes before ChaLv_2.
    std::sort(shipped.begin(), shipped.end());
    // Equality works in both directions: a shipped level without a recipe fails, and so does a
    // recipe whose level is not shipped.
    EXPECT_EQ(made, shipped) << "every shipped level has a recipe";
}

TEST(RecipeOutputTest, CommandRewritesOnlyChangedFiles) {
    TempDir dir;
    std::ofstream(dir.Path() / "Level_2_1.level") << kHead << "target at 0 3\n";
    const fs::path out = dir.Path() / "out";
    // The first run is given a single recipe file and the second its folder, so both forms of
    // input are covered and must give the same text.
    ASSERT_EQ(RunGenerate({(dir.Path() / "Level_2_1.level").string(), out.string()}), 0);
    const std::string first = ReadFile(out / "Level_2_1.json");
    EXPECT_NE(first.find("\"LevelDataMono\""), std::string::npos);
    const auto stamp = fs::last_write_time(out / "Level_2_1.json");
    ASSERT_EQ(RunGenerate({dir.Path().string(), out.string()}), 0);
    // Comparing contents alone could not tell a file left as it was from one rewritten with the
    // same bytes; the unchanged write time is what shows it.
    EXPECT_EQ(fs::last_write_time(out / "Level_2_1.json"), stamp);
    EXPECT_EQ(ReadFile(out / "Level_2_1.json"), first);
}

}  // namespace

namespace {

// The colour of a node's mesh, or none.
std::optional<std::array<double, 3>> MeshColor(const nlohmann::json& node) {
    // The defaults let a node without components, or a component without a type, pass through
    // quietly. The first MeshRenderer that has a colour decides.
    for (const auto& c : node.value("components", nlohmann::json::array()))
        if (c.value("type", "") == "MeshRenderer" && c.contains("Color"))
            return std::array<double, 3>{c["Color"][0].get<double>(), c["Color"][1].get<double>(), c["Color"][2].get<double>()};
    return std::nullopt;
}

// Walks the tree depth first and appends to the caller's list, so targets nested inside other
// nodes are found too. A target without a mesh colour of its own adds nothing.
void TargetColors(const nlohmann::json& node, std::vector<std::array<double, 3>>& out) {
    if (node.value("tag", "") == "LevelTarget")
        if (auto c = MeshColor(node)) out.push_back(*c);
    for (const auto& child : node.value("children", nlohmann::json::array())) TargetColors(child, out);
}

}  // namespace

// The look changes along the run: at least five floors over the big levels, challenges on a
// floor of their own, and every target clear of the floor it stands on.
TEST(RecipeOutputTest, ThemesChangeAlongTheRunAndTargetsStandOutFromTheirFloor) {
    // The colours are compared as exact doubles, so two floors count as one look only when all
    // three of their numbers are the same.
    std::set<std::array<double, 3>> normalFloors, challengeFloors;
    for (const auto& entry : fs::directory_iterator(kSource / "assets/Prefabs/Level")) {
        const std::string stem = entry.path().stem().string();
        if (entry.path().extension() != ".json" || stem.find('.') != std::string::npos) continue;
        const auto level = nlohmann::json::parse(std::ifstream(entry.path()));
        std::optional<std::array<double, 3>> floor;
        for (const auto& child : level["children"])
            if (child.value("tag", "") == "LevelFloor") floor = MeshColor(child);
        // The floor is looked for among the root's direct children. It is dereferenced from here
        // on, so a level without a coloured floor must stop the test. The set is then chosen by
        // whether the name begins with "ChaLv_".
        ASSERT_TRUE(floor) << stem;
        (stem.rfind("ChaLv_", 0) == 0 ? challengeFloors : normalFloors).insert(*floor);
        std::vector<std::array<double, 3>> targets;
        TargetColors(level, targets);
        for (const auto& t : targets) {
            // This is the straight distance between the two colours over three channels. A
            // difference of 0.2 in each gives about 0.35 and passes, while 0.17 in each gives
            // about 0.29 and fails.
            const double d = std::hypot(t[0] - (*floor)[0], t[1] - (*floor)[1], t[2] - (*floor)[2]);
            EXPECT_GT(d, 0.3) << stem << ": a target coloured like its floor";
        }
    }
    EXPECT_GE(normalFloors.size(), 5u);
    // Exactly one colour is asserted before begin() is dereferenced, which would be undefined on
    // an empty set.
    ASSERT_EQ(challengeFloors.size(), 1u);
    EXPECT_EQ(normalFloors.count(*challengeFloors.begin()), 0u) << "challenges look like normal levels";
}
