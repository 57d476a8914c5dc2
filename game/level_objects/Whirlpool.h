#pragma once
// Whirlpool: a trigger that swallows the ball and targets. The player ball entering it is taken
// over (BeOtherControl), put to sleep and pulled in along a shrinking spiral; when it reaches
// the centre its turn ends (it is marked stopped, and the level manager serves the next ball).
// A clone ball or a target on the "LevelTarget" layer spirals in on its own. When the level is
// completed every motion stops where it is.

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/ObjectRef.h"
#include "game/core/LevelID.h"
#include "game/level_objects/SpiralRotate.h"

#include <memory>
#include <vector>

class ControlPlayer;
class LevelManager;

class Whirlpool : public engine::Component {
public:
    using engine::Component::Component;

    static constexpr float SpiralAngle = 10.0f;  // degrees per physics step
    static constexpr float SpiralSpeed = 1.0f;   // of the remaining fraction, per second

    SpiralRotate* PlayerRotate() const { return playerRotate.get(); }
    ControlPlayer* SwallowedPlayer() const;
    const std::vector<std::unique_ptr<SpiralRotate>>& SpiralRotates() const { return spiralRotates; }

    // Ends the player ball's spiral where it is and ends its turn.
    void KillPlayerRotate();

    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    void LvComplete(LevelID id);
    void OnNewBall();
    std::unique_ptr<SpiralRotate> StartSpiral(engine::SceneObject& surround);

    std::unique_ptr<SpiralRotate> playerRotate;
    engine::ObjectRef<ControlPlayer> controlPlayer;
    std::vector<std::unique_ptr<SpiralRotate>> spiralRotates;
    engine::ObjectRef<LevelManager> _lvManager;
    engine::EventHandle _completedHandle, _newBallHandle;
    bool _subscribed = false;
};
