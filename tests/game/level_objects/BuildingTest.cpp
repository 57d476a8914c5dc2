// Buildings: pieces frozen until the building is hit, freed all at once by the first ball
// contact (which also stops the building's motion and lets the ball keep its speed), a building
// as the level tool makes it coming down in a heap when the ball knocks out its base, and bad
// piece lists in the level file.

#include "engine/physics/Rigidbody.h"
#include "engine/tween/TweenAnimation.h"
#include "game/level_objects/LevelBuildingChild.h"
#include "game/level_objects/LevelBuildingParent.h"
#include "tests/game/level_objects/TargetLevel.h"
#include "tools/levels/recipe/LevelGenerator.h"
#include "tools/levels/recipe/Recipe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <string>

namespace {

using namespace target_testing;

// Listed from the ground up: Building() turns the index into the height, and FrozenPieces() counts
// over the same names.
const std::array<const char*, 3> kPieces = {"Floor1", "Floor2", "Roof"};

// A three-storey building at z = 3 swaying along x; its pieces move with it, so they are movable.
json Building(json parentFields) {
    json parent = {{"type", "LevelBuildingParent"}};
    // The case's fields go on top of the bare component, so a case can add a piece list or a
    // Topple value, good or bad.
    parent.update(parentFields);
    // The sway takes the root from x 0 to 1 and back. Pieces 2 wide then cover -1 to 1 at one end
    // and 0 to 2 at the other, so something aimed at x 0.5 meets the building at any moment of the
    // sway.
    json b = {{"name", "Building"},
              {"position", {0, 0, 3}},
              {"components",
               {parent,
                {{"type", "TweenAnimation"}, {"Kind", "LocalMove"}, {"To", {1, 0, 0}}, {"Relative", true},
                 {"Duration", 2}, {"Loops", -1}, {"LoopType", "Yoyo"}, {"Ease", "InOutSine"}}}},
              {"children", json::array()}};
    for (std::size_t i = 0; i < kPieces.size(); ++i) {
        json piece = Block(kPieces[i], 0, 0, {{"type", "LevelBuildingChild"}, {"IsMovable", true}}, {2, 1, 1});
        // Replaces the position Block() gave with one relative to the building: centres at 0.5,
        // 1.5 and 2.5, so storeys of height 1 rest on each other without a gap.
        piece["position"] = {0, 0.5 + static_cast<double>(i), 0};
        b["children"].push_back(piece);
    }
    return b;
}

// Stands at x 5, z 10, away from the building and from the lines along which the pusher and the
// ball travel.
json Spare() { return Block("Spare", 5, 10, {{"IsMovable", true}}); }

class BuildingTest : public TargetLevelTest {
protected:
    LevelBuildingChild& Piece(const char* name) { return Target<LevelBuildingChild>(std::string("Building/") + name); }
    int FrozenPieces() {
        int n = 0;
        // A kinematic body is one that forces and gravity do not move, which is what frozen means
        // here: 3 before the ball's contact and 0 after it.
        for (const char* p : kPieces) n += Piece(p).Body()->IsKinematic() ? 1 : 0;
        return n;
    }
};

struct PieceList {
    const char* name;
    json parentFields;
};

class BuildingPiecesTest : public BuildingTest, public ::testing::WithParamInterface<PieceList> {};

TEST_P(BuildingPiecesTest, StaysFrozenForAnUnhitTargetAndTheFirstBallContactFreesEveryPieceAndStopsTheSway) {
    Play({Building(GetParam().parentFields), Block("Pusher", 0.5f, 0.5f, {{"IsMovable", true}}), Spare()});
    auto& parent = *Obj("Building").GetComponent<LevelBuildingParent>();
    auto& sway = *Obj("Building").GetComponent<engine::TweenAnimation>();
    ASSERT_EQ(parent.Children.size(), kPieces.size());
    // The link back to the parent has to be there both for a list written in the level and for one
    // collected at creation.
    for (const char* p : kPieces) EXPECT_EQ(Piece(p).buildingParent.Get(), &parent) << p;
    EXPECT_EQ(FrozenPieces(), 3);
    RunSeconds(0.6);
    EXPECT_TRUE(sway.IsPlaying());

    // An unhit target slides into the ground floor.
    LevelTarget& pusher = Target("Pusher");
    // Without gravity it neither drops nor rubs on the floor, so only a collision can take away
    // its speed.
    pusher.Body()->SetUseGravity(false);
    pusher.Body()->SetVelocity({0, 0, 4});
    // At 4 per second it covers 2.4, more than the 2 between its centre and the building's front
    // at z 2.5.
    RunSeconds(0.6);
    // The lost speed proves the contact. Without this check the ones below would also pass for a
    // pusher that missed.
    EXPECT_LT(pusher.Body()->Velocity().z, 3.5f) << "it struck the building";
    EXPECT_EQ(FrozenPieces(), 3);
    EXPECT_TRUE(sway.IsPlaying());
    EXPECT_FALSE(parent.HasEnableRigs());

    // The ball strikes the middle floor.
    engine::Rigidbody& ball = TestBall({0.5f, 1.5f, 0}, {0, 0, 10});
    // SecondsUntil gives a negative value when the time runs out, so this fails if the ball
    // misses. The ball flies at y 1.5, the centre height of Floor2.
    ASSERT_GE(SecondsUntil([&] { return Piece("Floor2").HasHit(); }, 1), 0);
    EXPECT_NEAR(ball.Velocity().z, 10, 0.1f) << "the ball keeps the speed it struck with";
    EXPECT_EQ(FrozenPieces(), 0);
    EXPECT_FALSE(sway.IsPlaying());
    EXPECT_TRUE(parent.HasEnableRigs());
    EXPECT_TRUE(Piece("Floor2").HitReasonIsPlayer);
    // Taken after the hit and compared exactly half a second later: the falling pieces may move,
    // but their root must not creep on with the sway.
    const engine::Vector3 stoppedAt = Obj("Building").GetTransform().Position();
    RunSeconds(0.5);
    EXPECT_EQ(Obj("Building").GetTransform().Position(), stoppedAt);
}

// The first case leaves Children out, so the component has to gather the pieces itself. The second
// names them from the roof down, which shows that the order of the list does not matter.
INSTANTIATE_TEST_SUITE_P(Cases, BuildingPiecesTest,
                         ::testing::Values(PieceList{"CollectedWhenCreated", json::object()},
                                           PieceList{"Authored", {{"Children", {"Building/Roof", "Building/Floor2",
                                                                                "Building/Floor1"}}}}),
                         [](const auto& p) { return std::string(p.param.name); });

// A building the way the level tool makes it, alone on the 13 x 26 floor of level 1-1, the ball
// at (0, -9) as usual.
struct Collapse {
    const char* name;
    const char* building;  // the recipe's building statement
    float angle;           // of the shot, degrees (90: straight ahead)
};

class BuildingCollapseTest : public BuildingTest, public ::testing::WithParamInterface<Collapse> {
protected:
    void PlayBuilding() {
        const std::string text = std::string("level Level_0_1\nfloor; walls normal\nstart 0 -9\n") + GetParam().building + "\n";
        recipe::ParseResult parsed = recipe::ParseRecipe(text, "collapse.level");
        // The message is built only when the check fails, so front() is never called on an empty
        // error list.
        ASSERT_TRUE(parsed.Ok()) << parsed.errors.front();
        recipe::GenerateResult level = recipe::GenerateLevel(parsed.recipe, nullptr);
        ASSERT_TRUE(level.Ok()) << level.errors.front();
        // The overlay has to be in place before Boot, so that the game loads this level and not
        // the shipped one.
        Overlay("Prefabs/Level/Level_0_1.json", level.level.dump());
        Boot();
        TapField();
        ASSERT_EQ(Levels().LevelState(), ELevelState::Playing) << Lines();
    }
};

// Struck at its base by a full-strength ball, the building comes down with its own weight: every
// piece that stood on another ends lower than it stood, and no piece is thrown past the floor.
TEST_P(BuildingCollapseTest, StruckAtItsBaseAtFullStrengthComesDownInAHeapWithinTheField) {
    PlayBuilding();
    std::vector<LevelBuildingChild*> pieces = Obj("Building").GetComponentsInChildren<LevelBuildingChild>(true);
    // The smallest case, Slab, is cut 3 x 2 x 1 and gives 6 pieces; fewer than 5 would mean that
    // the building was not cut as asked.
    ASSERT_GT(pieces.size(), 4u);
    std::map<LevelBuildingChild*, engine::Vector3> start, last;
    for (LevelBuildingChild* p : pieces) start[p] = last[p] = p->GetTransform().Position();
    ASSERT_TRUE(Shoot(GetParam().angle, 4)) << shootError;
    float top = 0, side = 0, far = 0;
    // Serves both as the stop condition and as the sampler. A dead piece is skipped, so its entry
    // in last keeps the place where it was last seen alive, and the extremes cover the whole fall,
    // not just its end.
    const auto watch = [&] {
        bool alive = false;
        for (LevelBuildingChild* p : pieces) {
            if (!p->GetObject().ActiveSelf()) continue;
            alive = true;
            const engine::Vector3 at = p->GetTransform().Position();
            last[p] = at;
            top = std::max(top, at.y);
            side = std::max(side, std::abs(at.x));
            far = std::max(far, std::abs(at.z));
        }
        return !alive;
    };
    ASSERT_GE(SecondsUntil(watch, 8), 0) << "every piece dies once the building is down";
    // The ball touches only some pieces; the others must have been credited to the player through
    // the chain of contacts.
    EXPECT_TRUE(std::all_of(pieces.begin(), pieces.end(), [](auto* p) { return p->HitReasonIsPlayer; }));
    for (LevelBuildingChild* p : pieces) {
        // A storey is 0.9 high in these cases, so centres start at 0.45, 1.35 and, in Tall, 2.25.
        // The lowest row has nowhere to fall and is left out; a piece from 1.35 must end below
        // 1.05.
        if (start[p].y < 0.5f) continue;  // the ground floor
        EXPECT_LT(last[p].y, start[p].y - 0.3f) << p->GetObject().Name() << " stood at " << start[p].y;
    }
    float standTop = 0;
    // The limit follows the building's own height: 1.35 + 0.6 = 1.95 for Cube, 2.25 + 0.6 = 2.85
    // for Tall.
    for (LevelBuildingChild* p : pieces) standTop = std::max(standTop, start[p].y);
    EXPECT_LT(top, standTop + 0.6f) << "nothing is thrown up";
    // 6.5 and 13 are half of the 13 x 26 floor, which is centred on the origin. The amounts taken
    // off leave room for a piece's own size, since only centres are measured.
    EXPECT_LT(side, 6.5f - 0.3f) << "inside the side walls";
    EXPECT_LT(far, 13.0f - 0.5f) << "short of the floor's far end";
}

// The angle of OffCentre comes from the positions: from the ball at (0, -9) to the building at (2,
// 5) is 2 across and 14 ahead, and atan(14 / 2) is about 82 degrees.
INSTANTIATE_TEST_SUITE_P(
    Cases, BuildingCollapseTest,
    ::testing::Values(Collapse{"Cube", "building Building at 0 5 size 1.8 1.8 1.8 cut 2 2 2", 90},
                      Collapse{"Wide", "building Building at 0 5 size 2.7 1.8 1.8 cut 3 2 2", 90},
                      Collapse{"Tall", "building Building at 0 6 size 1.8 2.7 1.8 cut 2 3 2", 90},
                      Collapse{"Slab", "building Building at 0 6 size 2.7 1.8 1.2 cut 3 2 1", 90},
                      Collapse{"NearTheEnd", "building Building at 0 9 size 1.8 1.8 1.8 cut 2 2 2", 90},
                      Collapse{"OffCentre", "building Building at 2 5 size 1.8 1.8 1.8 cut 2 2 2", 82}),
    [](const auto& p) { return std::string(p.param.name); });

struct BadPieces {
    const char* name;
    json parentFields;
    const char* says;
};

class BadBuildingTest : public BuildingTest, public ::testing::WithParamInterface<BadPieces> {};

TEST_P(BadBuildingTest, IsRefusedWithTheFileAndThePlaceOfTheBadEntry) {
    Overlay("Prefabs/Level/Level_0_1.json", Level({Building(GetParam().parentFields), Spare()}));
    Boot();
    const std::string errors = Lines(engine::LogLevel::Error);
    EXPECT_NE(errors.find("Level_0_1"), std::string::npos) << errors;
    EXPECT_NE(errors.find(GetParam().says), std::string::npos) << errors;
    // The shipped first level is {0, 1}. A bad list does not load with the entry left out: the
    // whole level is passed over for the next one.
    EXPECT_EQ(Levels().CurLevel(), (LevelID{0, 2})) << "the level is skipped";
}

// The number in a message is the zero-based index of the bad entry: in NotAPath the first path is
// good and the 3 stands at index 1. NotAPiece names an object that does exist, so it reaches the
// component check that NoSuchObject never gets to.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadBuildingTest,
    ::testing::Values(BadPieces{"NotAList", {{"Children", "Building/Roof"}}, "Children: expected a list of object paths"},
                      BadPieces{"NotAPath", {{"Children", {"Building/Roof", 3}}}, "Children/1: expected an object path"},
                      BadPieces{"NoSuchObject", {{"Children", {"Building/Nope"}}}, "Children/0: no object 'Building/Nope'"},
                      BadPieces{"NotAPiece", {{"Children", {"Floor"}}}, "Children/0: object 'Floor' has no LevelBuildingChild"},
                      BadPieces{"NegativeTopple", {{"Topple", -0.2}}, "Topple: expected a share of the blow, 0 or more"},
                      BadPieces{"ToppleNotANumber", {{"Topple", "much"}}, "Topple"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
