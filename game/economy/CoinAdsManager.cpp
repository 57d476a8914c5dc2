/*
 * Keeps a daily count of rewarded videos and a cool-down between them, both mirrored in the
 * key-value store. Initialize settles the day and resumes a cool-down; from then on a click
 * requests a video, its grant pays, counts and starts the countdown, and a one-second scheduler
 * timer runs it down. The bound button, text and callback are optional: the count and the timer go
 * on without them.
 */
#include "game/economy/CoinAdsManager.h"

#include "engine/Engine.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/config/ConfigManger.h"
#include "game/config/GameParams.h"
#include "game/core/Scheduler.h"
#include "game/economy/PlayerData.h"
#include "game/platform/GameADManager.h"
#include "game/platform/GameAnalyticMgr.h"
#include "game/platform/IncentivizedReward.h"
#include "game/platform/TraceFields.h"

#include <fmt/format.h>

#include <algorithm>

namespace {

// Adding and removing both build their callback here, so the scheduler can match the two as the
// same entry.
OnScheduler CountDownCallback(CoinAdsManager* m) { return OnScheduler::Bind(m, &CoinAdsManager::CountDownTimer); }

}  // namespace

// The countdown entry goes with the scheduler, which goes with the same engine.
CoinAdsManager::~CoinAdsManager() = default;

int CoinAdsManager::DateCode(const engine::LocalDateTime& date) { return date.year * 10000 + date.month * 100 + date.day; }

// Takes the code apart again: 20270102 gives year 2027, month 202701 % 100 = 1 and day 2.
bool CoinAdsManager::IsDateCode(int code) {
    if (code <= 0) return false;
    engine::LocalDateTime d;
    d.year = code / 10000;
    d.month = code / 100 % 100;
    d.day = code % 100;
    return d.IsValid();
}

// A day is below 101, so the division gives the month back: 308 is month 3, day 5. The leap year
// 2000 lets 29 February (231) pass. kNoDate fails here (month 9, day 91), which is why Initialize
// exempts it separately.
bool CoinAdsManager::IsOldDateCode(int code) {
    const int month = code / 101;
    const int day = code - month * 101;
    return code > 0 && month >= 1 && month <= 12 && day >= 1 && day <= engine::LocalDateTime::DaysInMonth(2000, month);
}

void CoinAdsManager::Initialize() {
    engine::Engine* e = engine::Engine::Current();
    if (!e) return;
    engine::KeyValueStore& store = e->GetStore();
    engine::Log& log = e->GetLog();
    const int today = DateCode(e->GetClock().LocalNow());
    // A missing date reads as kNoDate and so starts a new day without a warning.
    const int storedDate = store.GetInt(key_CoinADDate, kNoDate);
    if (storedDate == today) {
        // A stored value out of its range reads as the nearest sound one, written back.
        const auto load = [&](std::string_view key, int highest) {
            const int stored = store.GetInt(key, 0);
            if (stored >= 0 && stored <= highest) return stored;
            const int sound = stored < 0 ? 0 : highest;
            log.Warning("CoinAdsManager: stored {} = {} is outside 0..{}; read as {}", key, stored, highest, sound);
            store.SetInt(key, sound);
            return sound;
        };
        // A stored 15 becomes 10, which leaves no video for today; a stored -3 becomes 0.
        _curSeeAdCount = load(key_SeeCoinADCount, MaxDaySeeCount());
        _curCDTimer = load(key_CoinADTimer, *std::max_element(_cdList.begin(), _cdList.end()));
    } else {
        // Another day. A code that is no date at all (and not one of the older form, nor the
        // fresh installation's) is a damaged value; it is a new day all the same.
        if (storedDate != kNoDate && !IsDateCode(storedDate) && !IsOldDateCode(storedDate))
            log.Warning("CoinAdsManager: storedDate {} = {} is no date; counting from a new day", key_CoinADDate, storedDate);
        _curCDTimer = 0;
        _curSeeAdCount = 0;
        store.SetInt(key_CoinADDate, today);
        store.SetInt(key_CoinADTimer, 0);
        store.SetInt(key_SeeCoinADCount, 0);
    }
    StartCountDown();
    if (!_traceRegistered) RegisterTraceFields();
    _traceRegistered = true;
}

void CoinAdsManager::Uninitialize() { Scheduler::Instance().RemoveTimer(CountDownCallback(this)); }

void CoinAdsManager::SetAdBtn(engine::Button* btn, engine::Text* timer, std::function<void(bool)> callback) {
    _curAdBtn = btn;
    _curAdTimerTxt = timer;
    _completedCallback = std::move(callback);
    if (engine::Button* b = _curAdBtn.Get()) b->SetInteractable(CanSeeAd());
    ShowTimer();
    if (_completedCallback) _completedCallback(CanSeeAd());
    CheckHideBtn();
}

