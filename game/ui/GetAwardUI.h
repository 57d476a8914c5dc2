#pragma once
// GetAwardUI (screen "GetAwardUI"): the small popup that shows what the player just got, a skin
// (its icon and name) or a number of diamonds, with a short pop-in. Whoever opens it first hands
// it what to show through the setters below; a one-time callback runs when it closes.
//
// What it shows is held per engine, not in the screen: the setters are called before the screen
// is opened, also before its layout has been bound. A skin the tables do not have shows its
// empty icon and its id as the name (with the table's error line), never a stale award.

#include "engine/scene/ObjectRef.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/platform/ESkinType.h"
#include "game/ui/UIBase.h"

#include <cstdint>
#include <functional>
#include <string_view>

class SkinDataBase;

enum class EAwardUIType : std::int32_t {
    Diamond = 0,
    Skin = 1,
};

class GetAwardUI : public UIBase {
public:
    using UIBase::UIBase;
    static constexpr std::string_view NAME = "GetAwardUI";
    // The panel's pop-in: from kPopFrom of its size to full over kPopSeconds (OutBack).
    static constexpr float kPopFrom = 0.3f;
    static constexpr float kPopSeconds = 0.35f;

    // --- what to show (before Open) --------------------------------------------------------
    static void SetSkinAward(ESkinType skinType, std::uint32_t id);
    static void SetDiamondAward(int count);
    // Runs once, at the next close; a later close without a new callback runs nothing.
    static void SetCloseCallback(std::function<void()> callback);
    // Runs the pending close callback once now (the popup could not be shown).
    static void RunCloseCallback();
    static EAwardUIType AwardUIType();
    static int DiamondCount();
    static ESkinType SkinType();
    static const SkinDataBase* SkinData();

    // --- widgets ---------------------------------------------------------------------------
    engine::ObjectRef<engine::Button> Btn_Close;
    engine::ObjectRef<engine::SceneObject> Gobj_DiamondObj, Panel;
    engine::ObjectRef<engine::Text> Txt_Diamond, Txt_Name;
    engine::ObjectRef<engine::Image> Img_SkinIcon;

    void BindWidgets(engine::WidgetBinder& b) override;
    void Init() override;
    void Open() override;
    void Close() override;

    void BtnEvnt_Close();

private:
    engine::TweenHandle _pop;
};
