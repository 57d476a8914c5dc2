/*
 * Switches the ball's drag between two values, driven by two events and one timer. A shot event
 * runs StartTimer, which sets the low drag and schedules Reduce; a new-ball event runs
 * SetOriginal, which sets the low drag and cancels that timer. Start makes the subscriptions and
 * OnDestroy undoes them along with the timer.
 */
#include "game/ball/SpeedCont.h"

#include "engine/Engine.h"
#include "engine/physics/Rigidbody.h"
#include "game/ball/ControlPlayer.h"
#include "game/ball/ControllBall.h"
#include "game/core/LevelDataMono.h"
#include "game/core/LevelManager.h"
#include "game/core/Scheduler.h"

void SpeedCont::Start() {
    if (auto* player = GetComponent<ControlPlayer>()) {
        _player = engine::ObjectRef<ControlPlayer>(player);
        _onAddForce = player->OnAddForceEvnt.Subscribe(this, &SpeedCont::StartTimer);
    } else {
        GetEngine().GetLog().Error("SpeedCont on {}: the object has no ControlPlayer; shots will not change the drag",
                                   GetObject().Path());
    }
    // Absent in scenes without the level flow (tool and test scenes): then only the shots count.
    if (LevelManager* levelManager = LevelManager::Instance()) {
        _levelManager = engine::ObjectRef<LevelManager>(levelManager);
        _onNewBall = levelManager->OnNewBall.Subscribe(this, &SpeedCont::SetOriginal);
    }
}

void SpeedCont::OnDestroy() {
    // The sender may already be gone at teardown, so each one is reached through its reference and
    // skipped when that is empty.
    if (ControlPlayer* player = _player.Get()) player->OnAddForceEvnt.Unsubscribe(_onAddForce);
    if (LevelManager* levelManager = _levelManager.Get()) levelManager->OnNewBall.Unsubscribe(_onNewBall);
    _player = {};
    _levelManager = {};
    // A rise still pending would otherwise call Reduce on a destroyed component.
    Scheduler::Instance().RemoveTimer(OnScheduler::Bind(this, &SpeedCont::Reduce));
}

void SpeedCont::StartTimer() {
    // This has to come before AddTimer, because it removes the pending Reduce and would cancel the
    // new timer if it ran second. With a Timer of 4, shots at 0 s and 3 s raise the drag once, at
    // 7 s.
    SetOriginal();
    Scheduler::Instance().AddTimer(Timer, false, OnScheduler::Bind(this, &SpeedCont::Reduce));
}

void SpeedCont::SetOriginal() {
    SetBallDrag(OriDrag, "OriDrag");
    Scheduler::Instance().RemoveTimer(OnScheduler::Bind(this, &SpeedCont::Reduce));
}

void SpeedCont::Reduce() { SetBallDrag(Drag, "Drag"); }

void SpeedCont::SetBallDrag(float drag, const char* what) {
    auto* body = GetComponent<engine::Rigidbody>();
    if (!body) {
        GetEngine().GetLog().Error("SpeedCont on {}: the object has no Rigidbody to set {} on", GetObject().Path(),
                                   what);
        return;
    }
    body->SetDrag(drag);
}
