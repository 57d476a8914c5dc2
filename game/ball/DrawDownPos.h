#pragma once
// DrawDownPos: the translucent marker where the finger went down, on the drag plane under the
// finger, shown until the finger is lifted or the aim is cancelled. A sprite ("Image/startPoint",
// a white ring and dot rimmed in dark slate, at kAlpha, half size) turned like the main camera
// was when it was made.
//
// One per engine, on the root object "startPoint" made by the first Init; inactive until used.

#include "engine/math/Math.h"
#include "engine/scene/Component.h"

class DrawDownPos : public engine::Component {
public:
    using engine::Component::Component;

    static constexpr const char* SpritePath = "Image/startPoint";
    static constexpr float kAlpha = 0.8f;  // see-through, yet clear on the pale floor

    static DrawDownPos* Init();
    static DrawDownPos* Instance();

    // Moves the marker to `point` and shows it.
    void SetPosition(const engine::Vector3& point);
    // Hides it.
    void Clear();

    void OnDestroy() override;
};
