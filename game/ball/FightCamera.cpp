/*
 * Glides the camera between two framing positions, carries it along z with the level, and refits
 * the field of view when the screen size changes. Awake places the camera and takes zOffset from
 * NearPosition, so NearPosition must be set before it. MoveForward records the level's camera z in
 * _levelZ, which MoveToNearPos then aims for.
 */
#include "game/ball/FightCamera.h"

#include "engine/Engine.h"
#include "engine/render/Camera.h"
#include "game/platform/TraceFields.h"

#include <algorithm>

float FightCamera::FieldOfViewFor(int width, int height) {
    if (width <= 0 || height <= 0) return kBaseFov;
    // The casts keep the fraction that integer division would drop. A 1080 x 2400 screen gives
    // 2.222, so (2.222 - 1.78) * 20.51 + 50 is about 59.1 degrees.
    const float ratio = static_cast<float>(height) / static_cast<float>(width);
    // Landscape windows bottom out near 13.5 degrees; only the tall side needs the cap.
    return std::min((ratio - kBaseAspect) * kFovPerAspect + kBaseFov, kMaxFov);
}

engine::Camera* FightCamera::GetCamera() const { return _camera.Get(); }

void FightCamera::Awake() {
    _camera = engine::ObjectRef<engine::Camera>(GetComponent<engine::Camera>());
    if (!_camera)
        GetEngine().GetLog().Warning("FightCamera on {}: the object has no Camera; only its position is managed",
                                     GetObject().Path());
    GetTransform().SetPosition(FarPosition);
    FitFieldOfView();
    zOffset = NearPosition.z;
    _levelZ = zOffset;
    // The callback holds a reference it can test instead of a bare this, and reports null once the
    // component is gone.
    engine::ObjectRef<FightCamera> self(this);
    TraceFields::Instance().Register("camera", [self]() -> nlohmann::json {
        if (!self) return nullptr;
        const engine::Vector3 p = self->GetTransform().Position();
        return nlohmann::json::array({p.x, p.y, p.z});
    });
}

void FightCamera::Update() {
    const auto& in = GetEngine().GetInput();
    if (in.ScreenWidth() != _fittedWidth || in.ScreenHeight() != _fittedHeight) FitFieldOfView();
}

void FightCamera::FitFieldOfView() {
    const auto& in = GetEngine().GetInput();
    _fittedWidth = in.ScreenWidth();
    _fittedHeight = in.ScreenHeight();
    if (engine::Camera* cam = _camera.Get()) cam->fieldOfView = FieldOfViewFor(_fittedWidth, _fittedHeight);
}

void FightCamera::MoveToNearPos() {
    // Both tweens write z, so a level glide must end first; _levelZ already holds its target.
    _zTween.Kill();
    MoveTo({NearPosition.x, NearPosition.y, _levelZ});
}

void FightCamera::MoveToFarPos() { MoveTo(FarPosition); }

void FightCamera::MoveTo(const engine::Vector3& position) {
    // The handle is about to be overwritten, and the older tween would go on competing for the
    // position.
    _moveTween.Kill();
    _moveTween = GetEngine().GetTweens().MoveTo(GetObject(), position, moveDuration);
}

void FightCamera::MoveForward(engine::SceneObject* levelRoot, bool immediately) {
    if (!levelRoot) {
        GetEngine().GetLog().Error("FightCamera.MoveForward: no level root given; the camera stays where it is");
        return;
    }
    const float targetZ = levelRoot->GetTransform().Position().z + zOffset;
    _levelZ = targetZ;
    // A glide still running would pull z back over the new target.
    _zTween.Kill();
    engine::Transform& t = GetTransform();
    if (immediately) {
        const engine::Vector3 p = t.Position();
        t.SetPosition({p.x, p.y, targetZ});
        return;
    }
    _zTween = GetEngine()
                  .GetTweens()
                  .Float(t.Position().z, targetZ, kForwardDuration,
                         [this](float z) {
                             // The position is read anew at each step and only z replaced, so x
                             // and y changes made meanwhile survive.
                             engine::Transform& tr = GetTransform();
                             const engine::Vector3 p = tr.Position();
                             tr.SetPosition({p.x, p.y, z});
                         })
                  .SetEase(engine::Ease::InSine)
                  .SetTarget(*this);
}
