#pragma once
// ShopUI (screen "ShopUI"): the skin shop, opened from the HUD's skin button. Three tabs: the
// ordinary ball skins and tail skins (grids with a random unlock for diamonds; a tap on an
// owned skin wears it) and the chest skins (won from chests only, worn here). A turning
// preview of the selected skin stands above the grid. The shop also hosts the daily
// free-diamond video button, and hides the banner while it is open.
//
// The random unlock button always says what a press would do: the price, or, short of
// diamonds, the same price marked as short (a press then shows the hint and spends nothing),
// or, when every ordinary skin of the tab is owned but chest skins are still to win, that all
// are collected (the button does nothing). Once every skin of the type is owned it is hidden.

#include "engine/scene/ObjectRef.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/platform/ESkinType.h"
#include "game/ui/EShopUIType.h"
#include "game/ui/UIBase.h"

#include <string_view>
#include <vector>

class ShopUI_BallPage;
class ShopUI_BoxPage;
class SkinDataBase;

class ShopUI : public UIBase {
public:
    using UIBase::UIBase;
    static constexpr std::string_view NAME = "ShopUI";
    // The tint of the video icon while no video can be had.
    static constexpr engine::Color kAdIconOff{200 / 255.0f, 200 / 255.0f, 200 / 255.0f, 1};
    // The price's colour while the wallet is short of it.
    static constexpr engine::Color kPriceShort{1.0f, 0.42f, 0.36f, 1};

    // The tab shown at the next opening (kept per engine; the tabs and the HUD set it).
    static EShopUIType UIType();
    static void SetUIType(EShopUIType type);

    // --- widgets ---------------------------------------------------------------------------
    engine::ObjectRef<engine::Button> Btn_Close, Btn_RandomSkin, Btn_GiftAD;
    engine::ObjectRef<engine::Text> UnlockSkinNum, RandomPrice, ADDiamondCount, Title, Txt_AdCountdown;
    engine::ObjectRef<engine::Toggle> Tgl_Ball, Tgl_Tail, Tgl_Box;
    engine::ObjectRef<ShopUI_BallPage> BallPage, TailPage;
    engine::ObjectRef<ShopUI_BoxPage> BoxPage;
    engine::ObjectRef<engine::Image> LockUI, Img_Adicon;
    engine::ObjectRef<engine::SceneObject> Gobj_AdAwardItem;
    // The random button's faces: its offer (label, diamond, price), the short-of-diamonds line
    // and the everything-collected line.
    engine::ObjectRef<engine::SceneObject> Gobj_RandomOffer;
    engine::ObjectRef<engine::Text> Txt_LackDiamond, Txt_AllUnlocked;
    // The preview of the selected skin and its name.
    engine::ObjectRef<engine::RawImage> SkinPreview;
    engine::ObjectRef<engine::Text> Txt_ChooseName;

    void BindWidgets(engine::WidgetBinder& b) override;
    void Init() override;
    void Open() override;
    void Close() override;
    void OnDestroy() override;

    void TglEvnt_Ball(bool state);
    void TglEvnt_Tail(bool state);
    void TglEvnt_Box(bool state);
    void RefreshUI();
    void ClickRandom();
    void ClickAD();
    void SetAdBtnState(bool available);
    void UnlockCallback();
    void CloseUI();
    // Shows `record` in the preview (null: nothing).
    void ShowPreview(ESkinType type, const SkinDataBase* record);
    // Shows the lock that blocks every tap (a random unlock is being revealed).
    void SetLocked(bool locked);

    // The page of the tab shown (null on the chest tab).
    ShopUI_BallPage* CurrentBallPage() const;
    // What the random button says now: "offer", "short", "collected", or "" while hidden.
    std::string_view RandomButtonFace() const;

    static void SeparateList(const std::vector<const SkinDataBase*>& all, std::vector<const SkinDataBase*>& ordinary,
                             std::vector<const SkinDataBase*>& chest);

private:
    void OnDiamondChange(int);
    void ShowTab(EShopUIType type, bool state);
    void RegisterTraceField();
    engine::EventHandle _unlockHandle, _diamondHandle;
};
