/*
 * Runs the shop screen, turning toggles, buttons and manager events into page rebuilds and widget
 * states. Init hands each page its records once, and Open then fires the tab for the stored
 * UIType. Tab changes go through ShowTab, which stores the tab, rebuilds its page and ends in
 * RefreshUI, where the random button's state is worked out from the page, the price and the
 * wallet. Pages call back into ShowPreview, SetLocked and RefreshUI. The trace at the end reads
 * the widgets back, so it reports what is shown.
 */
#include "game/ui/ShopUI.h"

#include "engine/Engine.h"
#include "game/config/ConfigManger.h"
#include "game/config/Localization.h"
#include "game/config/SkinDataBase.h"
#include "game/economy/CoinAdsManager.h"
#include "game/economy/PlayerData.h"
#include "game/economy/SkinManager.h"
#include "game/economy/SkinViewManager.h"
#include "game/platform/GameADManager.h"
#include "game/platform/GameAnalyticMgr.h"
#include "game/platform/TraceFields.h"
#include "game/ui/ShopUI_BallItem.h"
#include "game/ui/ShopUI_BallPage.h"
#include "game/ui/ShopUI_BoxPage.h"
#include "game/ui/ShopUI_BoxPage_Item.h"
#include "game/ui/UIManager.h"

#include <fmt/format.h>

namespace {

// The shop's shared field, one per engine.
struct ShopShared {
    // The first opening in an engine lands on the ball tab unless SetUIType was called before it.
    EShopUIType UIType = EShopUIType::Ball;
};

ShopShared& Shared() { return engine::Engine::Current()->GetSingletons().Get<ShopShared>(); }

void SetActive(engine::SceneObject* obj, bool on) {
    if (obj) obj->SetActive(on);
}

// An empty reference gives null, which SetActive above ignores, so the two can be chained on a
// widget the layout does not have.
template <typename T> engine::SceneObject* ObjectOf(const engine::ObjectRef<T>& ref) {
    T* c = ref.Get();
    return c ? &c->GetObject() : nullptr;
}

}  // namespace

EShopUIType ShopUI::UIType() { return Shared().UIType; }
void ShopUI::SetUIType(EShopUIType type) { Shared().UIType = type; }

void ShopUI::BindWidgets(engine::WidgetBinder& b) {
    b.Bind("Btn_Close", Btn_Close, "Button");
    b.Bind("Btn_RandomSkin", Btn_RandomSkin, "Button");
    b.Bind("Btn_GiftAD", Btn_GiftAD, "Button");
    b.Bind("UnlockSkinNum", UnlockSkinNum, "Text");
    b.Bind("RandomPrice", RandomPrice, "Text");
    b.Bind("ADDiamondCount", ADDiamondCount, "Text");
    b.Bind("Title", Title, "Text");
    b.Bind("Txt_AdCountdown", Txt_AdCountdown, "Text");
    b.Bind("Tgl_Ball", Tgl_Ball, "Toggle");
    b.Bind("Tgl_Tail", Tgl_Tail, "Toggle");
    b.Bind("Tgl_Box", Tgl_Box, "Toggle");
    // Both grids are the same component class; the ESkinType passed to InitDataList in Init is
    // what tells them apart.
    b.Bind("BallPage", BallPage, "ShopUI_BallPage");
    b.Bind("TailPage", TailPage, "ShopUI_BallPage");
    b.Bind("BoxPage", BoxPage, "ShopUI_BoxPage");
    b.Bind("LockUI", LockUI, "Image");
    b.Bind("Img_Adicon", Img_Adicon, "Image");
    b.BindObject("Gobj_AdAwardItem", Gobj_AdAwardItem);
    b.BindObject("Gobj_RandomOffer", Gobj_RandomOffer);
    b.Bind("Txt_LackDiamond", Txt_LackDiamond, "Text");
    b.Bind("Txt_AllUnlocked", Txt_AllUnlocked, "Text");
    b.Bind("SkinPreview", SkinPreview, "RawImage");
    b.Bind("Txt_ChooseName", Txt_ChooseName, "Text");
}

