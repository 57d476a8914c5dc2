/*
 * Runs a chest visit from two counters, the keys left and the queue of awards left. Open rolls the
 * awards and resets the chests; GetCurBoxAward then takes one award and one key at a time, and
 * GetItem grants what was taken. Whenever keys or awards change, SetKeyBag works out again which
 * images and buttons show. A visit number ties each key video to the visit that asked for it, and
 * Close settles lids still opening before it runs the reward windows' continuation.
 */
#include "game/ui/BoxUI.h"

#include "engine/Engine.h"
#include "game/config/SkinDataBase.h"
#include "game/economy/BoxDiamondConfig.h"
#include "game/economy/KeyManager.h"
#include "game/economy/PlayerData.h"
#include "game/economy/RewardWindowManager.h"
#include "game/economy/SkinManager.h"
#include "game/platform/GameADManager.h"
#include "game/platform/GameAnalyticMgr.h"
#include "game/platform/IncentivizedReward.h"
#include "game/platform/TraceFields.h"
#include "game/ui/BoxUI_AwardItem.h"
#include "game/ui/BoxUI_BoxItem.h"
#include "game/ui/CommonFunction.h"
#include "game/ui/UIManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>

namespace {

// Advertising is in this build and rewarded videos are offered.
bool VideoOffered() {
    GameADManager* ads = GameADManager::instance();
    return ads && ads->IncludeAD() && ads->IncentiveAd();
}

void SetActive(engine::SceneObject* obj, bool on) {
    if (obj) obj->SetActive(on);
}

// Gives null for an empty reference, which SetActive above ignores, so callers need no check of
// their own.
template <typename T> engine::SceneObject* ObjectOf(const engine::ObjectRef<T>& ref) {
    T* c = ref.Get();
    return c ? &c->GetObject() : nullptr;
}

}  // namespace

void BoxUI::BindWidgets(engine::WidgetBinder& b) {
    b.Bind("BestAwardItem", BestAwardItem, "BoxUI_AwardItem");
    b.BindObject("KeyObj", KeyObj);
    b.Bind("Btn_AdGetKey", Btn_AdGetKey, "Button");
    b.Bind("Btn_Close", Btn_Close, "Button");
    b.BindChildren("KeyList", KeyList, "Image");
    b.BindChildren("BoxList", BoxList, "BoxUI_BoxItem");
    // Nine chests for the nine awards, three key images for the three keys of a set: other
    // counts would leave chests that can never open, or keys that are not shown.
    if (!BoxList.empty() && BoxList.size() != kBoxCount)
        b.Error("BoxList", fmt::format("expected {} chests, found {}", kBoxCount, BoxList.size()));
    if (!KeyList.empty() && KeyList.size() != kKeysPerVisit)
        b.Error("KeyList", fmt::format("expected {} key images, found {}", kKeysPerVisit, KeyList.size()));
    // A chest missing a part could not open or could not show what it gave.
    auto checkAward = [&b](const BoxUI_AwardItem* item, const std::string& where) {
        if (item && (!item->Img_Icon || !item->Txt_Num)) b.Error(where, "the award item needs its Img_Icon and Txt_Num");
    };
    for (std::size_t i = 0; i < BoxList.size(); ++i) {
        const BoxUI_BoxItem* box = BoxList[i].Get();
        const std::string where = fmt::format("BoxList/{}", box ? box->GetObject().Name() : std::to_string(i));
        if (!box || !box->animator || !box->Btn_Item || !box->AwardItem || !box->BaoxiangObj) {
            b.Error(where, "a chest needs its animator, Btn_Item, AwardItem and BaoxiangObj");
            // box itself may be null here, so its award item must not be read.
            continue;
        }
        checkAward(box->AwardItem.Get(), where + "/AwardItem");
    }
    checkAward(BestAwardItem.Get(), "BestAwardItem");
    _awardConfig = GetObject().GetComponent<BoxDiamondConfig>();
    if (!_awardConfig) b.Error("BoxDiamondConfig", "the screen's object has no BoxDiamondConfig to roll its awards");
}

void BoxUI::Init() {
    if (engine::Button* btn = Btn_Close.Get()) btn->onClick.Subscribe(this, &BoxUI::BtnEvnt_Close);
    if (engine::Button* btn = Btn_AdGetKey.Get()) btn->onClick.Subscribe(this, &BoxUI::BtnEvnt_ADKey);
    // Controls the close button for the state with no keys but awards left; SetKeyBag opens and
    // closes it.
    _btnDelay = std::make_unique<UIBtnDelay>(ObjectOf(Btn_Close), "adFreeKeyLag", 0);
    _autoShowAD = CommonFunction::GetInlandValue_Boolean("freeKeyPlus", false);
    RegisterTraceField();
}

