#pragma once
// DrawLineMgr: the predicted path of the aimed ball, drawn every aiming frame as a chain of
// straight segments at the ball's height. Sphere casts of the ball's size go out along the
// aim (layers "LevelObj" and "LevelTarget", trigger volumes included), reflect off walls
// (objects tagged "NormalWall" or "BounceWall") and stop at the first body that is not a wall.
// Each bounce is also written to a list of BallPathPoint, which the touch controller uses to
// hold the flying ball on the drawn path.
//
// Two line states: short (5 units, no bounce) and long (20 units, up to 4 bounces), switched
// by the timed aim-line allowance through SetLineState.
//
// One manager per engine, on the root object "Lines" made by the first Init (and again by a
// later Init once that object is gone). Segments are pooled "line" children that are never
// destroyed; a drawing reuses free ones first, and a renderer's enabled flag is written only
// when it changes.

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/ObjectRef.h"
#include "game/ball/BallPathPoint.h"

#include <memory>
#include <vector>

namespace engine {
class LineRenderer;
class Material;
class SceneObject;
}  // namespace engine

class DrawLineMgr : public engine::Component {
public:
    using engine::Component::Component;

    // One drawable segment (a two-point line renderer on a "line" child).
    struct LineInfo {
        bool isShow = false;  // used in the current drawing
        engine::ObjectRef<engine::LineRenderer> line;

        // Both ends and the colour (its red, green and blue; alpha is always 1); marks it used.
        void Set(const engine::Vector3& start, const engine::Vector3& end, const engine::Color& color);
        // Rendering on when used, off otherwise (written only when it differs).
        void Draw();
    };

    static constexpr float ShortLength = 5.0f;
    static constexpr float LongLength = 20.0f;
    static constexpr float LongReflectCount = 4.0f;

    float lineLength = ShortLength;  // world units: the length budget of the whole path
    float reflectCount = 0;          // bounce casts; the bounce loop runs only above 0
    float width = 0.3f;              // world units
    std::shared_ptr<engine::Material> mat;
    std::vector<LineInfo> lineInfos;

    // --- the static door (the current engine's manager) ----------------------------------------
    // Creates "Lines" with the manager when there is none, and stores the material.
    static DrawLineMgr* Init(std::shared_ptr<engine::Material> material);
    // The manager of the current engine, or null.
    static DrawLineMgr* Instance();
    // Predicts and draws the path of a ball of `radius` (cast with radius - 0.01), refilling
    // `path`. Without a manager nothing is drawn and `path` is emptied.
    static void DrawLine(const engine::Vector3& start, const engine::Vector3& dir, float radius,
                         const engine::Color& color, std::vector<BallPathPoint>& path);
    static void HideLine();
    // Long: 20 units and 4 bounces; short: 5 units and none. Remembered per engine, so a
    // manager made later starts in the state asked for last.
    static void SetLineState(bool isLong);

    // --- the drawing ---------------------------------------------------------------------------
    void Draw(engine::Vector3 start, engine::Vector3 dir, float radius, const engine::Color& color,
              std::vector<BallPathPoint>& path);
    // The first free segment, else a new one under `parent`.
    LineInfo& GetLineInfo(engine::SceneObject& parent, float lineWidth, const std::shared_ptr<engine::Material>& material);
    void ApplyLineState(bool isLong);
    // Segments used by the last drawing (tests, trace).
    int ShownCount() const;

    void Awake() override;
    void OnDestroy() override;

private:
    void _HideAllLine();
    void _DrawStartLine();
    void _FreeAllLine();
    unsigned CastMask();

    bool _layersChecked = false;   // a missing layer name is logged once
    bool _inputReported = false;   // so is a prediction from a non-finite start or radius
};
