// The level content component's authoring operations: the id from the resource name and the
// diamond paths from the children.

#include "game/core/LevelDataMono.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

namespace {

struct NameCase {
    const char* name;
    bool challenge;
    bool ok;
    LevelID id;
};

class LevelDataMonoAuthoringTest : public testing_support::EngineTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(LevelDataMonoAuthoringTest, TakesTheIdFromTheNameAndThePathsFromTheChildren) {
    const NameCase& c = GetParam();
    engine::SceneObject* root = Scene().CreateObject(c.name);
    for (const char* child : {"D_Path_A", "OriginalPosition", "D_Path_B", "Floor"}) Scene().CreateObject(child, root);
    Scene().CreateObject("D_Path_Nested", root->Child(1));  // not a direct child
    auto* content = root->AddComponent<LevelDataMono>();
    const bool ok = c.challenge ? content->DefaultSetValueChallenge() : content->DefaultSetValue();
    ASSERT_EQ(ok, c.ok);
    if (!c.ok) {
        EXPECT_EQ(content->data.ID, LevelID{}) << "nothing changes";
        EXPECT_TRUE(content->data.DiamondPath.empty());
        return;
    }
    EXPECT_EQ(content->data.ID, c.id);
    ASSERT_EQ(content->data.DiamondPath.size(), 2u);
    EXPECT_EQ(content->data.DiamondPath[0]->Name(), "D_Path_A");
    EXPECT_EQ(content->data.DiamondPath[1]->Name(), "D_Path_B");
}

INSTANTIATE_TEST_SUITE_P(Cases, LevelDataMonoAuthoringTest,
                         ::testing::Values(NameCase{"Level_3_2", false, true, {3, 2}},
                                           NameCase{"Level_12_5_copy", false, true, {12, 5}},
                                           NameCase{"ChaLv_7", true, true, {7, 1}},
                                           NameCase{"Level_3", false, false, {}},
                                           NameCase{"Level_x_2", false, false, {}},
                                           NameCase{"ChaLv_", true, false, {}}));

}  // namespace