// Appends to both lists without clearing them and keeps the order of `all`. Every way of getting a
// skin other than Diamond counts as chest.
void ShopUI::SeparateList(const std::vector<const SkinDataBase*>& all, std::vector<const SkinDataBase*>& ordinary,
                          std::vector<const SkinDataBase*>& chest) {
    for (const SkinDataBase* r : all) (r->GetSkinWay == EGetSkinWay::Diamond ? ordinary : chest).push_back(r);
}

void ShopUI::Init() {
    if (engine::Button* b = Btn_Close.Get()) b->onClick.Subscribe(this, &ShopUI::CloseUI);
    if (engine::Button* b = Btn_RandomSkin.Get()) b->onClick.Subscribe(this, &ShopUI::ClickRandom);
    if (engine::Button* b = Btn_GiftAD.Get()) b->onClick.Subscribe(this, &ShopUI::ClickAD);
    if (engine::Toggle* t = Tgl_Ball.Get()) t->onValueChanged.Subscribe(this, &ShopUI::TglEvnt_Ball);
    if (engine::Toggle* t = Tgl_Tail.Get()) t->onValueChanged.Subscribe(this, &ShopUI::TglEvnt_Tail);
    if (engine::Toggle* t = Tgl_Box.Get()) t->onValueChanged.Subscribe(this, &ShopUI::TglEvnt_Box);

    // The pages only receive their lists here. The ordinary grids are filled later, when ShowTab
    // calls their Init.
    std::vector<const SkinDataBase*> balls, boxBalls, tails, boxTails;
    SeparateList(SkinManager::Records(ESkinType::Ball), balls, boxBalls);
    SeparateList(SkinManager::Records(ESkinType::Tail), tails, boxTails);
    if (ShopUI_BallPage* p = BallPage.Get()) p->InitDataList(*this, ESkinType::Ball, std::move(balls));
    if (ShopUI_BallPage* p = TailPage.Get()) p->InitDataList(*this, ESkinType::Tail, std::move(tails));
    if (ShopUI_BoxPage* p = BoxPage.Get()) p->InitDataList(*this, std::move(boxBalls), std::move(boxTails));

    // The handles are kept because these two events belong to managers reached through Instance(),
    // not to this screen; OnDestroy uses them to unsubscribe.
    _unlockHandle = SkinManager::Instance().UnlockCallback.Subscribe(this, &ShopUI::UnlockCallback);
    // Diamonds won by the video (or spent) change what the random button can say.
    _diamondHandle = PlayerData::Instance().OnDiamondChange.Subscribe(this, &ShopUI::OnDiamondChange);
    const GameParams* params = ConfigManger::Instance().GameParam();
    // Without game parameters the label reads "+0".
    if (engine::Text* t = ADDiamondCount.Get()) t->SetText(fmt::format("+{}", params ? params->SeeADDiamond : 0));
    RegisterTraceField();
}

void ShopUI::OnDestroy() {
    SkinManager::Instance().UnlockCallback.Unsubscribe(_unlockHandle);
    PlayerData::Instance().OnDiamondChange.Unsubscribe(_diamondHandle);
}

void ShopUI::Open() {
    // Each opening starts with taps allowed, whatever state the lock was left in.
    SetLocked(false);
    const EShopUIType type = UIType();
    engine::Toggle* toggle = type == EShopUIType::Tail  ? Tgl_Tail.Get()
                             : type == EShopUIType::Box ? Tgl_Box.Get()
                                                        : Tgl_Ball.Get();
    // A toggle that is already on has no change to report, so its handler is called directly and
    // the page is still rebuilt. Otherwise switching the toggle on brings the handler in through
    // onValueChanged.
    if (toggle && toggle->IsOn()) {
        if (type == EShopUIType::Tail) TglEvnt_Tail(true);
        else if (type == EShopUIType::Box) TglEvnt_Box(true);
        else TglEvnt_Ball(true);
    } else if (toggle) {
        toggle->SetIsOn(true);
    }
    GameAnalyticMgr::FuncOpenShop();
    // The callback holds a reference it checks instead of a bare `this`, so a call that comes
    // after the screen is gone does nothing.
    engine::ObjectRef<ShopUI> self(this);
    CoinAdsManager::Instance().SetAdBtn(Btn_GiftAD.Get(), Txt_AdCountdown.Get(), [self](bool available) {
        if (ShopUI* ui = self.Get()) ui->SetAdBtnState(available);
    });
    if (GameADManager* ads = GameADManager::instance()) ads->SelfHideBanner();
}

