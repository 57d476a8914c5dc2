/*
 * Projects the bounding box of each enabled mesh below a level, and a box round the ball's start,
 * through the play camera, and reports the ones that run into HUD areas or off the screen's sides.
 * CheckFraming fixes the scale and the nearest depth that counts; boxOf turns world corners into
 * one canvas box, and judge turns that box into problems. The ball comes last in the list.
 */
#include "tools/levels/sheet/PlayFraming.h"

#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "game/core/Const.h"

#include <algorithm>
#include <array>
#include <limits>

namespace sheet {

namespace {

constexpr float kBallRadius = 0.5f;
constexpr float kBehindBall = 1.0f;  // world units behind the start point that still count

// Starts inside out, minimum above maximum, so the first corner sets all four sides. The other
// sides are initialised from x0, so x0 must stay declared first.
struct CanvasBox {
    float x0 = std::numeric_limits<float>::max(), y0 = x0;
    float x1 = -x0, y1 = -x0;
    bool behindCamera = false;
};

}  // namespace

std::vector<FramingProblem> CheckFraming(const engine::Camera& camera, const engine::SceneObject& level, int screenWidth,
                                         int screenHeight, const HudAreas& hud) {
    std::vector<FramingProblem> problems;
    const float toCanvas = hud.canvasWidth / static_cast<float>(std::max(1, screenWidth));
    const float canvasHeight = static_cast<float>(screenHeight) * toCanvas;
    const engine::SceneObject* start = level.Find("OriginalPosition");
    const engine::Vector3 ball = start ? start->GetTransform().Position() : level.GetTransform().Position();
    const float nearestZ = ball.z - kBehindBall;

    // Screen box of world corners, in canvas units with y from the top.
    const auto boxOf = [&](const std::vector<engine::Vector3>& corners) {
        CanvasBox b;
        for (engine::Vector3 w : corners) {
            // A corner too far back slides forward to nearestZ with x and y kept, so a long wall
            // is judged only from that depth on.
            w.z = std::max(w.z, nearestZ);
            const engine::Vector3 s = camera.WorldToScreenPoint(w);
            // At zero depth or less the projected x and y mean nothing, so judge reports this
            // alone and skips the side tests.
            if (s.z <= 0) b.behindCamera = true;
            const float x = s.x * toCanvas, y = canvasHeight - s.y * toCanvas;
            b.x0 = std::min(b.x0, x), b.x1 = std::max(b.x1, x);
            b.y0 = std::min(b.y0, y), b.y1 = std::max(b.y1, y);
        }
        return b;
    };
    const auto judge = [&](const std::string& name, const CanvasBox& b) {
        const auto add = [&](const char* where) { problems.push_back({name, where}); };
        if (b.behindCamera) return add("behind the camera");
        if (b.y0 < hud.topRows) add("under the top rows");
        if (b.y1 > canvasHeight - hud.bottomRow) add("under the bottom row");
        if (b.x0 < 0) add("off the left side");
        if (b.x1 > hud.canvasWidth) add("off the right side");
        const float middle = canvasHeight / 2;
        // All four sides must lie inside the column; a part that sticks out of it is still
        // visible. On a 1920-high canvas the middle is 960, so the column spans y 610 to 1000.
        if (b.x0 >= hud.columnLeft && b.x1 <= hud.columnRight && b.y0 >= middle + hud.columnTop && b.y1 <= middle + hud.columnBottom)
            add("behind the left column");
    };

    for (const engine::MeshRenderer* r : level.GetComponentsInChildren<engine::MeshRenderer>()) {
        const engine::SceneObject& obj = r->GetObject();
        if (!r->Enabled() || !r->mesh || obj.CompareTag(Const::Tags::LevelFloor)) continue;
        const engine::Bounds& local = r->mesh->GetBounds();
        const engine::Matrix4 model = obj.GetTransform().LocalToWorldMatrix();
        std::vector<engine::Vector3> corners;
        for (int i = 0; i < 8; ++i) {
            // The bits of i choose the signs: i = 5 gives +x, -y, +z. Corners are built in mesh
            // space and then transformed, so a rotated part keeps its tilted box.
            const engine::Vector3 c = local.center + engine::Vector3{i & 1 ? local.extents.x : -local.extents.x,
                                                                    i & 2 ? local.extents.y : -local.extents.y,
                                                                    i & 4 ? local.extents.z : -local.extents.z};
            corners.push_back(engine::Vector3(model * engine::Vector4(c, 1)));
        }
        // A part wholly behind the ball start is not aimed at.
        if (std::all_of(corners.begin(), corners.end(), [&](const engine::Vector3& c) { return c.z < nearestZ; })) continue;
        judge(obj.Name(), boxOf(corners));
    }
    std::vector<engine::Vector3> ballCorners;
    for (int i = 0; i < 8; ++i)
        ballCorners.push_back(ball + engine::Vector3{i & 1 ? kBallRadius : -kBallRadius, i & 2 ? kBallRadius : -kBallRadius,
                                                     i & 4 ? kBallRadius : -kBallRadius});
    judge("the ball start", boxOf(ballCorners));
    return problems;
}

}  // namespace sheet
