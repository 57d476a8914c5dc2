/*
 * Turns camera settings into view and projection matrices, uses them to convert between pixels and
 * world points, and hands the drawing itself to the engine's renderer. Matrices are computed
 * afresh on each call from the transform, the planes and the pixel size, so changing a field needs
 * no refresh. Image effects are just stored here, in the order added, for the renderer to read.
 */
#include "engine/render/Camera.h"

#include "engine/Engine.h"
#include "engine/render/Renderer.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace engine {

Camera* Camera::Main(const Scene& scene) {
    for (Camera* c : scene.FindObjectsOfType<Camera>())
        if (c->Enabled() && c->GetObject().CompareTag("MainCamera")) return c;
    return nullptr;
}

// Null when no light is enabled, so a caller needs its own default light, as DrawCamera has.
Light* Light::Main(const Scene& scene) {
    for (Light* l : scene.FindObjectsOfType<Light>())
        if (l->Enabled()) return l;
    return nullptr;
}

int Camera::PixelWidth() const {
    if (targetTexture) return targetTexture->Width();
    return std::max(1, GetEngine().GetInput().ScreenWidth());
}

int Camera::PixelHeight() const {
    if (targetTexture) return targetTexture->Height();
    return std::max(1, GetEngine().GetInput().ScreenHeight());
}

float Camera::Aspect() const { return static_cast<float>(PixelWidth()) / static_cast<float>(PixelHeight()); }

Matrix4 Camera::ProjectionMatrix() const {
    // Keep the planes sane whatever was authored: a zero or inverted range gives NaNs.
    const float n = std::max(nearClipPlane, 1e-4f);
    // Near 0.3 with far 0.1 gives a far plane of 0.301.
    const float f = std::max(farClipPlane, n + 1e-3f);
    if (orthographic) {
        // A half-height of 5 on an 800x400 target gives a half-width of 10.
        const float h = std::max(orthographicSize, 1e-4f), w = h * Aspect();
        return glm::ortho(-w, w, -h, h, n, f);
    }
    const float fov = std::clamp(fieldOfView, 0.01f, 179.0f);
    return glm::perspective(fov * math::kDeg2Rad, Aspect(), n, f);
}

Matrix4 Camera::WorldToCameraMatrix() const {
    const Transform& t = GetTransform();
    // Without scale: a scaled camera object must not distort the view.
    Matrix4 world = glm::translate(Matrix4(1), t.Position()) * glm::mat4_cast(t.Rotation());
    // A point 5 units ahead of the object has z 5 after the inverse and -5 after the flip. The
    // flip also mirrors the winding, which is why the renderer takes clockwise faces as front.
    return glm::scale(Matrix4(1), Vector3(1, 1, -1)) * glm::inverse(world);
}

Ray Camera::ScreenPointToRay(Vector2 pixel) const {
    const Matrix4 inv = glm::inverse(ProjectionMatrix() * WorldToCameraMatrix());
    // Pixels map to -1..1: on a width of 800, pixel 200 gives -0.5.
    const float x = pixel.x / static_cast<float>(PixelWidth()) * 2 - 1;
    const float y = pixel.y / static_cast<float>(PixelHeight()) * 2 - 1;
    // The same pixel on the near (-1) and far (1) planes; dividing by w below undoes the
    // perspective.
    Vector4 a = inv * Vector4(x, y, -1, 1), b = inv * Vector4(x, y, 1, 1);
    const Vector3 pa = Vector3(a) / a.w, pb = Vector3(b) / b.w;
    Ray r;
    r.origin = pa;
    const Vector3 d = pb - pa;
    const float len = glm::length(d);
    r.direction = len > 0 ? d / len : GetTransform().Forward();
    return r;
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    const Vector4 camSpace = WorldToCameraMatrix() * Vector4(world, 1);
    const Vector4 clip = ProjectionMatrix() * camSpace;
    // In perspective w is 0 for a point level with the camera. Behind it w is negative and x, y
    // come out mirrored, so check z before using them.
    const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    const float x = (clip.x / w * 0.5f + 0.5f) * static_cast<float>(PixelWidth());
    const float y = (clip.y / w * 0.5f + 0.5f) * static_cast<float>(PixelHeight());
    return {x, y, -camSpace.z};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    const Ray r = ScreenPointToRay({screen.x, screen.y});
    // The ray's points at depth z in front of the camera (depth measured along forward).
    const Vector3 fwd = GetTransform().Forward();
    // A slanted ray covers less depth than length: for z 10, a near depth of 0.3 and `along` 0.5,
    // the point lies 19.4 units along the ray.
    const float along = glm::dot(r.direction, fwd);
    const float nearDepth = glm::dot(r.origin - GetTransform().Position(), fwd);
    if (std::abs(along) < 1e-9f) return r.origin;
    return r.GetPoint((screen.z - nearDepth) / along);
}

void Camera::Render() { GetEngine().GetRenderer().RenderCamera(*this, std::nullopt); }

void Camera::RenderWithShader(ShaderKind replacement) { GetEngine().GetRenderer().RenderCamera(*this, replacement); }

void Camera::AddImageEffect(const Component* owner, std::shared_ptr<Material> material) {
    if (material) _effects.push_back({owner, std::move(material)});
}

// The owner pointer is just compared as a key, never followed.
void Camera::RemoveImageEffects(const Component* owner) {
    std::erase_if(_effects, [owner](const ImageEffect& e) { return e.owner == owner; });
}

}  // namespace engine
