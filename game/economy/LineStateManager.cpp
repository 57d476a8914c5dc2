/*
 * Runs the timed long aim line: a grant switches the line on, a repeating one-second call counts
 * it down, and each new value is stored so that a restart resumes it. Reaching zero stops only the
 * countdown. The line itself goes off at the next level state change, so it is not taken away in
 * the middle of a level. Initialize() must come first, as it sets the full duration that grants
 * and the fill image use.
 */
#include "game/economy/LineStateManager.h"

#include "engine/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ball/DrawLineMgr.h"
#include "game/config/ConfigManger.h"
#include "game/config/GameParams.h"
#include "game/core/LevelManager.h"
#include "game/platform/GameAnalyticMgr.h"
#include "game/platform/IncentivizedReward.h"
#include "game/platform/TraceFields.h"
#include "game/ui/GameUI.h"
#include "game/ui/UIManager.h"

#include <fmt/format.h>

namespace {
constexpr std::string_view kCountDownCall = "CountDownTimer";
constexpr std::string_view kGameOverUI = "GameOverUI";
}

LineStateManager::~LineStateManager() = default;

void LineStateManager::Initialize() {
    engine::Engine& e = GetEngine();
    engine::KeyValueStore& store = e.GetStore();
    const GameParams* params = ConfigManger::Instance().GameParam();
    _countTimerMax = params ? params->GMLineTime : 0;
    if (_countTimerMax <= 0) {
        e.GetLog().Error("LineStateManager: GameParams GMLineTime = {} is no length of time; the long line lasts {} s",
                         _countTimerMax, kDefaultLineTime);
        _countTimerMax = kDefaultLineTime;
    }
    int used = store.GetInt(key_NewUser, 0);
    if (used != 0 && used != 1) {
        // Read as used: a damaged flag never gives the free use again.
        e.GetLog().Warning("LineStateManager: stored {} = {} is neither 0 nor 1; read as 1 (the free use was taken)",
                           key_NewUser, used);
        used = 1;
    }
    _newUse = used == 0;
    int remain = store.GetInt(key_RemainTimer, 0);
    // The stored time must fit the current duration: with a maximum of 60, a stored 90 becomes 60
    // and -5 becomes 0. The corrected value is written back.
    if (remain < 0 || remain > _countTimerMax) {
        const int sound = remain < 0 ? 0 : _countTimerMax;
        e.GetLog().Warning("LineStateManager: stored {} = {} is outside 0..{}; read as {}", key_RemainTimer, remain,
                           _countTimerMax, sound);
        remain = sound;
        store.SetInt(key_RemainTimer, remain);
    }
    _countTimer0 = remain;
    // Resuming restarts from the remaining seconds, not the full duration. The text and image may
    // not be set yet; SetTimerTxt() draws the value once they are.
    if (_countTimer0 > 0) StartTimer(_countTimer0);
    // The handle check keeps a second Initialize() from subscribing twice.
    if (LevelManager* lm = LevelManager::Instance(); lm && !_stateHandle) {
        _levelManager = lm;
        _stateHandle = lm->OnLevelStateChange.Subscribe(this, &LineStateManager::OnLevelStateChange);
    }
    if (!_initialized) RegisterTraceFields();
    _initialized = true;
}

void LineStateManager::SetTimerTxt(engine::Text* txt, engine::Image* img) {
    _timerTxt = txt;
    _timerImg = img;
    if (_countTimer0 > 0) ShowTimer();
}

void LineStateManager::ClickSeeAD() {
    // Still true after the countdown reaches zero, until the level state changes, so a press in
    // that gap uses up neither the free use nor an ad.
    if (_isAvailable) return;
    if (_newUse) {
        _newUse = false;
        // The first use is free, and the flag is stored before the timer starts so that it is
        // given only once.
        GetEngine().GetStore().SetInt(key_NewUser, 1);
        StartTimer(_countTimerMax);
        return;
    }
    GameAnalyticMgr::AwardVideo(AwardAdType::superAim, EAdAnaState::clickbtn);
    // The reward answer can arrive after this object is gone, so the callbacks hold a reference
    // they can test instead of a bare `this`.
    engine::ObjectRef<LineStateManager> self(this);
    IncentivizedReward::Request(
        AwardAdType::superAim, true,
        [self] {
            if (LineStateManager* m = self.Get()) m->StartTimer(m->_countTimerMax);
        },
        // A grant already running (a stored one resumed meanwhile) is not started again.
        [self] { return self && !self->_isAvailable; });
}

