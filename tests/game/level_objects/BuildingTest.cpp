// Buildings: pieces frozen until the building is hit, freed all at once by the first ball
// contact (which also stops the building's motion and lets the ball keep its speed), and bad
// piece lists in the level file.

#include "engine/physics/Rigidbody.h"
#include "engine/tween/TweenAnimation.h"
#include "game/level_objects/LevelBuildingChild.h"
#include "game/level_objects/LevelBuildingParent.h"
#include "tests/game/level_objects/TargetLevel.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using namespace target_testing;

// Ordered from the ground up: Building uses the index as the storey.
const std::array<const char*, 3> kPieces = {"Floor1", "Floor2", "Roof"};

// A three-storey building at z = 3 swaying along x; its pieces move with it, so they are movable.
json Building(json parentFields) {
    json parent = {{"type", "LevelBuildingParent"}};
    // Merges the caller's fields into the component, which lets a test add a Children list, good
    // or bad, or leave it out.
    parent.update(parentFields);
    json b = {{"name", "Building"},
              {"position", {0, 0, 3}},
              {"components",
               {parent,
                {{"type", "TweenAnimation"}, {"Kind", "LocalMove"}, {"To", {1, 0, 0}}, {"Relative", true},
                 {"Duration", 2}, {"Loops", -1}, {"LoopType", "Yoyo"}, {"Ease", "InOutSine"}}}},
              {"children", json::array()}};
    for (std::size_t i = 0; i < kPieces.size(); ++i) {
        json piece = Block(kPieces[i], 0, 0, {{"type", "LevelBuildingChild"}, {"IsMovable", true}}, {2, 1, 1});
        // Replaces the position Block was given with one relative to the building. The centres lie
        // at 0.5, 1.5 and 2.5, one storey apart.
        piece["position"] = {0, 0.5 + static_cast<double>(i), 0};
        b["children"].push_back(piece);
    }
    return b;
}

// A target well away from the building, present in the good and the bad levels alike.
json Spare() { return Block("Spare", 5, 10, {{"IsMovable", true}}); }

class BuildingTest : public TargetLevelTest {
protected:
    LevelBuildingChild& Piece(const char* name) { return Target<LevelBuildingChild>(std::string("Building/") + name); }
    // A piece counts as frozen while its body is kinematic, so that physics cannot move it.
    int FrozenPieces() {
        int n = 0;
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
    // Holds for both cases: with no list authored the parent gathers its three pieces itself,
    // otherwise it takes the listed ones.
    ASSERT_EQ(parent.Children.size(), kPieces.size());
    for (const char* p : kPieces) EXPECT_EQ(Piece(p).buildingParent.Get(), &parent) << p;
    EXPECT_EQ(FrozenPieces(), 3);
    RunSeconds(0.6);
    EXPECT_TRUE(sway.IsPlaying());

    // An unhit target slides into the ground floor.
    LevelTarget& pusher = Target("Pusher");
    // Without gravity the pusher keeps its height and travels straight towards the building.
    pusher.Body()->SetUseGravity(false);
    pusher.Body()->SetVelocity({0, 0, 4});
    RunSeconds(0.6);
    // The pusher started at 4, so the lost speed proves that contact took place. Without this
    // check the pieces could count as still frozen merely because nothing touched them.
    EXPECT_LT(pusher.Body()->Velocity().z, 3.5f) << "it struck the building";
    EXPECT_EQ(FrozenPieces(), 3);
    EXPECT_TRUE(sway.IsPlaying());
    EXPECT_FALSE(parent.HasEnableRigs());

    // The ball strikes the middle floor.
    engine::Rigidbody& ball = TestBall({0.5f, 1.5f, 0}, {0, 0, 10});
    // A negative result means that the hit did not happen within the second allowed.
    ASSERT_GE(SecondsUntil([&] { return Piece("Floor2").HasHit(); }, 1), 0);
    // A body striking a kinematic one would normally bounce or stop, so an unchanged 10 shows that
    // the ball's speed is preserved through the contact.
    EXPECT_NEAR(ball.Velocity().z, 10, 0.1f) << "the ball keeps the speed it struck with";
    // Only Floor2 was struck, yet no piece is left frozen: the hit on one child releases the whole
    // building through its parent.
    EXPECT_EQ(FrozenPieces(), 0);
    EXPECT_FALSE(sway.IsPlaying());
    EXPECT_TRUE(parent.HasEnableRigs());
    EXPECT_TRUE(Piece("Floor2").HitReasonIsPlayer);
    const engine::Vector3 stoppedAt = Obj("Building").GetTransform().Position();
    RunSeconds(0.5);
    // The comparison is exact, so even a slight remainder of the sway during the half second would
    // fail.
    EXPECT_EQ(Obj("Building").GetTransform().Position(), stoppedAt);
}

// The authored list names the pieces from the top down, the reverse of kPieces, so the outcome
// must not depend on their order.
INSTANTIATE_TEST_SUITE_P(Cases, BuildingPiecesTest,
                         ::testing::Values(PieceList{"CollectedWhenCreated", json::object()},
                                           PieceList{"Authored", {{"Children", {"Building/Roof", "Building/Floor2",
                                                                                "Building/Floor1"}}}}),
                         [](const auto& p) { return std::string(p.param.name); });

struct BadPieces {
    const char* name;
    json children;
    const char* says;
};

class BadBuildingTest : public BuildingTest, public ::testing::WithParamInterface<BadPieces> {};

TEST_P(BadBuildingTest, IsRefusedWithTheFileAndThePlaceOfTheBadEntry) {
    // Boots directly instead of using Play, because this level is expected to be refused and never
    // becomes playable.
    Overlay("Prefabs/Level/Level_0_1.json", Level({Building({{"Children", GetParam().children}}), Spare()}));
    Boot();
    const std::string errors = Lines(engine::LogLevel::Error);
    EXPECT_NE(errors.find("Level_0_1"), std::string::npos) << errors;
    EXPECT_NE(errors.find(GetParam().says), std::string::npos) << errors;
    EXPECT_EQ(Levels().CurLevel(), (LevelID{0, 2})) << "the level is skipped";
}

// Entries are numbered from zero, so Children/1 is the 3 that follows a valid path. The last two
// cases differ in how far the lookup gets: one path finds no object, the other finds one that is
// not a building piece.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadBuildingTest,
    ::testing::Values(BadPieces{"NotAList", "Building/Roof", "Children: expected a list of object paths"},
                      BadPieces{"NotAPath", {"Building/Roof", 3}, "Children/1: expected an object path"},
                      BadPieces{"NoSuchObject", {"Building/Nope"}, "Children/0: no object 'Building/Nope'"},
                      BadPieces{"NotAPiece", {"Floor"}, "Children/0: object 'Floor' has no LevelBuildingChild"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