// Undoes what Open set up: the video button is released, the banner returns and the preview is
// emptied.
void ShopUI::Close() {
    CoinAdsManager::Instance().ClearAdBtn();
    if (GameADManager* ads = GameADManager::instance()) ads->SelfShowBanner();
    if (SkinViewManager* view = SkinViewManager::Instance()) view->ClearObj();
}

// --- tabs ---------------------------------------------------------------------------------

void ShopUI::TglEvnt_Ball(bool state) { ShowTab(EShopUIType::Ball, state); }
void ShopUI::TglEvnt_Tail(bool state) { ShowTab(EShopUIType::Tail, state); }
void ShopUI::TglEvnt_Box(bool state) { ShowTab(EShopUIType::Box, state); }

// A tab switched on rebuilds its page (the grids their lists, the chest tab its cells).
void ShopUI::ShowTab(EShopUIType type, bool state) {
    // At most one of `grid` and `box` is set, and both are null when the tab's page is not bound;
    // the calls below allow for that.
    ShopUI_BallPage* grid = type == EShopUIType::Ball ? BallPage.Get() : type == EShopUIType::Tail ? TailPage.Get() : nullptr;
    ShopUI_BoxPage* box = type == EShopUIType::Box ? BoxPage.Get() : nullptr;
    SetActive(grid ? &grid->GetObject() : box ? &box->GetObject() : nullptr, state);
    // Switching off leaves UIType alone, so it does not matter whether the old tab's "off" or the
    // new tab's "on" arrives first.
    if (!state) return;
    // The order counts from here on: RefreshUI finds its page through UIType, and asks it
    // HasSkinToUnlock, which is current only after the grid's Init has rebuilt unlockList.
    SetUIType(type);
    if (grid) grid->Init();
    if (box) box->Init();
    RefreshUI();
}

// Follows the stored UIType, not the toggles. A grid tab whose page is not bound also gives null.
ShopUI_BallPage* ShopUI::CurrentBallPage() const {
    switch (UIType()) {
        case EShopUIType::Ball: return BallPage.Get();
        case EShopUIType::Tail: return TailPage.Get();
        case EShopUIType::Box: break;
    }
    return nullptr;
}

// --- the random button --------------------------------------------------------------------

void ShopUI::RefreshUI() {
    if (engine::Text* t = Title.Get()) t->GetObject().SetActive(false);
    engine::SceneObject* button = ObjectOf(Btn_RandomSkin);
    const ShopUI_BallPage* page = CurrentBallPage();
    // The chest tab has no random unlock, so there is nothing more to fill in.
    if (!page) {
        SetActive(button, false);
        return;
    }
    const SkinManager& skins = SkinManager::Instance();
    const ESkinType type = page->SkinType;
    // Written before the price is checked, so the count stays right even when the button is
    // hidden.
    if (engine::Text* t = UnlockSkinNum.Get()) t->SetText(skins.GetUnlockNumString(type));
    const int price = skins.GetRandomPrice(type);
    // A price of zero or less means there is no offer, and the button disappears.
    SetActive(button, price > 0);
    if (price <= 0) return;
    if (engine::Text* t = RandomPrice.Get()) t->SetText(std::to_string(price));
    const bool collected = !page->HasSkinToUnlock();
    // The comparison is strict: at a price of 100, a wallet of 100 is enough and one of 99 is
    // short. A collected tab is never short, however empty the wallet.
    const bool shortOf = !collected && PlayerData::Instance().Diamond() < price;
    SetActive(Gobj_RandomOffer.Get(), !collected);
    SetActive(ObjectOf(Txt_AllUnlocked), collected);
    SetActive(ObjectOf(Txt_LackDiamond), shortOf);
    if (engine::Text* t = RandomPrice.Get()) t->SetColor(shortOf ? kPriceShort : engine::Color{1, 1, 1, 1});
    // Being short of diamonds leaves the button clickable, so the press still reaches RandomSkin,
    // whose IsDiamondEnough check turns it down.
    if (engine::Button* b = Btn_RandomSkin.Get()) b->SetInteractable(!collected);
}

