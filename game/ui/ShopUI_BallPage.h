#pragma once
// ShopUI_BallPage: the ball tab or the tail tab of the shop: its ordinary skins in a recycling
// grid (a UIDynamic), the selected cell, the worn cell, and the random unlock for diamonds.
//
// The random unlock (RandomSkin) pays and unlocks the prize at once, then reveals it: for 6 to
// 8 beats of kBeat seconds the highlight jumps between the skins it could have given, the grid
// scrolling each into sight, and lands on the prize last; then the award popup shows it, its
// cell shows it owned, and it is worn. While that runs the screen's lock blocks every tap and a
// further random click is ignored, so one purchase never pays or unlocks twice.

#include "engine/scene/Component.h"
#include "engine/scene/ObjectRef.h"
#include "engine/tasks/Tasks.h"
#include "engine/ui/UIDynamic.h"
#include "game/platform/ESkinType.h"

#include <cstdint>
#include <vector>

class ShopUI;
class ShopUI_BallItem;
class SkinDataBase;

class ShopUI_BallPage : public engine::Component {
public:
    using engine::Component::Component;

    // One beat of the picking animation, seconds; each scroll takes half of it.
    static constexpr float kBeat = 0.15f;
    // Beats of the picking animation: one of 6, 7, 8.
    static constexpr int kMinBeats = 6;
    static constexpr int kMaxBeats = 8;

    engine::ObjectRef<engine::UIDynamic> UIDynamic_Content;
    ESkinType SkinType = ESkinType::Ball;
    std::vector<const SkinDataBase*> SkinList;
    const SkinDataBase* ChooseSkin = nullptr;
    bool isShowingUnlockAnimation = false;
    std::uint32_t CurUnlockID = 0;
    std::vector<int> unlockList;

    void InitDataList(ShopUI& shopui, ESkinType type, std::vector<const SkinDataBase*> list);
    // Rebuilds the grid (the tab was switched on), finds the worn skin's cell and selects it.
    void Init();
    void UpdateItem(engine::SceneObject& item, int index);
    void SetUnlockList();
    void RandomChooseItem(const SkinDataBase* record, ShopUI_BallItem* cell);
    void ChooseItem(const SkinDataBase* record, ShopUI_BallItem* cell);
    void AutoEquip();
    bool IsSkinUnlock(std::uint32_t id) const;
    // Pays for and reveals a random skin; ignored while one is being revealed or none is left.
    void RandomSkin();
    // The skins a random unlock can still give (by the list, not the price).
    bool HasSkinToUnlock() const { return !unlockList.empty(); }
    ShopUI* Screen() const;
    // The cell in use that shows `id`, or null.
    ShopUI_BallItem* CellShowing(std::uint32_t id) const;

private:
    void ClickRandomBuy(std::vector<int> sequence);
    void NextBeat();
    void FinishReveal();
    void ShowChosenInPreview() const;

    engine::ObjectRef<ShopUI> _shopUI;
    engine::ObjectRef<ShopUI_BallItem> _equipedItem, _chooseItem;
    std::vector<int> _sequence;  // what the picking animation still has to highlight, last first
};
