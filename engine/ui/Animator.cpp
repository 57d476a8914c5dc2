/*
 * Turns a named state into up to three tweens, one each for scale, rotation and offset, and keeps
 * their handles so they can be stopped together. All start and target values are computed from the
 * rest pose, so repeated plays don't add up. Enabling plays the default state if one is set;
 * disabling stops the tweens and puts the rest pose back.
 */
#include "engine/ui/Animator.h"

#include "engine/Engine.h"

namespace engine {

std::optional<Ease> EaseFromName(std::string_view name) {
    // Relies on the Ease values being contiguous from Linear to InOutElastic.
    for (int i = static_cast<int>(Ease::Linear); i <= static_cast<int>(Ease::InOutElastic); ++i)
        if (name == ToString(static_cast<Ease>(i))) return static_cast<Ease>(i);
    return std::nullopt;
}

void Animator::AddState(AnimatorState state) {
    for (auto& s : _states)
        if (s.name == state.name) {
            // Tweens already running keep the old values, since Play works from a copy.
            s = std::move(state);
            return;
        }
    _states.push_back(std::move(state));
}

// The pointer is good only until AddState next grows the list.
const AnimatorState* Animator::FindState(std::string_view name) const {
    for (const auto& s : _states)
        if (s.name == name) return &s;
    return nullptr;
}

void Animator::Awake() {
    const Transform& t = GetTransform();
    _restScale = t.LocalScale();
    _restPosition = t.LocalPosition();
    _restEuler = t.LocalEulerAngles();
    _poseTaken = true;
}

void Animator::OnEnable() {
    if (!_defaultState.empty()) Play(_defaultState);
}

void Animator::OnDisable() {
    Stop();
    RestorePose();
}

void Animator::Stop() {
    // Killed without completing, so the object stays mid-motion until RestorePose runs.
    for (auto& h : _running) h.Kill();
    _running.clear();
}

void Animator::RestorePose() {
    // Before the pose is taken the rest fields hold defaults, which would move the object to its
    // parent's origin.
    if (!_poseTaken) return;
    Transform& t = GetTransform();
    t.SetLocalScale(_restScale);
    t.SetLocalPosition(_restPosition);
    t.SetLocalEulerAngles(_restEuler);
}

bool Animator::IsPlaying() const {
    for (const auto& h : _running)
        if (h.IsPlaying()) return true;
    return false;
}

bool Animator::Play(std::string_view name) {
    const AnimatorState* s = FindState(name);
    if (!s) {
        GetEngine().GetLog().Warning("Animator on {}: no state '{}'", GetObject().Path(), name);
        return false;
    }
    const AnimatorState state = *s;  // a callback may add states while this one plays
    if (!_poseTaken) Awake();
    Stop();
    RestorePose();
    _current = state.name;
    Transform& t = GetTransform();
    Tweens& tweens = GetEngine().GetTweens();
    SceneObject& obj = GetObject();
    // The target matters most for the rotation tween: its setter captures this, so it must be
    // dropped with the component.
    const auto setup = [&](TweenHandle h) {
        h.SetEase(state.ease).SetDelay(state.delay).SetLoops(state.loops, state.yoyo ? LoopType::Yoyo : LoopType::Restart);
        h.SetTarget(*this);
        _running.push_back(h);
    };
    // Start values are set at once and so show during the delay: rest scale 2 with fromScale 0.6
    // waits at 1.2, and the scale tween then starts from there.
    if (state.fromScale) t.SetLocalScale(_restScale * *state.fromScale);
    if (state.fromRotation) t.SetLocalEulerAngles(_restEuler + Vector3(0, 0, *state.fromRotation));
    if (state.fromOffset) t.SetLocalPosition(_restPosition + *state.fromOffset);
    if (state.scale) setup(tweens.ScaleTo(obj, _restScale * *state.scale, state.duration));
    // The angle is tweened as a number added to the rest pose, so a sway from -3 to 3 degrees
    // turns 6 degrees and not the long way round through Euler angles read back in 0..360.
    if (state.rotation) {
        const Quaternion rest = math::Euler(_restEuler);
        setup(tweens.Float(state.fromRotation.value_or(0.0f), *state.rotation, state.duration, [this, rest](float deg) {
            GetTransform().SetLocalRotation(rest * glm::angleAxis(glm::radians(deg), Vector3(0, 0, 1)));
        }));
    }
    if (state.offset) setup(tweens.LocalMoveTo(obj, _restPosition + *state.offset, state.duration));
    return true;
}

}  // namespace engine