// Reads the face back from the widgets rather than working it out again. The button itself is
// checked first because RefreshUI returns early when it hides it, leaving the two lines below as
// an earlier refresh set them.
std::string_view ShopUI::RandomButtonFace() const {
    const engine::Button* b = Btn_RandomSkin.Get();
    if (!b || !b->GetObject().ActiveSelf()) return "";
    if (const engine::Text* t = Txt_AllUnlocked.Get(); t && t->GetObject().ActiveSelf()) return "collected";
    if (const engine::Text* t = Txt_LackDiamond.Get(); t && t->GetObject().ActiveSelf()) return "short";
    return "offer";
}

// The click is reported before RandomSkin decides anything, so presses that buy nothing are
// counted as well.
void ShopUI::ClickRandom() {
    if (UIType() == EShopUIType::Tail) {
        GameAnalyticMgr::Func_RandomSkin(ESkinType::Tail);
        if (ShopUI_BallPage* p = TailPage.Get()) p->RandomSkin();
    } else {
        GameAnalyticMgr::Func_RandomSkin(ESkinType::Ball);
        if (ShopUI_BallPage* p = BallPage.Get()) p->RandomSkin();
    }
}

// The amount passed in is ignored, since RefreshUI reads the wallet itself. A hidden shop skips
// the work; the next Open refreshes it through ShowTab.
void ShopUI::OnDiamondChange(int) {
    if (GetObject().ActiveInHierarchy()) RefreshUI();
}

// Brings the count and price up to date after an unlock. The "collected" face depends on the
// page's unlockList instead, so after a random unlock it waits until FinishReveal rebuilds that
// list.
void ShopUI::UnlockCallback() { RefreshUI(); }

// --- the video button, the preview, closing -------------------------------------------------

void ShopUI::ClickAD() { CoinAdsManager::Instance().ClickSeeAD(); }

// Called by CoinAdsManager through the callback given in Open. Only the award and the icon's tint
// change here, not whether the button can be pressed.
void ShopUI::SetAdBtnState(bool available) {
    SetActive(Gobj_AdAwardItem.Get(), available);
    if (engine::Image* icon = Img_Adicon.Get()) icon->SetColor(available ? engine::Color{1, 1, 1, 1} : kAdIconOff);
}

void ShopUI::ShowPreview(ESkinType type, const SkinDataBase* record) {
    // The name is set even while the screen is hidden; the preview below is touched only when the
    // screen is active. A null record clears the name.
    if (engine::Text* t = Txt_ChooseName.Get()) t->SetText(record ? Localization::Instance().Tr(record->Name) : std::string());
    if (!GetObject().ActiveInHierarchy()) return;
    SkinViewManager* view = SkinViewManager::Instance();
    if (!view) return;
    // The previous preview is cleared first, so skins do not pile up while the random highlight
    // jumps from one to the next.
    view->ClearObj();
    view->ShowSkinOjb(type, record);
}

void ShopUI::SetLocked(bool locked) {
    if (engine::Image* lock = LockUI.Get()) lock->GetObject().SetActive(locked);
}

// Closing goes through UIManager by NAME rather than by calling Close directly.
void ShopUI::CloseUI() {
    SkinManager::Instance().RefreshSkinObj();
    if (UIManager* ui = UIManager::Instance()) ui->Close(NAME);
}

// --- trace ----------------------------------------------------------------------------------

