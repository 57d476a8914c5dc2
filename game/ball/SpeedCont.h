#pragma once
// SpeedCont: the ball's linear drag over a turn. A shot starts with the low drag `OriDrag`;
// `Timer` seconds after it the drag rises to `Drag`, so a long roll dies out instead of
// crawling on. Serving a new ball puts the low drag back and drops the pending rise.
//
// Lives on the ball object (with ControlPlayer and its Rigidbody). When it starts it listens to
// the ball's OnAddForceEvnt and to the level manager's OnNewBall (when there is a level
// manager); it stops listening when it goes.

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/ObjectRef.h"

class ControlPlayer;
class LevelManager;

class SpeedCont : public engine::Component {
public:
    using Component::Component;

    float Timer = 4.0f;     // seconds from a shot to the drag rise, >= 0
    float OriDrag = 0.1f;   // linear drag during the first Timer seconds of a turn, 1/s, >= 0
    float Drag = 1.0f;      // linear drag from then on until the next ball, 1/s, >= 0

    // At each shot: the low drag now, the high one Timer seconds later.
    void StartTimer();
    // The low drag, and no rise pending.
    void SetOriginal();
    // The high drag.
    void Reduce();

    void Start() override;
    void OnDestroy() override;

private:
    void SetBallDrag(float drag, const char* what);

    engine::ObjectRef<ControlPlayer> _player;
    engine::ObjectRef<LevelManager> _levelManager;
    engine::EventHandle _onAddForce;
    engine::EventHandle _onNewBall;
};
