#include "game/level_objects/SpiralRotate.h"

#include "engine/scene/SceneObject.h"
#include "game/level_objects/Whirlpool.h"

#include <algorithm>

SpiralRotate::SpiralRotate(Whirlpool* pool) : _pool(pool) {}

Whirlpool* SpiralRotate::Pool() const { return _pool.Get(); }

void SpiralRotate::DoSpiralRotate(engine::SceneObject& center, engine::SceneObject& surround, float angle, float speed,
                                  std::function<void()> complete, float delay) {
    IsCompleted = false;
    _center = &center;
    _surround = &surround;
    _surroundParent = surround.Parent();
    _angle = angle;
    _speed = speed;
    onComplete = std::move(complete);
    _delayTime = delay;
    _value = 1;
    _scale = surround.GetTransform().LocalScale();
    _distance = glm::distance(center.GetTransform().Position(), surround.GetTransform().Position());
    _delayCur = 0;
    isStart = true;
}

void SpiralRotate::Stop() {
    isStart = false;
    _center.Reset();
    _surround.Reset();
    _surroundParent.Reset();
    IsCompleted = true;
}

void SpiralRotate::SpiralStep(float dt) {
    if (!isStart) return;
    if (_delayCur < _delayTime) {
        _delayCur += dt;
        return;
    }
    engine::SceneObject* center = _center.Get();
    engine::SceneObject* surround = _surround.Get();
    // An object taken elsewhere meanwhile (a clone ball put back into its pool) is no longer
    // swallowed; a target that died on the way is still drawn in.
    if (!center || !surround || surround->Parent() != _surroundParent.Get()) {
        Stop();
        return;
    }
    _value -= _speed * dt;
    const float r = _distance * std::clamp(_value, 0.0f, 1.0f);
    const engine::Vector3 c = center->GetTransform().Position();
    engine::Transform& t = surround->GetTransform();
    const engine::Vector3 offset = t.Position() - c;
    const float len = glm::length(offset);
    // An object already at the centre has no direction to turn: it stays there.
    const engine::Vector3 dir = len > 1e-6f ? offset / len : engine::Vector3{0};
    const engine::Vector3 turned = glm::angleAxis(glm::radians(_angle), engine::Vector3{0, 1, 0}) * dir;
    t.SetPosition(c + turned * r);
    t.SetLocalScale(_scale * std::max(0.0f, _value));
    if (_value <= 0) {
        Stop();
        if (onComplete) onComplete();
    }
}