namespace {

// The switch has no default, so a compiler that warns about unhandled enum values will point here
// when a tab is added.
const char* TabName(EShopUIType t) {
    switch (t) {
        case EShopUIType::Ball: return "ball";
        case EShopUIType::Tail: return "tail";
        case EShopUIType::Box: return "box";
    }
    return "";
}

// Takes the base class so that grid cells and chest cells share one format. The flags are what the
// cell displays: a prize still being revealed reports unlocked as false although SkinManager
// already counts it as owned. A cell without a record has a null id.
nlohmann::json CellJson(const ShopUI_BallItemBase& c) {
    return {{"id", c.Data ? nlohmann::json(c.Data->ID) : nlohmann::json()},
            {"unlocked", c.IsUnlockShown()},
            {"selected", c.IsSelectedShown()},
            {"equipped", c.IsEquipShown()},
            {"placeholder", c.ShowsPlaceholder()}};
}

}  // namespace

void ShopUI::RegisterTraceField() {
    engine::ObjectRef<ShopUI> self(this);
    TraceFields::Instance().Register("shop", [self]() -> nlohmann::json {
        const ShopUI* ui = self.Get();
        // A null pointer turns into JSON null, which is how a destroyed screen is reported.
        if (!ui) return nullptr;
        nlohmann::json j;
        j["open"] = ui->GetObject().ActiveSelf();
        j["tab"] = TabName(UIType());
        j["count"] = ui->UnlockSkinNum ? ui->UnlockSkinNum->GetText() : "";
        const std::string_view face = ui->RandomButtonFace();
        j["random"] = face.empty() ? nlohmann::json() : nlohmann::json(face);
        // The price label keeps its last text while the button is hidden, so the price is reported
        // as null then.
        j["price"] = face.empty() || !ui->RandomPrice ? nlohmann::json() : nlohmann::json(ui->RandomPrice->GetText());
        j["locked"] = ui->LockUI && ui->LockUI->GetObject().ActiveSelf();
        j["chosenName"] = ui->Txt_ChooseName ? ui->Txt_ChooseName->GetText() : "";
        if (const ShopUI_BallPage* page = ui->CurrentBallPage()) {
            j["revealing"] = page->isShowingUnlockAnimation ? nlohmann::json(page->CurUnlockID) : nlohmann::json();
            j["chosen"] = page->ChooseSkin ? nlohmann::json(page->ChooseSkin->ID) : nlohmann::json();
            nlohmann::json cells = nlohmann::json::array();
            if (const engine::UIDynamic* list = page->UIDynamic_Content.Get()) {
                // The list holds only the cells it has made, not one for each skin; "data" tells
                // which entry of SkinList a cell stands for.
                for (const auto& ref : list->ListItem()) {
                    const engine::UIDynamicItem* item = ref.Get();
                    const ShopUI_BallItem* cell = item ? item->GetObject().GetComponent<ShopUI_BallItem>() : nullptr;
                    if (!cell) continue;
                    nlohmann::json c = CellJson(*cell);
                    c["data"] = item->DataIndex;
                    cells.push_back(std::move(c));
                }
                j["firstLine"] = list->CurScrollPerLineIndex();
                j["made"] = list->CreatedCount();
            }
            j["cells"] = std::move(cells);
        } else if (const ShopUI_BoxPage* box = ui->BoxPage.Get()) {
            nlohmann::json cells = nlohmann::json::array();
            // Chest cells come in one array, balls before tails, so each carries its type.
            for (ESkinType type : {ESkinType::Ball, ESkinType::Tail})
                for (const auto& ref : box->Items(type))
                    if (const ShopUI_BoxPage_Item* cell = ref.Get()) {
                        nlohmann::json c = CellJson(*cell);
                        c["type"] = type == ESkinType::Ball ? "ball" : "tail";
                        cells.push_back(std::move(c));
                    }
            j["cells"] = std::move(cells);
        }
        if (const SkinViewManager* view = SkinViewManager::Instance()) {
            // Without a camera "on" is false, and without a camera or its target texture "frames"
            // is 0.
            const auto* cam = view->rtCam.Get();
            j["preview"] = {{"on", cam && cam->Enabled()},
                            {"ball", view->ShownName(ESkinType::Ball)},
                            {"tail", view->ShownName(ESkinType::Tail)},
                            {"box", view->BoxShown()},
                            {"frames", cam && cam->targetTexture ? cam->targetTexture->renderCount : 0}};
        }
        return j;
    });
}
