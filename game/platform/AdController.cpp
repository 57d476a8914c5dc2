/*
 * Decides when ads are due and hands the requests to GameADManager. Initialize must run first: it
 * reads the limits, subscribes to level results and video failures, and starts the one-second
 * cooldown task. ShowSuccessAD has no subscription here and acts only when called. For a rewarded
 * video, ShowIncentivizedAd stores the callback and subscribes to the success event before asking
 * for playback; the answer returns through IncentivizedAdCallback or IncentivizedAdFailed, and
 * both end the request with ClearPending.
 */
#include "game/platform/AdController.h"

#include "engine/Engine.h"
#include "game/config/CommonString.h"
#include "game/core/LevelIDHandler_Normal.h"
#include "game/core/LevelManager.h"
#include "game/platform/GameADManager.h"
#include "game/platform/GameAnalyticMgr.h"
#include "game/platform/TraceFields.h"
#include "game/ui/CommonFunction.h"
#include "game/ui/HintManager.h"

#include <nlohmann/json.hpp>

namespace {

// The common string of the hint shown when no video is ready ("广告尚在准备中").
constexpr std::uint32_t kAdNotReadyStringId = 1;

}  // namespace

// The events hold handlers bound to this object, so they must be dropped before it goes. Either
// publisher may already be gone, hence the checked references.
AdController::~AdController() {
    if (LevelManager* lm = _lvManager.Get()) {
        lm->OnNorLvSuccess.Unsubscribe(_norSuccessHandle);
        lm->OnLevelFailed.Unsubscribe(_failedHandle);
    }
    if (GameADManager* ads = _ads.Get()) {
        ads->eventAwardVideoCallBack.Unsubscribe(_videoSuccessHandle);
        ads->eventAwardVideoFailed.Unsubscribe(_videoFailedHandle);
    }
}

void AdController::Initialize() {
    if (_initialized) return;
    _initialized = true;
    _openLv_SuccessAD = CommonFunction::GetInlandValue("adSuccessLimit", 1);
    _openLv_FailedAD = CommonFunction::GetInlandValue("adFailedLimit", 1);
    _openLv_BannerAD = CommonFunction::GetInlandValue("adMainLimit", 1);
    _successAdInterval = CommonFunction::GetInlandValue("adSuccessCountdown", 60);
    _failedCountToShow = CommonFunction::GetInlandValue("adFailedFrequency", 1);
    _forceShowAD = CommonFunction::GetInlandValue_Boolean("successPlus", false);
    _ads = GameADManager::instance();
    if (GameADManager* ads = _ads.Get()) {
        ads->Initialize();
        // Every video that ends without a reward ends its request (see the class comment).
        _videoFailedHandle = ads->eventAwardVideoFailed.Subscribe(this, &AdController::IncentivizedAdFailed);
    }
    _lvManager = LevelManager::Instance();
    LevelManager* lm = _lvManager.Get();
    if (lm) {
        _norSuccessHandle = lm->OnNorLvSuccess.Subscribe(this, &AdController::OnNorLvSuccess);
        _failedHandle = lm->OnLevelFailed.Subscribe(this, &AdController::OnLevelFailed);
    }
    _showBanner = false;
    _successAdCanShow = true;
    // The counter starts full so that the first counted failure can show an ad at once: with a
    // frequency of 3 it goes from 3 to 4, passes the test and restarts from 0.
    _failedCounter = _failedCountToShow;
    // A player already at the banner level gets the banner without another win. This needs the
    // limits, the ads manager and _showBanner set beforehand.
    if (lm && lm->LevelIDHandler_Nor()) OnNorLvSuccess(lm->LevelIDHandler_Nor()->CurLevelID());
    GetEngine().GetTasks().InvokeRepeating(*this, 1.0f, 1.0f, [this] { UpdateSeconds(); }, "UpdateSeconds");
    RegisterTraceFields();
}

void AdController::RegisterTraceFields() {
    // The registered function holds a reference rather than this, so a trace taken after the
    // controller is gone reports null.
    engine::ObjectRef<AdController> self(this);
    TraceFields::Instance().Register("ads", [self]() -> nlohmann::json {
        const AdController* ad = self.Get();
        if (!ad) return nullptr;
        nlohmann::json j;
        j["pending"] = ad->_pendingType ? nlohmann::json(std::string(ToString(*ad->_pendingType))) : nlohmann::json();
        const GameADManager* ads = ad->_ads.Get();
        j["showing"] = ads && ads->IsRewardVideoShowing() ? nlohmann::json(ads->curShowRewardVideoScene) : nlohmann::json();
        j["banner"] = ad->_showBanner;
        j["successReady"] = ad->_successAdCanShow;
        j["failedCounter"] = ad->_failedCounter;
        return j;
    });
}

// --- banner and interstitials ---------------------------------------------------------------

