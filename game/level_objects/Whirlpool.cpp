/*
 * Catches balls and targets that enter the trigger and moves them with SpiralRotate objects
 * stepped from FixedUpdate. The player ball has its own slot, because its arrival must also end
 * its turn through KillPlayerRotate; the others share a list and are simply erased. The level
 * manager's events, subscribed while the component is enabled, can cut the motions short.
 */
#include "game/level_objects/Whirlpool.h"

#include "engine/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/ball/ControlPlayer.h"
#include "game/core/Const.h"
#include "game/core/LevelManager.h"

ControlPlayer* Whirlpool::SwallowedPlayer() const { return controlPlayer.Get(); }

void Whirlpool::OnEnable() {
    if (!_lvManager) _lvManager = LevelManager::Instance();
    LevelManager* lm = _lvManager.Get();
    // Without a manager nothing is subscribed and _subscribed stays false, so OnDisable does not
    // use the unset handles.
    if (!lm) return;
    _completedHandle = lm->OnLevelCompleted.Subscribe(this, &Whirlpool::LvComplete);
    _newBallHandle = lm->OnNewBall.Subscribe(this, &Whirlpool::OnNewBall);
    _subscribed = true;
}

void Whirlpool::OnDisable() {
    if (!_subscribed) return;
    _subscribed = false;
    if (LevelManager* lm = _lvManager.Get()) {
        lm->OnLevelCompleted.Unsubscribe(_completedHandle);
        lm->OnNewBall.Unsubscribe(_newBallHandle);
    }
}

std::unique_ptr<SpiralRotate> Whirlpool::StartSpiral(engine::SceneObject& surround) {
    auto spiral = std::make_unique<SpiralRotate>(this);
    // No callback is passed: FixedUpdate polls IsCompleted, so the clean-up happens on the physics
    // step after arrival.
    spiral->DoSpiralRotate(GetObject(), surround, SpiralAngle, SpiralSpeed, nullptr, 0);
    return spiral;
}

void Whirlpool::OnTriggerEnter(engine::Collider& other) {
    engine::SceneObject& obj = other.GetObject();
    engine::Rigidbody* body = other.AttachedRigidbody();
    // The whole body moves, not just the collider's part of it.
    engine::SceneObject& mover = body ? body->GetObject() : obj;
    if (obj.CompareTag(Const::Tags::Player)) {
        if (ControlPlayer* player = mover.GetComponent<ControlPlayer>()) {
            controlPlayer = player;
            player->BeOtherControl = true;
            playerRotate = StartSpiral(mover);
        } else {
            spiralRotates.push_back(StartSpiral(mover));
        }
        // From here the spiral sets the position, so the body is put to sleep rather than left to
        // carry its own velocity.
        if (body) body->Sleep();
        return;
    }
    if (obj.Layer() == Const::LayerName::iLevelTarget) {
        if (body) body->Sleep();
        spiralRotates.push_back(StartSpiral(mover));
    }
}

void Whirlpool::FixedUpdate() {
    const float dt = GetEngine().GetClock().FixedDeltaTime();
    if (playerRotate) {
        if (playerRotate->IsCompleted) KillPlayerRotate();
        else playerRotate->SpiralStep(dt);
    }
    // Going backwards, an erase shifts only entries that were already visited, so none is skipped.
    for (std::size_t i = spiralRotates.size(); i-- > 0;) {
        if (spiralRotates[i]->IsCompleted) spiralRotates.erase(spiralRotates.begin() + static_cast<std::ptrdiff_t>(i));
        else spiralRotates[i]->SpiralStep(dt);
    }
}

void Whirlpool::KillPlayerRotate() {
    if (!playerRotate) return;
    playerRotate->Stop();
    if (ControlPlayer* player = controlPlayer.Get()) player->SetStopMove();
    playerRotate.reset();
    controlPlayer.Reset();
}

void Whirlpool::OnNewBall() {
    // The ball was just put back on its start point: the spiral ends, but the new ball has not
    // been played, so it is not marked stopped (that would end its turn at the shot).
    if (!playerRotate) return;
    playerRotate->Stop();
    playerRotate.reset();
    controlPlayer.Reset();
}

void Whirlpool::LvComplete(LevelID /*id*/) {
    KillPlayerRotate();
    // Stopping marks them complete; the next FixedUpdate erases them from the list.
    for (auto& spiral : spiralRotates) spiral->Stop();
}
