#pragma once
// PlayFraming: does the play view show all of a level where the HUD leaves the field free?
//
// The HUD's layouts keep parts of the screen (in canvas units: the UI canvas is 1080 wide,
// matched by width, y from the top): the top rows (key bag, diamond counter, settings, the
// level-progress strip and the lucky-box slider), the bottom row (the banner strip and the
// buttons above it) and the left button column, anchored to the screen's vertical middle.
// Everything a level holds (every mesh but the floor, and the ball at its start) must project
// between the top and the bottom rows and inside the screen's sides; none of it may hide
// wholly behind the left column. The walls count from one unit behind the ball start: what
// lies behind the ball is never aimed at.
//
// Used by the contact sheet (which shades these areas) and by the framing tests, for 9:16 and
// taller screens.

#include "engine/math/Math.h"

#include <string>
#include <vector>

namespace engine {
class Camera;
class SceneObject;
}  // namespace engine

namespace sheet {

struct HudAreas {
    float canvasWidth = 1080;
    float topRows = 470;          // from the top down to here
    float bottomRow = 450;        // from the bottom up to here (150 of banner, the buttons above)
    float columnLeft = 40, columnRight = 210;
    float columnTop = -350, columnBottom = 40;  // from the canvas's vertical middle, down positive
};

// One object, or the ball, not shown where it must be.
struct FramingProblem {
    std::string object;  // the object's name under the level root ("Target_3"), or "the ball start"
    std::string where;   // "under the top rows", "under the bottom row", "off the left side", ...
};

// The level rooted at `level` as `camera` shows it on a screen of screenWidth x screenHeight
// pixels (the camera's own pixel size must be that screen's).
std::vector<FramingProblem> CheckFraming(const engine::Camera& camera, const engine::SceneObject& level,
                                         int screenWidth, int screenHeight, const HudAreas& hud = {});

}  // namespace sheet