void AdController::OnNorLvSuccess(LevelID id) {
    if (_showBanner || id.GetTotalCount() < _openLv_BannerAD) return;
    ShowBannerAd();
    _showBanner = true;
}

void AdController::UpdateSeconds() {
    if (_successAdCanShow) return;
    // Time counts only while the cooldown runs: at 60, the sixtieth call makes the success ad
    // available again. An interval of 0 or less ends the wait on the next call.
    if (++_successAdTimer >= _successAdInterval) {
        _successAdTimer = 0;
        _successAdCanShow = true;
    }
}

void AdController::ShowSuccessAD(LevelID lv) {
    const int count = lv.GetTotalCount();
    // The forced ad neither checks nor starts the cooldown.
    if (count == 1 && _forceShowAD) {
        ShowInterstitialVideoAd(InterstitialVideoAdType::success);
        return;
    }
    if (count >= _openLv_SuccessAD && lv.SecID == 3 && _successAdCanShow) {
        ShowInterstitialVideoAd(InterstitialVideoAdType::success);
        _successAdCanShow = false;
    }
}

void AdController::OnLevelFailed(LevelID lv) {
    // The threshold reads the normal-mode level, whatever mode failed.
    LevelManager* lm = _lvManager.Get();
    const LevelIDHandler_Normal* nor = lm ? lm->LevelIDHandler_Nor() : nullptr;
    if (!nor || nor->CurLevelID().GetTotalCount() < _openLv_FailedAD) return;
    ++_failedCounter;
    // The same level never shows two failure ads in a row, but its failures still count. With a
    // frequency of 1, failing A shows an ad, failing A again only raises the counter to 1, and
    // failing B raises it to 2 and shows one.
    if (_failedCounter >= _failedCountToShow && !(lv == _lastFailedID)) {
        _lastFailedID = lv;
        _failedCounter = 0;
        ShowInterstitialVideoAd(InterstitialVideoAdType::failed);
    }
}

void AdController::ShowInterstitialVideoAd(InterstitialVideoAdType type) {
    GameAnalyticMgr::InterstitialVideo(type);
    if (GameADManager* ads = GameADManager::instance()) ads->ShowInterstitialVideoAd(ToString(type));
}

void AdController::ShowBannerAd() {
    if (GameADManager* ads = GameADManager::instance()) ads->ShowBanner();
}

// --- rewarded videos ------------------------------------------------------------------------

bool AdController::IsIncentivizedAdReady(AwardAdType type) {
    GameADManager* ads = GameADManager::instance();
    return ads && ads->HasAwardVideoAD(ToString(type));
}

bool AdController::ShowIncentivizedAd(IncentivizedCallback showedCallback, AwardAdType type, bool needTip) {
    if (!IsIncentivizedAdReady(type)) {
        if (needTip) HintManager::AddHint(std::string(CommonString::GetStringByID(kAdNotReadyStringId)));
        return false;
    }
    if (!_ads) _ads = GameADManager::instance();
    GameADManager* ads = _ads.Get();
    if (!ads) return false;
    // The request must be complete before PlayAwardVideo, because the host may answer within that
    // call.
    _onIncentivizedAdCallback = std::move(showedCallback);
    _pendingType = type;
    // Exactly one subscription, however many requests came before.
    if (_videoSuccessSubscribed) ads->eventAwardVideoCallBack.Unsubscribe(_videoSuccessHandle);
    _videoSuccessHandle = ads->eventAwardVideoCallBack.Subscribe(this, &AdController::IncentivizedAdCallback);
    _videoSuccessSubscribed = true;
    ads->PlayAwardVideo(ToString(type));
    return true;
}

void AdController::IncentivizedAdCallback(std::string eventtype) {
    // Taken out first: the callback may ask for the next video at once.
    IncentivizedCallback callback = std::move(_onIncentivizedAdCallback);
    // Clearing after the callback would wipe out a request made inside it.
    ClearPending();
    if (callback) callback(eventtype);
    // The name is turned back into its placement by trying each number, so "gift" matches at 4.
    // The bound is the last member: one added after challengeRevive must move it, or its success
    // goes uncounted.
    for (int i = 0; i <= static_cast<int>(AwardAdType::challengeRevive); ++i)
        if (ToString(static_cast<AwardAdType>(i)) == eventtype) {
            GameAnalyticMgr::AwardVideo(static_cast<AwardAdType>(i), EAdAnaState::succeed);
            break;
        }
}

void AdController::IncentivizedAdFailed(std::string /*eventtype*/) {
    _onIncentivizedAdCallback = nullptr;
    ClearPending();
}

// Leaves the callback to the callers, which have already moved it out or emptied it. Without the
// subscription, a late success finds no listener here.
void AdController::ClearPending() {
    _pendingType.reset();
    if (_videoSuccessSubscribed) {
        if (GameADManager* ads = _ads.Get()) ads->eventAwardVideoCallBack.Unsubscribe(_videoSuccessHandle);
        _videoSuccessSubscribed = false;
    }
}
