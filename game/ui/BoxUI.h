#pragma once
// BoxUI (screen "BoxUI"): the chest screen. The key manager opens it after a won level when
// three keys are held. Nine closed chests and three keys: each tap on a closed chest spends a
// key and opens it, revealing the next award of the visit (awards come in slot order whichever
// chest is tapped, so the best one, shown above the chests from the start, comes with the
// seventh to ninth chest). Without keys a rewarded video ("freeKey") refills them to three; the
// close button shows after the host's delay ("adFreeKeyLag"), at once after the ninth chest.
// Closing moves on to the next level (the reward windows' continuation).
//
// Where the rules leave a gap, this screen does the safe thing:
// - Opening spends the three keys the visit uses; keys held beyond those stay in the bag.
// - A key video that ends after the screen closed (or in a later visit) gives nothing; one
//   that fails or is closed early gives nothing either.
// - Closing while a chest's lid still opens grants that chest's award at once (each award of
//   an opened chest is granted exactly once).
// - A tap when no award is left logs "GetCurBoxAward is null"; the chest stays shut and keeps
//   the key.
// - A layout without the award roller, or with other than nine chests or three key images, is
//   a layout error and the screen is left out (the key manager then keeps the keys).

#include "engine/scene/ObjectRef.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "game/economy/BoxAwardData.h"
#include "game/ui/UIBase.h"
#include "game/ui/UIBtnDelay.h"

#include <deque>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

class BoxDiamondConfig;
class BoxUI_AwardItem;
class BoxUI_BoxItem;

class BoxUI : public UIBase {
public:
    using UIBase::UIBase;
    static constexpr std::string_view NAME = "BoxUI";
    static constexpr std::string_view kAwardNull = "GetCurBoxAward is null";
    // Keys a visit starts with, and what one video gives back.
    static constexpr int kKeysPerVisit = 3;
    static constexpr int kBoxCount = 9;

    // --- widgets ---------------------------------------------------------------------------
    engine::ObjectRef<BoxUI_AwardItem> BestAwardItem;
    engine::ObjectRef<engine::SceneObject> KeyObj;
    engine::ObjectRef<engine::Button> Btn_AdGetKey;
    engine::ObjectRef<engine::Button> Btn_Close;
    std::vector<engine::ObjectRef<engine::Image>> KeyList;
    std::vector<engine::ObjectRef<BoxUI_BoxItem>> BoxList;

    void BindWidgets(engine::WidgetBinder& b) override;
    void Init() override;
    void Open() override;
    void Close() override;

    // Key images, the key row and the two buttons for the keys and awards left.
    void SetKeyBag();
    void SetAdBtnState(bool state);
    void ShowCloseBtn();
    // True with keys left; without, starts the key video when "freeKeyPlus" is on.
    bool HasKey();
    // The next award of the visit; it spends a key. Nothing when none is left.
    std::optional<BoxAwardData> GetCurBoxAward();
    // Grants an award: a skin is unlocked with the award popup and worn, diamonds go to the wallet.
    void GetItem(const BoxAwardData& award);
    void BtnEvnt_ADKey();
    void BtnEvnt_Close();

    // --- the visit, for the trace and tests -------------------------------------------------
    int KeyCount() const { return _keyCount; }
    int ShowAdCount() const { return _showAdCount; }
    int AwardsLeft() const { return static_cast<int>(_curAwardDatas.size()); }
    // Awards taken out this visit (the slot the next chest opened reveals).
    int AwardsTaken() const { return _taken; }
    const BoxAwardData& BestAward() const { return _bestAward; }
    bool AutoShowAD() const { return _autoShowAD; }

private:
    // Reveals at once every chest whose lid is still opening.
    void FinishOpening();
    void AddKeysByVideo(int visit);
    void RegisterTraceField();

    engine::ObjectRef<BoxDiamondConfig> _awardConfig;
    std::deque<BoxAwardData> _curAwardDatas;
    BoxAwardData _bestAward;
    int _keyCount = 0;
    int _showAdCount = 0;
    int _taken = 0;
    int _visit = 0;         // openings so far: a video reward belongs to the visit that asked for it
    bool _visiting = false;  // between Open and Close
    std::unique_ptr<UIBtnDelay> _btnDelay;
    bool _autoShowAD = false;
};
