#pragma once
// GameUI_ProgressObj: the HUD's five-point strip of the big level. The first four points are
// sub levels 1 to 4 (passed or not yet), the fifth is the big level's end: a diamond for the
// diamond bonus level that closes an even big level, a pixel figure otherwise. The end point is
// drawn at its picture's own size (pixels / the image's pixels per unit).

#include "engine/scene/Component.h"
#include "engine/scene/ObjectRef.h"
#include "engine/ui/Image.h"

#include <string>
#include <vector>

class GameUI_ProgressObj : public engine::Component {
public:
    using engine::Component::Component;

    static constexpr int kPointCount = 5;

    // The images of the child "Points"'s children, in order; five are needed.
    std::vector<engine::ObjectRef<engine::Image>> Points;
    std::string PassedPoint = "UI/Point_Passed";
    std::string NotPassedPoint = "UI/Point_NotPassed";
    std::string PixelPoint = "UI/Point_Pixel";
    std::string DiamondPoint = "UI/Point_Diamond";

    void Awake() override;
    void Start() override { RefreshProgress(); }
    // Reads the current level from the level manager and sets the five pictures.
    void RefreshProgress();

    // What point `i` shows now: "passed", "notPassed", "diamond", "pixel" (or "" when the
    // point is missing), for the trace and tests.
    std::string PointState(int i) const;
};