void LineStateManager::StartTimer(int timer) {
    _isAvailable = true;
    DrawLineMgr::SetLineState(true);
    SetCountTimer(timer);
    ShowTimer();
    engine::Tasks& tasks = GetEngine().GetTasks();
    // Any earlier repeating call is dropped first; two of them running would take two seconds off
    // per second.
    tasks.CancelInvoke(*this, kCountDownCall);
    tasks.InvokeRepeating(*this, 0.0f, 1.0f, [this] { CountDownTimer(); }, std::string(kCountDownCall));
    OnAvailableChange.Invoke();
}

void LineStateManager::EndTimer() {
    GetEngine().GetTasks().CancelInvoke(*this, kCountDownCall);
    SetCountTimer(0);
}

// Ticks that arrive while the game screen is closed or the game-over screen is open are skipped,
// not saved up, so the remaining time stands still. A tick at 1 stores and shows 0, then ends the
// repetition.
void LineStateManager::CountDownTimer() {
    // Time runs only while the player is playing.
    const UIManager* ui = UIManager::Instance();
    if (!ui || !ui->IsOpening(GameUI::NAME) || ui->IsOpening(kGameOverUI)) return;
    SetCountTimer(_countTimer0 - 1);
    ShowTimer();
    if (_countTimer0 <= 0) EndTimer();
}

std::string LineStateManager::GetTimerString(int timer) { return fmt::format("{}", timer); }

void LineStateManager::OnLevelStateChange(ELevelState /*state*/) {
    // Only a grant that has run out is withdrawn here; with seconds left, the line carries on
    // across levels.
    if (!_isAvailable || _countTimer0 > 0) return;
    DrawLineMgr::SetLineState(false);
    _isAvailable = false;
    if (engine::Text* t = _timerTxt.Get()) t->SetText("");
    if (engine::Image* img = _timerImg.Get()) img->SetFillAmount(0);
    OnAvailableChange.Invoke();
}

void LineStateManager::OnDestroy() {
    if (LevelManager* lm = _levelManager.Get()) lm->OnLevelStateChange.Unsubscribe(_stateHandle);
    // Find() comes first so that Instance() is called only when the trace singleton exists during
    // teardown.
    if (engine::Engine* e = engine::Engine::Current(); e && e->GetSingletons().Find<TraceFields>())
        TraceFields::Instance().Unregister("line");
}

void LineStateManager::SetCountTimer(int seconds) {
    _countTimer0 = seconds;
    GetEngine().GetStore().SetInt(key_RemainTimer, seconds);
}

void LineStateManager::ShowTimer() {
    if (engine::Text* t = _timerTxt.Get()) t->SetText(GetTimerString(_countTimer0));
    if (engine::Image* img = _timerImg.Get())
        img->SetFillAmount(_countTimerMax > 0 ? static_cast<float>(_countTimer0) / static_cast<float>(_countTimerMax) : 0.0f);
}

void LineStateManager::RegisterTraceFields() {
    // The registered function can outlive this object, so it captures a reference and reports null
    // once the object is gone.
    engine::ObjectRef<LineStateManager> self(this);
    TraceFields::Instance().Register("line", [self]() -> nlohmann::json {
        const LineStateManager* m = self.Get();
        if (!m) return nullptr;
        const DrawLineMgr* lines = DrawLineMgr::Instance();
        return {{"on", m->_isAvailable},
                {"seconds", m->_countTimer0},
                {"newUse", m->_newUse},
                {"long", lines && lines->reflectCount > 0},
                {"segments", lines ? lines->ShownCount() : 0}};
    });
}
