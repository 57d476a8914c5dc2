/*
 * Drives one grid of ordinary skins: choosing, wearing and the random unlock. The grid recycles
 * its cells, so ChooseSkin and SkinManager hold the truth, while _chooseItem and _equipedItem are
 * only shortcuts to cells that may since show another skin or be out of sight. A purchase runs
 * from RandomSkin through ClickRandomBuy and repeated NextBeat calls to FinishReveal, with
 * CurUnlockID marking the prize as still hidden in between.
 */
#include "game/ui/ShopUI_BallPage.h"

#include "engine/Engine.h"
#include "game/config/SkinDataBase.h"
#include "game/economy/PlayerData.h"
#include "game/economy/RandomSet.h"
#include "game/economy/SkinManager.h"
#include "game/platform/VibratorTool.h"
#include "game/ui/GetAwardUI.h"
#include "game/ui/ShopUI.h"
#include "game/ui/ShopUI_BallItem.h"
#include "game/ui/UIManager.h"

namespace {

ShopUI_BallItem* CellOf(const engine::UIDynamicItem* item) {
    return item ? item->GetObject().GetComponent<ShopUI_BallItem>() : nullptr;
}

}  // namespace

void ShopUI_BallPage::InitDataList(ShopUI& shopui, ESkinType type, std::vector<const SkinDataBase*> list) {
    _shopUI = &shopui;
    SkinType = type;
    SkinList = std::move(list);
}

void ShopUI_BallPage::Init() {
    engine::UIDynamic* list = UIDynamic_Content.Get();
    if (!list) return;
    engine::ObjectRef<ShopUI_BallPage> self(this);
    // Set before list->Init so that the cells made for the new list are filled from this page.
    list->UpdateItem = [self](engine::SceneObject& item, int index) {
        if (ShopUI_BallPage* page = self.Get()) page->UpdateItem(item, index);
    };
    list->Init(static_cast<int>(SkinList.size()));
    SetUnlockList();
    // The worn skin is the selected one; its cell, when in sight, is marked.
    const std::uint32_t worn = SkinManager::Instance().GetCurSkinID(SkinType);
    _equipedItem = nullptr;
    ShopUI_BallItem* wornCell = nullptr;
    for (const auto& ref : list->ListItem()) {
        ShopUI_BallItem* cell = CellOf(ref.Get());
        if (!cell) continue;
        cell->RefreshItem();
        if (cell->Data && cell->Data->ID == worn) {
            wornCell = cell;
            break;
        }
    }
    _equipedItem = wornCell;
    const SkinDataBase* wornRecord = nullptr;
    for (const SkinDataBase* r : SkinList)
        if (r->ID == worn) wornRecord = r;
    // Forgotten first, because after the rebuild the old cell may show a different skin and must
    // not be unmarked by RandomChooseItem.
    _chooseItem = nullptr;
    // A worn chest skin is not on this page: the preview still shows what the ball wears.
    RandomChooseItem(wornRecord ? wornRecord : SkinManager::FindRecord(SkinType, worn), wornCell);
    // With no choice on this page, cells fall back to marking the worn skin, and AutoEquip has
    // nothing to put on.
    if (!wornRecord) ChooseSkin = nullptr;
}

void ShopUI_BallPage::UpdateItem(engine::SceneObject& item, int index) {
    ShopUI_BallItem* cell = item.GetComponent<ShopUI_BallItem>();
    if (!cell || index < 0 || index >= static_cast<int>(SkinList.size())) return;
    cell->InitItem(*this, SkinList[static_cast<std::size_t>(index)]);
}

// Holds positions in SkinList, not skin IDs. With four skins, where 0 is owned and 2 has weight 0,
// the list is {1, 3}. It has to be rebuilt after an unlock.
void ShopUI_BallPage::SetUnlockList() {
    unlockList.clear();
    for (std::size_t i = 0; i < SkinList.size(); ++i)
        if (!IsSkinUnlock(SkinList[i]->ID) && SkinList[i]->Weight() > 0) unlockList.push_back(static_cast<int>(i));
}

bool ShopUI_BallPage::IsSkinUnlock(std::uint32_t id) const { return SkinManager::Instance().IsSkinUnlock(SkinType, id); }

// Moves the mark and the preview but does not wear the skin, so the picking animation can pass
// over skins not owned. `cell` is null when the skin is out of sight.
void ShopUI_BallPage::RandomChooseItem(const SkinDataBase* record, ShopUI_BallItem* cell) {
    ChooseSkin = record;
    if (ShopUI_BallItem* old = _chooseItem.Get(); old && old != cell) old->SetSelected(false);
    if (cell) cell->SetSelected(true);
    _chooseItem = cell;
    if (ShopUI* ui = _shopUI.Get()) ui->ShowPreview(SkinType, record);
}

void ShopUI_BallPage::ChooseItem(const SkinDataBase* record, ShopUI_BallItem* cell) {
    // Choosing comes first because AutoEquip works from ChooseSkin and _chooseItem.
    RandomChooseItem(record, cell);
    AutoEquip();
}

ShopUI_BallItem* ShopUI_BallPage::CellShowing(std::uint32_t id) const {
    const engine::UIDynamic* list = UIDynamic_Content.Get();
    if (!list) return nullptr;
    for (const auto& ref : list->ListItem())
        if (ShopUI_BallItem* cell = CellOf(ref.Get()); cell && cell->Data && cell->Data->ID == id) return cell;
    return nullptr;
}

