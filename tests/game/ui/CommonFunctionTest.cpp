// CommonFunction: host configuration values, list and text conversions, the UI hit test.

#include "game/ui/CommonFunction.h"
#include "tests/engine/ui/UITestScene.h"
#include "tests/game/ui/UITestSupport.h"

#include <gtest/gtest.h>

namespace {

using Strings = std::vector<std::string>;

// A separator closes the piece before it, so text after the last separator counts only when it is
// not empty. "3,5," gives two pieces, while "," gives one empty piece and ",4" gives an empty
// piece followed by "4".
TEST(CommonFunctionTest, ToStringListDropsOnlyAnEmptyLastPiece) {
    struct Case {
        const char* in;
        Strings out;
    };
    const Case cases[] = {
        {"", {}}, {"3,5,", {"3", "5"}}, {"3,,5", {"3", "", "5"}}, {",", {""}}, {",,", {"", ""}},
        {"7", {"7"}}, {",4", {"", "4"}},
    };
    for (const auto& c : cases) EXPECT_EQ(CommonFunction::ToStringList(c.in, ','), c.out) << '"' << c.in << '"';
}

// ListToString writes the separator after the last element too, and the parser's rule of dropping
// an empty last piece is what lets its output be read back without an extra element.
TEST(CommonFunctionTest, ListsRoundTripThroughText) {
    EXPECT_EQ(CommonFunction::ListToString(std::vector<int>{1, 2}, ','), "1,2,");
    EXPECT_EQ(CommonFunction::ListToString(std::vector<int>{}, ','), "");
    EXPECT_EQ(CommonFunction::ListToString(std::vector<int>{-5, 2147483647}, '|'), "-5|2147483647|");
    // The number lists skip an empty piece in the middle, which ToStringList keeps, and they
    // accept a leading plus sign: four pieces go in, three numbers come out.
    auto ints = CommonFunction::ToIntList("3,,-5,+7,", ',');
    ASSERT_TRUE(ints) << ints.Error();
    EXPECT_EQ(ints.Value(), (std::vector<int>{3, -5, 7}));
    auto uints = CommonFunction::ToUintList(CommonFunction::ListToString(std::vector<std::uint32_t>{1, 4294967295u}, ','), ',');
    ASSERT_TRUE(uints) << uints.Error();
    EXPECT_EQ(uints.Value(), (std::vector<std::uint32_t>{1, 4294967295u}));
}

TEST(CommonFunctionTest, PiecesThatAreNotNumbersAreReportedWithTheirPlace) {
    struct Case {
        const char* in;
        bool isUnsigned;
        const char* fragment;
    };
    // Places count from 1. 2147483648 and 4294967296 are each one past the largest value of their
    // type and must fail rather than wrap. Spaces are not trimmed, trailing letters are not
    // ignored, and a plus sign must be followed by digits.
    const Case cases[] = {
        {"1,x,3", false, "piece 2 \"x\""},      {"1, 2", false, "piece 2 \" 2\""},
        {"2147483648", false, "piece 1"},       {"-1", true, "piece 1 \"-1\""},
        {"4294967296,", true, "piece 1"},       {"12abc", false, "piece 1 \"12abc\""},
        {"+", false, "piece 1"},                {"+-3", false, "piece 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        const std::string err = c.isUnsigned ? CommonFunction::ToUintList(c.in, ',').Error()
                                             : CommonFunction::ToIntList(c.in, ',').Error();
        EXPECT_NE(err.find(c.fragment), std::string::npos) << err;
    }
}

class CommonFunctionHostTest : public ui_test::UITest {};

// The fake host answers 0 for a key it does not have, so a configured 0 and a missing key look the
// same and both give the default. A negative value is a real answer and passes through.
TEST_F(CommonFunctionHostTest, HostValuesOfZeroGiveTheDefault) {
    hostPtr->configInt["adGiftLag"] = 4;
    hostPtr->configInt["zero"] = 0;
    hostPtr->configInt["negative"] = -2;
    hostPtr->configBool["freeKeyPlus"] = true;
    EXPECT_EQ(CommonFunction::GetInlandValue("adGiftLag", 1), 4);
    EXPECT_EQ(CommonFunction::GetInlandValue("zero", 9), 9);
    EXPECT_EQ(CommonFunction::GetInlandValue("absent", 7), 7);
    EXPECT_EQ(CommonFunction::GetInlandValue("negative", 7), -2);
    EXPECT_TRUE(CommonFunction::GetInlandValue_Boolean("freeKeyPlus", false));
    EXPECT_FALSE(CommonFunction::GetInlandValue_Boolean("absent", false));
    // An offline host answers nothing: the defaults apply.
    engine->SetHost(std::make_unique<engine::OfflineHost>());
    // hostPtr pointed at the host that was just replaced, so it must not be used from here on.
    EXPECT_EQ(CommonFunction::GetInlandValue("adGiftLag", 1), 1);
    EXPECT_TRUE(CommonFunction::GetInlandValue_Boolean("x", true));
}

TEST_F(CommonFunctionHostTest, TouchedGUIObjectsAsksTheHitTestAtThePointer) {
    ui_test::MakeWidget(*engine, canvas, "Button", {100, 100}, {200, 200});
    // A queued event takes effect when a frame runs, hence the frame before each check. The
    // pointer is never released, so the second answer depends on its position and not on the
    // press.
    engine->GetInput().QueuePointer(engine::PointerAction::Down, {150, 150});
    RunFrames(1);
    EXPECT_TRUE(CommonFunction::IsTouchedGUIObjects());
    engine->GetInput().QueuePointer(engine::PointerAction::Move, {600, 900});
    RunFrames(1);
    EXPECT_FALSE(CommonFunction::IsTouchedGUIObjects());
}

}  // namespace
