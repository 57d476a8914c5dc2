/*
 * Builds the chest tab's two grids of skin cells, sizes the scroll content around them and handles
 * the choosing of a skin. InitDataList makes the cells from the template through MakeItems and
 * keeps references to them; Init and the two Refresh methods only redraw what exists. A tap comes
 * back from a cell through ChooseItem, which changes the current skin in SkinManager before
 * redrawing the group, because the cells read their state from there.
 */
#include "game/ui/ShopUI_BoxPage.h"

#include "engine/Engine.h"
#include "game/config/SkinDataBase.h"
#include "game/economy/SkinManager.h"
#include "game/ui/ShopUI.h"
#include "game/ui/ShopUI_BoxPage_Item.h"

#include <fmt/format.h>

void ShopUI_BoxPage::InitDataList(ShopUI& shopui, std::vector<const SkinDataBase*> balls,
                                  std::vector<const SkinDataBase*> tails) {
    _shopUI = &shopui;
    _ballSkinList = std::move(balls);
    _tailSkinList = std::move(tails);
    // A later call replaces the stored screen and lists but makes no new cells; the existing ones
    // keep the records they were given. The flag is set before the template check, so a missing
    // template is logged once.
    if (_made) return;
    _made = true;
    if (!SourceBallItem) {
        GetEngine().GetLog().Error("ShopUI_BoxPage on '{}': no cell template (SourceBallItem \"{}\"); the chest tab stays empty",
                                   GetObject().Name(), SourceBallItemPath);
        return;
    }
    MakeItems(ESkinType::Ball, _ballSkinList, BallRoot.Get(), _ballItemList);
    MakeItems(ESkinType::Tail, _tailSkinList, TailRoot.Get(), _tailItemList);
    // The two groups stack, each its heading and then its lines of cells; the content holds both.
    const auto height = [this](std::size_t n) {
        // Rounds up to whole lines: 11 cells at 5 to a line give (11 + 4) / 5 = 3, so the group is
        // 80 + 3 * 240 = 800 high. No cells give 4 / 5 = 0 lines, leaving the heading alone.
        // perLine must be above zero.
        const auto lines = (n + static_cast<std::size_t>(perLine) - 1) / static_cast<std::size_t>(perLine);
        return headerHeight + static_cast<float>(lines) * cellPitch.y;
    };
    engine::RectTransform* ball = BallRoot.Get();
    engine::RectTransform* tail = TailRoot.Get();
    if (!ball || !tail) return;
    // Heights count the cells really made, not the records, so a group cut short by an error
    // leaves no blank lines.
    ball->SetSizeDelta({ball->SizeDelta().x, height(_ballItemList.size())});
    tail->SetSizeDelta({tail->SizeDelta().x, height(_tailItemList.size())});
    // Downward is negative y: balls at 0 and 800 high with a space of 30 put the tails at -830.
    // The ball height must be set first, as it is read back here.
    tail->SetAnchoredPosition({tail->AnchoredPosition().x, ball->AnchoredPosition().y - ball->SizeDelta().y - groupSpace});
    // Continuing that example, tails 320 high need 830 + 320 + 30 = 1180 of content, the last 30
    // being a margin at the bottom.
    if (engine::RectTransform* content = Content.Get())
        content->SetSizeDelta({content->SizeDelta().x, -tail->AnchoredPosition().y + tail->SizeDelta().y + groupSpace});
}

// Appends one cell per record to `out`, in list order. The first failure ends the group, but cells
// already made stay in use. The caller must have checked SourceBallItem; a null root makes no
// cells.
void ShopUI_BoxPage::MakeItems(ESkinType type, const std::vector<const SkinDataBase*>& list, engine::RectTransform* root,
                               std::vector<engine::ObjectRef<ShopUI_BoxPage_Item>>& out) {
    if (!root) return;
    for (std::size_t i = 0; i < list.size(); ++i) {
        auto made = SourceBallItem->Instantiate(GetScene(), &root->GetObject());
        if (!made) {
            GetEngine().GetLog().Error("ShopUI_BoxPage: {}; the chest tab shows fewer skins", made.Error());
            return;
        }
        engine::SceneObject* obj = made.Value();
        obj->SetName(fmt::format("{}Item_{}", type == ESkinType::Ball ? "Ball" : "Tail", list[i]->ID));
        obj->SetLayer(root->GetObject().Layer());
        if (auto* rt = obj->GetComponent<engine::RectTransform>()) {
            // Cell 7 at 5 to a line lands in column 2, row 1, so at x = 380 and y = -80 - 240 =
            // -320. Anchors and pivot are all top left, which makes these offsets from corner to
            // corner.
            const int col = static_cast<int>(i) % perLine, row = static_cast<int>(i) / perLine;
            rt->SetAnchorMin({0, 1});
            rt->SetAnchorMax({0, 1});
            rt->SetPivot({0, 1});
            rt->SetAnchoredPosition({cellPitch.x * static_cast<float>(col), -headerHeight - cellPitch.y * static_cast<float>(row)});
        }
        obj->SetActive(true);
        ShopUI_BoxPage_Item* item = obj->GetComponent<ShopUI_BoxPage_Item>();
        if (!item) {
            GetEngine().GetLog().Error("ShopUI_BoxPage: the cell template \"{}\" has no ShopUI_BoxPage_Item", SourceBallItemPath);
            GetScene().Destroy(obj);
            return;
        }
        item->Init(*this, type, list[i]);
        out.emplace_back(item);
    }
}

void ShopUI_BoxPage::Init() {
    RefreshBalls();
    RefreshTails();
}

void ShopUI_BoxPage::RefreshBalls() {
    for (const auto& ref : _ballItemList)
        if (ShopUI_BoxPage_Item* item = ref.Get()) item->RefreshItem();
}

void ShopUI_BoxPage::RefreshTails() {
    for (const auto& ref : _tailItemList)
        if (ShopUI_BoxPage_Item* item = ref.Get()) item->RefreshItem();
}

void ShopUI_BoxPage::ChooseItem(ESkinType type, const SkinDataBase* record) {
    // A locked or null record is ignored, so this path cannot make a locked skin the current one.
    if (!record || !SkinManager::Instance().IsSkinUnlock(type, record->ID)) return;
    SkinManager::Instance().SetCurSkin(type, record->ID);
    if (type == ESkinType::Ball) RefreshBalls();
    else RefreshTails();
    if (ShopUI* ui = _shopUI.Get()) ui->ShowPreview(type, record);
}

ShopUI* ShopUI_BoxPage::Screen() const { return _shopUI.Get(); }
