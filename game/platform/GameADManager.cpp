/*
 * Stands between the game's ad requests and the host bridge, InlandSdkTools. A rewarded video is
 * remembered by placement in curShowRewardVideoScene and by _rewardVideoShowing; the first
 * success, failure or close to arrive clears that flag and raises one result event, and later
 * answers find it down. Closing an ad also schedules the banner's return on a scheduler that
 * Update drives. The instance lives in the engine's singleton store, and instance() creates it on
 * the "Main" object when needed.
 */
#include "game/platform/GameADManager.h"

#include "engine/Engine.h"
#include "game/platform/BannerAdType.h"
#include "game/platform/GameAnalyticMgr.h"
#include "game/platform/InlandSdkTools.h"

#include <typeindex>

namespace {

std::type_index Key() { return std::type_index(typeid(GameADManager)); }

InlandSdkTools* Bridge() { return InlandSdkTools::instance(); }

}  // namespace

GameADManager::GameADManager(engine::SceneObject& owner) : engine::Component(owner) {
    engine::Clock* clock = &GetEngine().GetClock();  // outlives every component of its engine
    _mScheduler = std::make_unique<Scheduler>([clock] { return clock->Time(); });
}

GameADManager::~GameADManager() = default;

GameADManager* GameADManager::instance() {
    engine::Engine* e = engine::Engine::Current();
    if (!e) return nullptr;
    auto& store = e->GetSingletons();
    if (auto* c = store.GetInstance(Key())) return static_cast<GameADManager*>(c);
    engine::SceneObject* main = e->GetScene().Find("Main");
    if (!main) return nullptr;
    GameADManager* created = main->GetComponent<GameADManager>();
    // A component already placed on "Main" is used before a new one is added, so the object does
    // not end up with two managers.
    if (!created) created = main->AddComponent<GameADManager>();
    store.SetInstance(Key(), created);
    return created;
}

// Only looks, unlike instance(), which would create the manager.
bool GameADManager::HasRecorded() {
    engine::Engine* e = engine::Engine::Current();
    return e && e->GetSingletons().GetInstance(Key()) != nullptr;
}

void GameADManager::Awake() {
    auto& store = GetEngine().GetSingletons();
    if (!store.GetInstance(Key())) store.SetInstance(Key(), this);
}

void GameADManager::OnDestroy() {
    if (InlandSdkTools* sdk = _bridge.Get()) {
        sdk->OnAwardVideoCallBack.Unsubscribe(_successHandle);
        sdk->OnAwardVideoFailedCallBack.Unsubscribe(_failedHandle);
    }
    auto& store = GetEngine().GetSingletons();
    // Only the registered instance empties the slot; a duplicate being destroyed must not
    // unregister the one in use.
    if (store.GetInstance(Key()) == this) store.SetInstance(Key(), nullptr);
}

// The bridge reports the host's video results; this manager turns them into results for the
// placement it showed.
void GameADManager::HookBridge() {
    // Keeps the subscriptions single although both Initialize and PlayAwardVideo call this. The
    // second call gives a bridge that was absent at start-up another chance.
    if (_bridge) return;
    InlandSdkTools* sdk = Bridge();
    if (!sdk) return;
    _bridge = sdk;
    _successHandle = sdk->OnAwardVideoCallBack.Subscribe(this, &GameADManager::OnHostVideoSuccess);
    _failedHandle = sdk->OnAwardVideoFailedCallBack.Subscribe(this, &GameADManager::OnHostVideoFailed);
}

bool GameADManager::IncludeAD() {
    InlandSdkTools* sdk = Bridge();
    return sdk && sdk->IncludeAD();
}

bool GameADManager::IncentiveAd() {
    InlandSdkTools* sdk = Bridge();
    return sdk && sdk->ShowState("incentive_ad_2");
}

bool GameADManager::HasAwardVideoAD(std::string_view /*eventtype*/) {
    InlandSdkTools* sdk = Bridge();
    return sdk && sdk->IsReadyRewardVideo();
}

void GameADManager::Initialize() {
    HookBridge();
    if (InlandSdkTools* sdk = Bridge()) sdk->Initialize();
    IniAds(false);
}

// The host stands for the phone on every platform we run on, so the preloads always go out.
void GameADManager::IniAds(bool /*isgdpr*/) {
    InlandSdkTools* sdk = Bridge();
    if (!sdk) return;
    sdk->LoadRewardVideo();
    sdk->LoadInterstitial();
    sdk->LoadInterstitialVideoAd();
}

