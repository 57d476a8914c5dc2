#pragma once
// Camera: looks along its object's +z with +x right and +y up (the game engine convention).
// Perspective (vertical field of view in degrees) or orthographic (half-height in world units),
// near and far planes in world units, a clear colour, a culling mask by layer, a render order
// (`depth`: lower first), and an optional target render texture.
//
// `ScreenPointToRay` and `WorldToScreenPoint` work on pixel positions with the origin at the
// BOTTOM-left (like engine/input) and need no GL: the touch controller uses them headless.
// The pixel size is the target texture's, else the screen's (Input's screen size).
//
// A camera that is disabled does not render with the frame; `Render()` draws it once now (the
// shadow camera renders only when asked).

#include "engine/math/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Ray.h"
#include "engine/render/Texture.h"
#include "engine/scene/Component.h"

#include <memory>
#include <optional>
#include <vector>

namespace engine {

class Scene;

enum class CameraClearFlags { SolidColor, Depth, Nothing };

class Camera : public Component {
public:
    using Component::Component;

    // The first active, enabled camera tagged "MainCamera", else none.
    static Camera* Main(const Scene& scene);

    float fieldOfView = 60;  // degrees, vertical
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    bool orthographic = false;
    float orthographicSize = 5;  // half-height, world units
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color backgroundColor{0.58f, 0.80f, 0.97f, 1};
    unsigned cullingMask = ~0u;  // bit i: layer i is drawn
    float depth = 0;             // render order among cameras, lower first
    std::shared_ptr<RenderTexture> targetTexture;
    bool allowHDR = true;
    bool allowMSAA = true;
    bool useOcclusionCulling = true;
    bool depthTexture = false;  // produce a depth texture (the fog pass reads it)

    // Pixel size of what this camera renders into.
    int PixelWidth() const;
    int PixelHeight() const;
    float Aspect() const;

    Matrix4 ProjectionMatrix() const;
    // World to camera space; camera space looks down -z (as GL wants), so it is the inverse of
    // the object's matrix with z flipped.
    Matrix4 WorldToCameraMatrix() const;

    // A ray from the near plane through `pixel` (bottom-left origin).
    Ray ScreenPointToRay(Vector2 pixel) const;
    // x, y in pixels (bottom-left origin); z the distance in front of the camera in world
    // units (negative behind it).
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    // The inverse: a pixel at distance `screen.z` in front of the camera.
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;

    // Renders this camera once now, optionally with every material replaced by `replacement`'s
    // shader (the shadow caster pass).
    void Render();
    void RenderWithShader(ShaderKind replacement);

    // Full-screen passes applied after this camera renders, in order (the fog pass).
    struct ImageEffect {
        const Component* owner;
        std::shared_ptr<Material> material;
    };
    void AddImageEffect(const Component* owner, std::shared_ptr<Material> material);
    void RemoveImageEffects(const Component* owner);
    const std::vector<ImageEffect>& ImageEffects() const { return _effects; }

private:
    std::vector<ImageEffect> _effects;
};

// The directional light: its object's +z is the direction light travels. Hemisphere ambient:
// surfaces facing up get `ambientSky`, facing down `ambientGround`.
class Light : public Component {
public:
    using Component::Component;
    static Light* Main(const Scene& scene);

    Color color{1.0f, 0.96f, 0.9f, 1};
    float intensity = 1.0f;
    Color ambientSky{0.62f, 0.68f, 0.78f, 1};
    Color ambientGround{0.42f, 0.38f, 0.36f, 1};
};

}  // namespace engine
