#pragma once
// Animator: a few named states ("idle", "shake", "open", "close", ...) that each drive tweens
// of the object's local scale, rotation about z and position offset, relative to the rest pose
// the object had when the animator woke up.
//
// Playing a state kills the tweens of the previous one, puts the object back in its rest pose,
// then applies the state's start values (if any) and tweens to its target values. A state
// without targets is a rest state. Asking for a state that does not exist logs a warning and
// changes nothing.
//
// Layout form:
//   {"type": "Animator", "DefaultState": "idle", "States": [
//      {"name": "idle"},
//      {"name": "shake", "rotation": 10, "duration": 0.08, "loops": -1, "yoyo": true, "ease": "InOutSine"},
//      {"name": "open", "fromScale": [0.6, 0.6, 1], "scale": [1, 1, 1], "duration": 0.3, "ease": "OutBack"}]}

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tweens.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class ComponentRegistry;
void RegisterUIComponents(ComponentRegistry& registry);

struct AnimatorState {
    std::string name;
    std::optional<Vector3> fromScale, scale;       // local scale multipliers of the rest scale
    std::optional<float> fromRotation, rotation;   // degrees about z, added to the rest angle
    std::optional<Vector3> fromOffset, offset;     // added to the rest local position
    float duration = 0.25f;                        // seconds per play
    float delay = 0;                               // seconds before it starts
    int loops = 1;                                 // -1: forever
    bool yoyo = false;
    Ease ease = Ease::OutQuad;
};

class Animator : public Component {
    friend void RegisterUIComponents(ComponentRegistry& registry);  // the layout readers
public:
    using Component::Component;

    void AddState(AnimatorState state);
    const std::vector<AnimatorState>& States() const { return _states; }
    const AnimatorState* FindState(std::string_view name) const;
    const std::string& DefaultState() const { return _defaultState; }
    void SetDefaultState(std::string name) { _defaultState = std::move(name); }

    // Answers whether the state exists (and so was started).
    bool Play(std::string_view state);
    const std::string& CurrentState() const { return _current; }
    // A tween of the current state is still running.
    bool IsPlaying() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Stop();
    void RestorePose();

    std::vector<AnimatorState> _states;
    std::string _defaultState;
    std::string _current;
    std::vector<TweenHandle> _running;
    Vector3 _restScale{1, 1, 1};
    Vector3 _restPosition{0, 0, 0};
    Vector3 _restEuler{0, 0, 0};
    bool _poseTaken = false;
};

// Ease by name ("OutBack"); nothing for an unknown name.
std::optional<Ease> EaseFromName(std::string_view name);

}  // namespace engine