void GameADManager::PlayAwardVideo(std::string_view eventtype) {
    HookBridge();
    InlandSdkTools* sdk = Bridge();
    if (!sdk) return;
    if (!HasAwardVideoAD(eventtype)) {
        // With no video ready this only asks for a load: nothing is shown, and no result event is
        // raised.
        sdk->LoadRewardVideo();
        return;
    }
    // Set before showing, since a result is reported under this name and may arrive during the
    // call.
    curShowRewardVideoScene = std::string(eventtype);
    ShowAwardVideo(eventtype);
}

void GameADManager::ShowAwardVideo(std::string_view eventtype) {
    if (!IncludeAD()) return;
    // Marked before the call: a host may answer within it.
    _rewardVideoShowing = true;
    if (InlandSdkTools* sdk = Bridge()) sdk->ShowRewardVideoAD(eventtype);
}

void GameADManager::ShowAwardVideoCallBack(const std::string& msg) {
    GameAnalyticMgr::AD_Finish(msg);
    eventAwardVideoCallBack.Invoke(msg);
}

void GameADManager::ShowAwardVideoFailedCallBack(const std::string& msg) { eventAwardVideoFailed.Invoke(msg); }

void GameADManager::OnHostVideoSuccess(std::string /*text*/) {
    if (!_rewardVideoShowing) {
        GetEngine().GetLog().Warning("GameADManager: a rewarded-video success arrived with no video showing; ignored");
        return;
    }
    // Lowered before the listeners run, because one of them may start the next video and raise it
    // again; lowering it afterwards would make that video's success be ignored.
    _rewardVideoShowing = false;
    ShowAwardVideoCallBack(curShowRewardVideoScene);
}

void GameADManager::OnHostVideoFailed(std::string /*text*/) {
    // A failure that follows a success or a close has nothing left to end, so it is dropped.
    if (!_rewardVideoShowing) return;
    _rewardVideoShowing = false;
    ShowAwardVideoFailedCallBack(curShowRewardVideoScene);
}

void GameADManager::ShowInterstitialVideoAd(std::string_view eventtype) {
    if (!IncludeAD()) return;
    if (InlandSdkTools* sdk = Bridge()) sdk->LoadAndShowInterstitialVideoAd(eventtype);
}

void GameADManager::ShowBanner() {
    if (!IncludeAD()) return;
    if (InlandSdkTools* sdk = Bridge()) sdk->OpenBannerAD(ToString(BannerAdType::main));
}

void GameADManager::SelfHideBanner() {
    _selfHideBanner = true;
    if (InlandSdkTools* sdk = Bridge()) sdk->CloseBannerAD();
}

void GameADManager::SelfShowBanner() {
    _selfHideBanner = false;
    if (InlandSdkTools* sdk = Bridge()) sdk->OpenBannerAD(ToString(BannerAdType::main));
}

void GameADManager::ADClose(std::string_view /*msg*/) {
    // A rewarded video closed before it paid out was abandoned: its request ends here.
    if (_rewardVideoShowing) {
        // After a success the flag is already down, so the usual close that follows a watched
        // video skips this and only brings the banner back.
        _rewardVideoShowing = false;
        ShowAwardVideoFailedCallBack(curShowRewardVideoScene);
    }
    const OnScheduler show = OnScheduler::Bind(this, &GameADManager::ShowBanner);
    // Several closes in a row share one timer, found by the same delay, flag and bound method.
    if (!_mScheduler->IsAddTimer(kBannerReshowDelay, false, show)) _mScheduler->AddTimer(kBannerReshowDelay, false, show);
}

void GameADManager::OnClickBanner() {
    // The banner is shown right now, so the waiting timer would only show it a second time.
    _mScheduler->RemoveTimer(OnScheduler::Bind(this, &GameADManager::ShowBanner));
    ShowBanner();
}

bool GameADManager::IsBannerReshowPending() const {
    // The lookup must use the same values as ADClose, or it would not find the timer. The
    // const_cast only serves to build the comparison key; nothing is called through it.
    return _mScheduler->IsAddTimer(kBannerReshowDelay, false,
                                   OnScheduler::Bind(const_cast<GameADManager*>(this), &GameADManager::ShowBanner));
}

void GameADManager::Update() {
    // While the shop hides the banner, the wait for its return stands still.
    if (!_selfHideBanner) _mScheduler->Update();
}

void GameADManager::OnMessage(std::string_view method, std::string_view text) {
    // Other method names are ignored.
    if (method == "ADClose")
        ADClose(text);
    else if (method == "OnClickBanner")
        OnClickBanner();
}
