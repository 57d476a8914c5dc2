#pragma once
// FightCamera: the main camera's framing of the play field. It sits at `FarPosition` (the menu
// view) until the game starts and glides to `NearPosition` (the play view); with each level
// load it moves along z so that it stays `zOffset` from the level root. The vertical field of
// view follows the screen's aspect ratio: 50 degrees on a 16:9 portrait screen, wider on taller
// ones, recomputed whenever the window changes size.
//
// The authored play view (NearPosition, with the camera's 45 degree pitch and the field of
// view below) shows a whole level, every target, prop and wall and the ball at its start, in
// the part of a 9:16 or taller screen that the HUD leaves free, the ball low where the thumb
// drags: tools/levels/sheet/PlayFraming.h says where that is, and a test checks every shipped
// level against it. The light and its shadow camera are children placed for that view.
//
// Lives on the object of the main engine::Camera. Its creation step is its own (Awake), so it
// is registered by its first Instance().

#include "engine/math/Math.h"
#include "engine/scene/ObjectRef.h"
#include "engine/tween/Tweens.h"
#include "game/core/MonoSingleton.h"

namespace engine {
class Camera;
class SceneObject;
}  // namespace engine

class FightCamera : public MonoSingleton<FightCamera> {
public:
    using MonoSingleton<FightCamera>::MonoSingleton;

    // Field of view = (height / width - kBaseAspect) * kFovPerAspect + kBaseFov, in degrees.
    static constexpr float kBaseAspect = 1.78f;
    static constexpr float kFovPerAspect = 20.512815f;
    static constexpr float kBaseFov = 50.0f;
    // Absurdly tall windows would ask for 180 degrees and more, where the projection turns
    // inside out; the view stops widening here.
    static constexpr float kMaxFov = 170.0f;
    // The glide from one level to the next, seconds.
    static constexpr float kForwardDuration = 1.0f;

    engine::Vector3 FarPosition{0, 0, 0};   // world position of the menu view
    engine::Vector3 NearPosition{0, 0, 0};  // world position of the play view (level at the origin)
    float moveDuration = 0.3f;              // seconds, for MoveToNearPos / MoveToFarPos
    // z distance from a level root to the camera: NearPosition.z, taken at creation.
    float zOffset = 0;

    // The field of view for a screen of width x height pixels (both > 0), degrees.
    static float FieldOfViewFor(int width, int height);

    // Position tweens over moveDuration with the default easing; a newer one replaces the
    // one still running. The play view is that of the level in view: NearPosition moved along z
    // with the last level root MoveForward was given (NearPosition itself for a level at the
    // origin), and it replaces a MoveForward glide still running.
    void MoveToNearPos();
    void MoveToFarPos();
    // Brings the camera to z = levelRoot z + zOffset: at once, or gliding over 1 s (InSine).
    void MoveForward(engine::SceneObject* levelRoot, bool immediately);

    // A glide (MoveToNearPos, MoveToFarPos, MoveForward) is still running.
    bool IsMoving() const { return _moveTween.IsPlaying() || _zTween.IsPlaying(); }

    // The camera on this object (null when the object has none).
    engine::Camera* GetCamera() const;

    void Awake() override;
    void Update() override;

private:
    void MoveTo(const engine::Vector3& position);
    void FitFieldOfView();

    engine::ObjectRef<engine::Camera> _camera;
    engine::TweenHandle _moveTween;  // MoveToNearPos / MoveToFarPos
    engine::TweenHandle _zTween;     // MoveForward's glide
    float _levelZ = 0;               // z of the play view of the last level root (MoveForward)
    int _fittedWidth = 0;            // screen size the field of view was fitted to
    int _fittedHeight = 0;
};