void ShopUI_BallPage::AutoEquip() {
    // Skins that are locked or still being revealed are not put on, even when highlighted.
    if (!ChooseSkin || !IsSkinUnlock(ChooseSkin->ID) || ChooseSkin->ID == CurUnlockID) return;
    SkinManager& skins = SkinManager::Instance();
    const std::uint32_t worn = skins.GetCurSkinID(SkinType);
    ShopUI_BallItem* equipped = _equipedItem.Get();
    // The remembered cell may have been recycled for another record, so it counts only if it still
    // shows the worn skin.
    if (!equipped || !equipped->Data || equipped->Data->ID != worn) equipped = CellShowing(worn);
    if (equipped && equipped->Data != ChooseSkin) {
        equipped->SetEquiped(false);
        equipped->SetSelected(false);
    }
    // Must come before RefreshItem, which asks SkinManager which skin is worn.
    skins.SetCurSkin(SkinType, ChooseSkin->ID);
    ShopUI_BallItem* chosen = _chooseItem.Get();
    if (!chosen || chosen->Data != ChooseSkin) chosen = CellShowing(ChooseSkin->ID);
    if (chosen) {
        chosen->RefreshItem();
        chosen->SetEquiped(true);
    }
    _equipedItem = chosen;
}

// --- the random unlock ----------------------------------------------------------------------

void ShopUI_BallPage::RandomSkin() {
    if (isShowingUnlockAnimation || unlockList.empty()) return;
    CurUnlockID = 0;
    const int price = SkinManager::Instance().GetRandomPrice(SkinType);
    PlayerData& wallet = PlayerData::Instance();
    // Nothing has been paid or locked yet, so a refusal leaves the page ready for the next click.
    if (!wallet.IsDiamondEnough(price, true)) return;
    // Set before the payment and unlock, so a click arriving from here on is turned away above.
    isShowingUnlockAnimation = true;
    engine::Engine& e = GetEngine();
    // The upper bound is exclusive, hence the + 1 that lets kMaxBeats be drawn.
    const int beats = e.GetRandom().Range(kMinBeats, kMaxBeats + 1);
    RandomSet<const SkinDataBase*> set;
    for (int pos : unlockList) set.Add(pos, SkinList[static_cast<std::size_t>(pos)]);
    std::vector<int> sequence = set.RandomIndexs(beats);
    // The prize is fixed here, before any animation; the rest of the sequence is only for show.
    const SkinDataBase* prize = SkinList[static_cast<std::size_t>(sequence.front())];
    wallet.ReduceDiamond(price);
    // Unlocking right after paying means the purchase does not depend on the reveal reaching its
    // end.
    SkinManager::Instance().UnlockSkin(SkinType, prize->ID, false);
    CurUnlockID = prize->ID;
    ClickRandomBuy(std::move(sequence));
}

void ShopUI_BallPage::ClickRandomBuy(std::vector<int> sequence) {
    if (ShopUI* ui = _shopUI.Get()) ui->SetLocked(true);
    _sequence = std::move(sequence);
    NextBeat();
}

// One beat: the highlight jumps to the next skin of the sequence (taken from its end, so the
// prize at its front comes last) as the grid scrolls it into sight.
void ShopUI_BallPage::NextBeat() {
    if (_sequence.empty()) return FinishReveal();
    const int value = _sequence.back();
    _sequence.pop_back();
    engine::ObjectRef<ShopUI_BallPage> self(this);
    if (engine::UIDynamic* list = UIDynamic_Content.Get())
        list->SetIndexInSightSmoothly(value, kBeat * 0.5f, [self, value](engine::UIDynamicItem* item) {
            if (ShopUI_BallPage* page = self.Get())
                page->RandomChooseItem(page->SkinList[static_cast<std::size_t>(value)], CellOf(item));
        });
    if (VibratorTool* vibrator = VibratorTool::Instance()) vibrator->StartVibrator();
    GetEngine().GetTasks().Invoke(*this, kBeat, [self] {
        if (ShopUI_BallPage* page = self.Get()) page->NextBeat();
    }, "ClickRandomBuy");
}

void ShopUI_BallPage::FinishReveal() {
    const std::uint32_t prizeId = CurUnlockID;
    const SkinDataBase* prize = SkinManager::FindRecord(SkinType, prizeId);
    // The award is set before the popup opens, so it is there when the popup needs it.
    GetAwardUI::SetSkinAward(SkinType, prizeId);
    if (UIManager* ui = UIManager::Instance()) ui->Open(GetAwardUI::NAME);
    // The highlight has landed on the prize; its cell (when in sight) is the one revealed.
    ShopUI_BallItem* cell = CellShowing(prizeId);
    RandomChooseItem(prize, cell);
    if (cell) cell->ShowUnlockAnim(kBeat * 2);
    // Cleared before AutoEquip, which would otherwise refuse the prize, and before the cell's
    // RefreshItem, which would draw it locked again.
    CurUnlockID = 0;
    isShowingUnlockAnimation = false;
    // Drops the prize from the candidates, so RefreshUI below can switch to "collected" if it was
    // the last one.
    SetUnlockList();
    AutoEquip();
    if (ShopUI* ui = _shopUI.Get()) {
        ui->SetLocked(false);
        ui->RefreshUI();
    }
}

ShopUI* ShopUI_BallPage::Screen() const { return _shopUI.Get(); }
