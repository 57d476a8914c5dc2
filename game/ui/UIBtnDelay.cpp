/*
 * Hides a button on opening and reveals it through a one-shot scheduler timer. The timer is
 * identified by this object and DelayShowBtn, so Open, Close and the destructor can cancel it by
 * binding the same pair again.
 */
#include "game/ui/UIBtnDelay.h"

#include "engine/Engine.h"
#include "game/core/Scheduler.h"
#include "game/ui/CommonFunction.h"

// The delay is read once, here, so a host value changed later has no effect on this object.
UIBtnDelay::UIBtnDelay(engine::SceneObject* btn, std::string_view showTimerKey, int defaultTimer)
    : _closeBtn(btn), _showTimer(CommonFunction::GetInlandValue(showTimerKey, defaultTimer)) {}

UIBtnDelay::~UIBtnDelay() {
    // The scheduler must not call a delay object that is gone.
    if (engine::Engine::Current()) Scheduler::Instance().RemoveTimer(OnScheduler::Bind(this, &UIBtnDelay::DelayShowBtn));
}

void UIBtnDelay::Open() {
    if (engine::SceneObject* b = _closeBtn.Get()) b->SetActive(false);
    Scheduler& s = Scheduler::Instance();
    // Reopening before the reveal restarts the wait: with a delay of 3 s, opened at 0 and again at
    // 2, the button appears at 5, not 3.
    s.RemoveTimer(OnScheduler::Bind(this, &UIBtnDelay::DelayShowBtn));
    // A negative host value counts as none.
    if (_showTimer <= 0) {
        DelayShowBtn();
        return;
    }
    s.AddTimer(static_cast<float>(_showTimer), false, OnScheduler::Bind(this, &UIBtnDelay::DelayShowBtn));
}

void UIBtnDelay::Close() {
    if (engine::SceneObject* b = _closeBtn.Get()) b->SetActive(false);
    Scheduler::Instance().RemoveTimer(OnScheduler::Bind(this, &UIBtnDelay::DelayShowBtn));
}

void UIBtnDelay::DelayShowBtn() {
    if (engine::SceneObject* b = _closeBtn.Get()) b->SetActive(true);
}
