#pragma once
// SpiralRotate: the motion of one object swallowed by a whirlpool. Each step the object's
// direction from the centre turns by the angle about the world up axis while its distance and
// scale shrink with the remaining fraction; at speed 1 the object reaches the centre, at scale
// 0, in one second. An optional delay holds it first. The motion stops by itself when either
// object is gone, or when the swallowed object has been moved under another parent (a clone
// ball put back into its pool).

#include "engine/math/Math.h"
#include "engine/scene/ObjectRef.h"

#include <functional>

namespace engine {
class SceneObject;
}
class Whirlpool;

class SpiralRotate {
public:
    explicit SpiralRotate(Whirlpool* pool = nullptr);

    bool IsCompleted = false;
    std::function<void()> onComplete;

    // Starts the motion of `surround` about `center`: `angle` degrees per step, the fraction
    // falling by `speed` per second, after `delay` seconds.
    void DoSpiralRotate(engine::SceneObject& center, engine::SceneObject& surround, float angle, float speed,
                        std::function<void()> complete, float delay);
    // Ends the motion where it is and forgets both objects.
    void Stop();
    // One step of the motion, `dt` seconds long.
    void SpiralStep(float dt);

    bool IsStart() const { return isStart; }
    float Value() const { return _value; }
    engine::SceneObject* Surround() const { return _surround.Get(); }
    Whirlpool* Pool() const;

private:
    float _distance = 0;
    float _speed = 1;
    float _angle = 10;
    engine::Vector3 _scale{1, 1, 1};
    engine::ObjectRef<engine::SceneObject> _center;
    engine::ObjectRef<engine::SceneObject> _surround;
    engine::ObjectRef<engine::SceneObject> _surroundParent;  // its parent when the spiral began
    float _value = 1;
    bool isStart = false;
    float _delayTime = 0;
    float _delayCur = 0;
    engine::ObjectRef<Whirlpool> _pool;
};