void BoxUI::Open() {
    // Opened again over a visit: what was opening is granted before the chests close again.
    FinishOpening();
    // From here on, a video asked for in an earlier visit no longer matches and gives no keys.
    ++_visit;
    _visiting = true;
    _keyCount = kKeysPerVisit;
    _showAdCount = 0;
    _taken = 0;
    KeyManager::Instance().Spend_Key(kKeysPerVisit);
    _curAwardDatas.clear();
    _bestAward = BoxAwardData{};
    if (BoxDiamondConfig* config = _awardConfig.Get()) {
        // One call yields both the visit's awards and, through its argument, the best one. The
        // awards are copied because the queue is used up as chests open.
        const auto& awards = config->GetRandomAward(_bestAward);
        _curAwardDatas.assign(awards.begin(), awards.end());
    }
    if (BoxUI_AwardItem* best = BestAwardItem.Get()) best->SetAward(_bestAward);
    for (const auto& ref : BoxList)
        if (BoxUI_BoxItem* box = ref.Get()) box->ShowBox(*this);
    // Comes last because it reads both the key count and the award queue set above.
    SetKeyBag();
}

void BoxUI::Close() {
    if (!_visiting) return;  // a close of a screen already closed ends nothing
    // Cleared before the calls below, so a nested Close returns at once and the continuation runs
    // once per visit.
    _visiting = false;
    // Grants what is still opening before the skins are refreshed and the game moves on.
    FinishOpening();
    SkinManager::Instance().RefreshSkinObj();
    RewardWindowManager::Instance().DoCloseCallback();
    if (_btnDelay) _btnDelay->Close();
}

void BoxUI::FinishOpening() {
    for (const auto& ref : BoxList)
        if (BoxUI_BoxItem* box = ref.Get(); box && box->IsOpening()) box->ShowAward();
}

// --- keys and buttons ----------------------------------------------------------------------

void BoxUI::SetKeyBag() {
    // With two keys left, images 0 and 1 are on and image 2 is off.
    for (std::size_t i = 0; i < KeyList.size(); ++i)
        if (engine::Image* key = KeyList[i].Get()) key->GetObject().SetActive(static_cast<int>(i) < _keyCount);
    if (_keyCount > 0) {
        // The screen cannot be closed while keys are left.
        SetActive(KeyObj.Get(), true);
        SetAdBtnState(false);
        if (_btnDelay) _btnDelay->Close();  // hides the close button, cancels a pending show
    } else if (_curAwardDatas.empty()) {
        // All awards are out, so another key would open nothing: no video is offered and the close
        // button appears without the delay.
        SetActive(KeyObj.Get(), false);
        SetAdBtnState(false);
        ShowCloseBtn();
    } else {
        // Keys are spent but awards remain, as after the third chest with six awards left: offer
        // the video now and the close button after its delay.
        SetActive(KeyObj.Get(), false);
        SetAdBtnState(true);
        if (_btnDelay) _btnDelay->Open();
    }
}

void BoxUI::SetAdBtnState(bool state) {
    const bool show = state && VideoOffered();
    SetActive(ObjectOf(Btn_AdGetKey), show);
    // Reported on each call that shows the button, not just when it changes from hidden to shown.
    if (show) GameAnalyticMgr::AwardVideo(AwardAdType::freeKey, EAdAnaState::showbtn);
}

void BoxUI::ShowCloseBtn() { SetActive(ObjectOf(Btn_Close), true); }

// The tap that starts a video still gets false, so it opens nothing itself; the keys arrive later
// through AddKeysByVideo.
bool BoxUI::HasKey() {
    if (_keyCount > 0) return true;
    if (_autoShowAD) BtnEvnt_ADKey();
    return false;
}

std::optional<BoxAwardData> BoxUI::GetCurBoxAward() {
    if (_curAwardDatas.empty()) {
        GetEngine().GetLog().Error("{}", kAwardNull);
        return std::nullopt;
    }
    // Copied before pop_front, which destroys the element that front refers to.
    const BoxAwardData award = _curAwardDatas.front();
    _curAwardDatas.pop_front();
    ++_taken;
    if (_keyCount > 0) --_keyCount;
    // Award and key are both taken by now, which SetKeyBag relies on. The first tap of a visit
    // with nine awards leaves eight awards, two keys and _taken at 1; the third leaves six awards
    // and no keys, which brings up the video button.
    SetKeyBag();
    return award;
}

void BoxUI::GetItem(const BoxAwardData& award) {
    if (!IsSkinAward(award.BoxAwardType)) {
        // Counted into the wallet; the diamond counter on top counts up with its punch.
        PlayerData::Instance().AddDiamond(award.Num);
        return;
    }
    if (!award.SkinData) {
        GetEngine().GetLog().Error("BoxUI: a {} award without its skin; nothing granted", ToString(award.BoxAwardType));
        return;
    }
    const ESkinType type = ToSkinType(award.BoxAwardType);
    SkinManager& skins = SkinManager::Instance();
    skins.UnlockSkin(type, award.SkinData->ID, true);
    // The skin is worn only if the unlock took effect, so the current skin is never set here to a
    // locked one.
    if (skins.IsSkinUnlock(type, award.SkinData->ID)) skins.SetCurSkin(type, award.SkinData->ID);
}

