#pragma once
// FogCam: depth fog on the camera it sits on. At start it gives the fog material its colour
// ("_Color") and full-fog distance ("_ChangeDis", world units), asks the camera for a depth
// texture, and from then on the camera's image goes to the screen through the fog material
// (a full-screen pass after the camera renders).

#include "engine/render/Material.h"
#include "engine/scene/Component.h"

#include <memory>

class FogCam : public engine::Component {
public:
    using Component::Component;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    // The colour the distance fades to, from now on.
    void SetFogColor(const engine::Color& color);

    std::shared_ptr<engine::Material> m;  // the fog material
    engine::Color newColor{0.85f, 0.92f, 1.0f, 1};
    float distance = 60;  // world units

private:
    void Attach();
    bool _started = false;
};