// Only the bindings go; a running cool-down keeps ticking and saving.
void CoinAdsManager::ClearAdBtn() {
    if (engine::Text* t = _curAdTimerTxt.Get()) t->SetText("");
    _curAdBtn = nullptr;
    _curAdTimerTxt = nullptr;
    _completedCallback = nullptr;
}

void CoinAdsManager::ClickSeeAD() {
    if (!CanSeeAd()) return;
    GameAnalyticMgr::AwardVideo(AwardAdType::free, EAdAnaState::clickbtn);
    IncentivizedReward::Request(
        AwardAdType::free, true, [this] { GrantVideoReward(); },
        // Asked again when the grant lands: a day's last video, or one still cooling down, is
        // never paid twice.
        [this] { return CanSeeAd(); });
}

void CoinAdsManager::GrantVideoReward() {
    engine::Engine* e = engine::Engine::Current();
    if (!e) return;
    const GameParams* params = ConfigManger::Instance().GameParam();
    // The cap is applied while the amount is still unsigned, so the cast to int cannot turn
    // negative. Without parameters 0 diamonds are added, and the video still counts.
    PlayerData::Instance().AddDiamond(params ? static_cast<int>(std::min<std::uint32_t>(params->SeeADDiamond, 1'000'000)) : 0);
    _curSeeAdCount += 1;
    e->GetStore().SetInt(key_SeeCoinADCount, _curSeeAdCount);
    // Returning here on the day's last video also keeps the index below in range: the ninth video
    // reads _cdList[8], the tenth never gets there.
    if (_curSeeAdCount >= MaxDaySeeCount()) {
        CheckHideBtn();
        return;
    }
    _curCDTimer = _cdList[static_cast<std::size_t>(_curSeeAdCount - 1)];
    StartCountDown();
    if (_completedCallback) _completedCallback(false);
}

// Also run with nothing to count down: the timer is then not added, but the value is still stored
// and shown.
void CoinAdsManager::StartCountDown() {
    if (_curSeeAdCount < MaxDaySeeCount() && _curCDTimer > 0)
        Scheduler::Instance().AddTimer(1.0f, true, CountDownCallback(this));  // a second copy is refused
    SaveCoolDown();
    ShowTimer();
}

// Saved on every tick, so a restart resumes where the countdown stood; time spent with the game
// closed does not shorten it. The save comes last, so what is stored after the final tick is the 0
// set by CountDownCompleted.
void CoinAdsManager::CountDownTimer() {
    _curCDTimer -= 1;
    ShowTimer();
    if (_curCDTimer <= 0) CountDownCompleted();
    SaveCoolDown();
}

void CoinAdsManager::CountDownCompleted() {
    _curCDTimer = 0;
    Scheduler::Instance().RemoveTimer(CountDownCallback(this));
    // With no button bound the cool-down ends silently; SetAdBtn brings the shop up to date when
    // it binds.
    if (engine::Button* b = _curAdBtn.Get()) {
        b->SetInteractable(CanSeeAd());
        if (engine::Text* t = _curAdTimerTxt.Get()) t->SetText("");
        if (_completedCallback) _completedCallback(true);
    }
}

// Hides the whole button object, whereas a cool-down only makes it unpressable. With no ad manager
// it is hidden too.
void CoinAdsManager::CheckHideBtn() {
    engine::Button* b = _curAdBtn.Get();
    if (!b) return;
    GameADManager* ads = GameADManager::instance();
    const bool show = ads && ads->IncludeAD() && ads->IncentiveAd() && _curSeeAdCount < MaxDaySeeCount();
    b->GetObject().SetActive(show);
}

// 75 seconds read as "01:15", 10 as "00:10".
std::string CoinAdsManager::TimerText() const {
    if (_curCDTimer <= 0) return "";
    return fmt::format("{:02}:{:02}", _curCDTimer / 60, _curCDTimer % 60);
}

void CoinAdsManager::ShowTimer() {
    if (engine::Text* t = _curAdTimerTxt.Get()) t->SetText(TimerText());
    if (engine::Button* b = _curAdBtn.Get()) b->SetInteractable(CanSeeAd());
}

void CoinAdsManager::SaveCoolDown() {
    if (engine::Engine* e = engine::Engine::Current()) e->GetStore().SetInt(key_CoinADTimer, _curCDTimer);
}

void CoinAdsManager::RegisterTraceFields() {
    // The lambda reads the members when the field is asked for, so the trace shows current values,
    // not those at registration.
    TraceFields::Instance().Register("coinAds", [this]() -> nlohmann::json {
        return {{"count", _curSeeAdCount}, {"cooldown", _curCDTimer}, {"canSee", CanSeeAd()}};
    });
}