// --- the key video and closing --------------------------------------------------------------

void BoxUI::BtnEvnt_ADKey() {
    // Checked again because HasKey can come here without the button having been shown.
    if (!VideoOffered()) return;
    GameAnalyticMgr::AwardVideo(AwardAdType::freeKey, EAdAnaState::clickbtn);
    // The callbacks may run after the screen is gone, so they hold a checked reference and a copy
    // of the visit number instead of a plain this.
    engine::ObjectRef<BoxUI> self(this);
    const int visit = _visit;
    // The keys belong to this visit: a video that ends after the screen closed gives nothing.
    IncentivizedReward::Request(
        AwardAdType::freeKey, true,
        [self, visit] {
            if (BoxUI* s = self.Get()) s->AddKeysByVideo(visit);
        },
        [self, visit] {
            // Tells the request whether its visit is still the open one, the same test
            // AddKeysByVideo makes before granting.
            const BoxUI* s = self.Get();
            return s && s->_visiting && s->_visit == visit;
        });
}

void BoxUI::AddKeysByVideo(int visit) {
    // A video asked for in visit 4 gives nothing if it ends after Close or during visit 5.
    if (!_visiting || visit != _visit) return;
    _keyCount = kKeysPerVisit;  // set, not added: a set of keys is three
    ++_showAdCount;
    // With keys back, this hides the video button and cancels the close button until the keys are
    // spent again.
    SetKeyBag();
}

void BoxUI::BtnEvnt_Close() {
    // Left without watching a video: the success interstitial may take its turn.
    if (_showAdCount == 0) RewardWindowManager::Instance().GiveUpReward();
    // Done after GiveUpReward, since closing the screen runs the continuation to the next level.
    if (UIManager* ui = UIManager::Instance()) ui->Close(NAME);
}

// --- trace ----------------------------------------------------------------------------------

namespace {

nlohmann::json AwardJson(const BoxAwardData& a) {
    nlohmann::json j{{"kind", ToString(a.BoxAwardType)}};
    if (IsSkinAward(a.BoxAwardType)) {
        // A skin award without its data is traced as a null skin with an empty name, so the trace
        // shows it rather than failing.
        j["skin"] = a.SkinData ? nlohmann::json(a.SkinData->ID) : nlohmann::json();
        j["name"] = a.SkinData ? a.SkinData->Name : std::string();
    } else {
        j["num"] = a.Num;
    }
    return j;
}

}  // namespace

void BoxUI::RegisterTraceField() {
    engine::ObjectRef<BoxUI> self(this);
    TraceFields::Instance().Register("chest", [self]() -> nlohmann::json {
        const BoxUI* ui = self.Get();
        // The provider can outlive the screen; the field then reads null.
        if (!ui) return nullptr;
        nlohmann::json revealed = nlohmann::json::array();
        nlohmann::json chests = nlohmann::json::array();
        int opening = 0;
        for (std::size_t i = 0; i < ui->BoxList.size(); ++i) {
            const BoxUI_BoxItem* box = ui->BoxList[i].Get();
            if (!box) continue;
            chests.push_back(box->IsOpened() ? "open" : box->IsOpening() ? "opening" : "closed");
            if (box->IsOpening()) ++opening;
            if (!box->IsOpened()) continue;
            nlohmann::json a = AwardJson(box->Data());
            a["slot"] = box->Slot();
            a["chest"] = i;
            revealed.push_back(std::move(a));
        }
        // The loop collects chests in layout order; sorting by slot gives the order the awards
        // came out. If chest 4 was tapped before chest 0, chest 4 is listed first.
        std::sort(revealed.begin(), revealed.end(),
                  [](const nlohmann::json& x, const nlohmann::json& y) { return x["slot"] < y["slot"]; });
        const auto shown = [](const auto& ref) {
            const auto* c = ref.Get();
            return c && c->GetObject().ActiveSelf();
        };
        // "opened" is the number of awards taken, so it can run ahead of "revealed" while a lid is
        // still opening.
        return {{"open", ui->GetObject().ActiveSelf()},
                {"keys", ui->_keyCount},
                {"awardsLeft", ui->AwardsLeft()},
                {"opened", ui->_taken},
                {"opening", opening},
                {"videos", ui->_showAdCount},
                {"best", AwardJson(ui->_bestAward)},
                {"revealed", std::move(revealed)},
                {"chests", std::move(chests)},
                {"video", shown(ui->Btn_AdGetKey)},
                {"close", shown(ui->Btn_Close)}};
    });
}
