#pragma once
// ControllBall: a one-finger drag turned into a shot, slingshot style. The finger goes down
// anywhere not covered by the UI, the drag is measured on a horizontal plane 5 units above the
// ball (both ends through the camera of the frame: a finger that stays still never drags, even
// while the camera glides), and lifting the finger launches the ball away from the drag. While
// the finger is down it drives the touch-down marker, the force band, the cursor circle behind
// the ball, the squash of the skin and the predicted path. After the shot it holds the ball on
// that path: each time the ball passes the next predicted bounce point it is placed exactly
// there and turned into the predicted direction.
//
// Owns the shot flag `isControl`, which the ball and the level manager read.

#include "engine/math/Math.h"
#include "engine/scene/ObjectRef.h"
#include "engine/scene/Component.h"
#include "game/ball/BallPathPoint.h"
#include "game/ball/LineColor.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace engine {
class Camera;
class Material;
class Rigidbody;
class SceneObject;
struct Ray;
}  // namespace engine
class ControlPlayer;
class DrawForce;
class DrawForceCircle;
class DrawDownPos;

class ControllBall : public engine::Component {
public:
    using engine::Component::Component;

    static constexpr float MAX_DARG_DIS = 4.0f;
    static constexpr float DragPlaneHeight = 5.0f;  // the drag plane above the ball
    static constexpr float ShootThreshold = 0.5f;   // weaker drags do not shoot

    // Drag strength per world unit of drag on the plane. Authored with the camera's distance:
    // the farther the view, the more plane a pixel covers, and this keeps a full pull the same
    // stretch of the screen.
    float DragFactor = 1.0f;
    std::shared_ptr<engine::Material> forceMaterial;
    std::shared_ptr<engine::Material> lineMaterial;
    std::vector<LineColor> lineColor;
    float force = 6.0f;
    // Runs first in every frame step when set (the menu polls for its start tap through it).
    std::function<void()> OnPreUpdate;
    float radius = 0.5f;

    bool IsControl() const { return isControl; }
    void ReActiveControl() { isControl = false; }
    void AddForce(const engine::Vector3& direction);
    engine::Color GetLineColor(float strength) const;
    void SetDragBassActive(bool active);
    engine::Vector3 SetCursorCirclePos(const engine::Vector3& point, float strength);
    static engine::Vector3 CalcScreenToWorldPoint(const engine::Ray& ray, const engine::Vector3& planeNormal,
                                                  const engine::Vector3& planePoint);

    // Where a scripted shot (ScriptHooks::Shoot) presses on a screen of this size: the lower
    // middle of the field, clear of the corner buttons.
    static engine::Vector2 ScriptedPressPoint(int screenWidth, int screenHeight) {
        return {0.5f * static_cast<float>(screenWidth), 0.4f * static_cast<float>(screenHeight)};
    }

    // What the aim looks like now (tests, trace, tools).
    bool TouchBall() const { return touchBall; }
    bool CanAddForce() const { return canAddForce; }
    float ForceDes() const { return forceDes; }
    engine::Vector3 ForceDir() const { return forceDir; }
    engine::Vector3 DownPos() const { return downPos; }
    const std::vector<BallPathPoint>& BallPath() const { return ballPath; }
    engine::SceneObject* CursorCircle() const { return cursorCircle.Get(); }
    float CursorCircleSize() const { return cursorCircleSize; }
    engine::SceneObject* SkinTrans() const { return skinTrans.Get(); }

    // The screen point whose ray meets the drag plane of the ball at `world` (the inverse of
    // the touch measurement; used to script shots). Nothing when there is no camera.
    std::optional<engine::Vector2> WorldToDragScreenPoint(const engine::Vector3& world) const;

    void Awake() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    // The band, the ring, the line and the cursor off, the skin back to its size.
    void HideShotVisuals();
    // All of that, the touch-down marker too, and the drag forgotten.
    void CancelAim();
    engine::Rigidbody* Body();
    ControlPlayer* Player();
    // Where the camera ray through a screen point meets the horizontal plane at height planeY.
    std::optional<engine::Vector3> ScreenPointOnPlane(engine::Vector2 screen, float planeY) const;
    bool AimAllowed() const;
    void InstallScriptHook();
    // The main camera, looked up again only when the one found before is gone or off (the
    // lookup walks the whole scene).
    const engine::Camera* MainCamera() const;

    engine::ObjectRef<engine::Rigidbody> _rigidbody;
    mutable engine::ObjectRef<engine::Camera> _camera;
    engine::ObjectRef<ControlPlayer> controlPlayer;
    bool touchBall = false;
    bool canAddForce = false;
    engine::Vector3 forceDir{0};
    float forceDes = 0;
    bool isControl = false;
    engine::ObjectRef<DrawForce> drawForce;
    engine::ObjectRef<DrawForceCircle> drawForceCircle;
    engine::ObjectRef<DrawDownPos> drawDownPos;
    engine::Vector3 downPos{0};  // the touch-down's point on the drag plane, through this frame's camera
    engine::Vector2 _downScreen{0, 0};  // the touch-down's screen point
    float _dragPlaneY = 0;              // world height of the drag plane, from the touch-down
    engine::ObjectRef<engine::SceneObject> skinTrans;
    engine::Vector3 lastpos{0};
    bool getLastPos = false;
    std::vector<BallPathPoint> ballPath;
    engine::ObjectRef<engine::SceneObject> cursorCircle;
    float cursorCircleSize = 1.0f;
};
