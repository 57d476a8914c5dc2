// The skin preview in the real game scene: its camera is on only while something is shown (the
// frames it renders are counted by the shop's scenario test),
// a new choice replaces the model on its parent, the preview's layer stays out of the game
// camera, and a model that is not there is said once and shows nothing.

#include "engine/render/Camera.h"
#include "game/config/SkinDataBase.h"
#include "game/core/Const.h"
#include "game/economy/SkinManager.h"
#include "game/economy/SkinViewManager.h"
#include "tests/support/GameScene.h"

#include <gtest/gtest.h>

namespace {

class SkinViewManagerTest : public testing_support::GameSceneTest {
protected:
    SkinViewManager& View() { return *SkinViewManager::Instance(); }
    bool CameraOn() { return View().rtCam && View().rtCam->Enabled(); }
};

TEST_F(SkinViewManagerTest, RendersOnlyWhileSomethingIsShown) {
    Boot();
    ASSERT_TRUE(View().GetSkinRenderTexture());
    EXPECT_EQ(View().GetSkinRenderTexture()->Name(), "SkinPreview");
    const int layer = engine->GetLayers().NameToLayer(Const::LayerName::SkinView);
    EXPECT_FALSE(engine::Camera::Main(engine->GetScene())->cullingMask & (1u << layer)) << "the game camera leaves it out";
    RunFrames(3);
    EXPECT_FALSE(CameraOn());

    View().ShowSkinOjb(ESkinType::Ball, SkinManager::FindRecord(ESkinType::Ball, 5));
    View().ShowSkinOjb(ESkinType::Ball, SkinManager::FindRecord(ESkinType::Ball, 9));  // a new choice replaces it
    View().ShowSkinOjb(ESkinType::Tail, SkinManager::FindRecord(ESkinType::Tail, 51));
    RunFrames(3);
    EXPECT_TRUE(CameraOn());
    EXPECT_EQ(View().ShownName(ESkinType::Ball), "ball_09");
    EXPECT_EQ(View().SkinBallParent->ChildCount(), 1u);
    EXPECT_EQ(View().ShownName(ESkinType::Tail), "tail_02");
    const float turned = View().SkinBallParent->GetTransform().LocalEulerAngles().y;
    RunFrames(10);
    EXPECT_NE(View().SkinBallParent->GetTransform().LocalEulerAngles().y, turned) << "it turns";

    View().ClearObj();
    RunFrames(3);
    EXPECT_FALSE(CameraOn());
    EXPECT_FALSE(View().IsShowing());
    View().ShowBox();
    EXPECT_TRUE(View().BoxShown());
    EXPECT_TRUE(CameraOn());
}

TEST_F(SkinViewManagerTest, AMissingModelIsSaidOnceAndShowsNothing) {
    Boot();
    SkinDataBase lost;
    lost.ID = 77;
    lost.SourceName = "tail_lost";
    for (int i = 0; i < 2; ++i) View().ShowSkinOjb(ESkinType::Tail, &lost);
    int lines = 0;
    for (const auto& l : engine->GetLog().Lines())
        if (l.level == engine::LogLevel::Error && l.text.find("Prefabs/Show/tail_lost") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 1);
    EXPECT_FALSE(View().IsShowing());
    EXPECT_FALSE(CameraOn());
}

}  // namespace
