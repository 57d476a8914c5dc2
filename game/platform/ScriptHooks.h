#pragma once
// ScriptHooks: what scripted runs (--script) need from game systems that know the maths.
// One per engine; a system installs its hook when it comes to life and clears it when it goes.

#include "engine/core/Result.h"
#include "engine/input/Input.h"
#include "game/core/Singleton.h"

#include <functional>
#include <vector>

class ScriptHooks : public Singleton<ScriptHooks> {
public:
    // One pointer event of a scripted gesture, made when its frame comes (a drag's pixels
    // depend on where the camera is by then).
    using ScriptedPointer = std::function<engine::PointerEvent()>;
    // The pointer events of a drag that gives exactly the shot `angleDegrees` (in the ground
    // plane, 0 = +x, 90 = +z away from the camera) with drag strength `strength` (0..4): the
    // first is the press, the last the release, one event per frame. Installed by the player
    // ball; a failure says why the shot cannot be made now.
    using ShootDrag = std::function<engine::Result<std::vector<ScriptedPointer>>(float angleDegrees, float strength)>;
    ShootDrag Shoot;
};
