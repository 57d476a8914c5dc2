/*
 * Checks and stores collider settings, then tells the physics world what became stale. A bad value
 * is logged and the old one stays; a good one is stored first and announced after. `_state` links
 * a collider to the world, and while it is null the setters only store. The lookups from a
 * collision or ray hit to its scene object are here too.
 */
#include "engine/physics/Collider.h"

#include "engine/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/CylinderCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsInternals.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/SphereCollider.h"

#include <cmath>

namespace engine {

// Takes out a collider the world still holds. The derived part is already destroyed at this point,
// so nothing reached from Remove may call the pure virtual Shape().
Collider::~Collider() {
    if (_state) GetEngine().GetPhysics().Remove(*this);
}

void Collider::OnEnable() { GetEngine().GetPhysics().Add(*this); }
void Collider::OnDisable() { GetEngine().GetPhysics().Remove(*this); }

void Collider::ShapeChanged() {
    if (_state) GetEngine().GetPhysics().ShapeChanged(*this);
}

void Collider::RejectValue(const char* what) const {
    GetEngine().GetLog().Error("Physics: {} of the collider on '{}' rejected; kept the old value", what, GetObject().Path());
}

void Collider::SetCenter(const Vector3& center) {
    if (!math::IsFinite(center)) return RejectValue("non-finite center");
    _center = center;
    ShapeChanged();
}

void Collider::SetIsTrigger(bool trigger) {
    if (trigger == _isTrigger) return;
    _isTrigger = trigger;
    if (_state) GetEngine().GetPhysics().TriggerChanged(*this);
}

void Collider::SetMaterial(const PhysicsMaterial& m) {
    if (!std::isfinite(m.friction) || m.friction < 0 || !std::isfinite(m.bounciness) || m.bounciness < 0 ||
        m.bounciness > 1)
        return RejectValue("material (friction >= 0, bounciness 0..1)");
    _material = m;
    if (!_state) return;
    // Materials live on the Bullet object: rebuild it.
    if (_state->standalone) {
        _state->standalone->dirty = true;
        GetEngine().GetPhysics().Impl().dirty = true;
    } else if (_state->body) {
        // The colliders of a body share its Bullet object, so the change is reported for the
        // Rigidbody, not for this collider alone.
        GetEngine().GetPhysics().BodyChanged(*_state->body->rigidbody);
    }
}

Rigidbody* Collider::AttachedRigidbody() const { return _state && _state->body ? _state->body->rigidbody : nullptr; }

// --- shapes ---------------------------------------------------------------------------------------

namespace {
bool Positive(float v) { return std::isfinite(v) && v > 0; }
}  // namespace

void BoxCollider::SetSize(const Vector3& size) {
    if (!Positive(size.x) || !Positive(size.y) || !Positive(size.z)) return RejectValue("size (each edge must be > 0)");
    _size = size;
    ShapeChanged();
}

void SphereCollider::SetRadius(float radius) {
    if (!Positive(radius)) return RejectValue("radius (must be > 0)");
    _radius = radius;
    ShapeChanged();
}

void CapsuleCollider::SetRadius(float radius) {
    if (!Positive(radius)) return RejectValue("radius (must be > 0)");
    _radius = radius;
    ShapeChanged();
}

// Not compared with the radius, so radius and height can be set in either order.
void CapsuleCollider::SetHeight(float height) {
    if (!Positive(height)) return RejectValue("height (must be > 0)");
    _height = height;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
    if (axis < 0 || axis > 2) return RejectValue("direction (0, 1 or 2)");
    _direction = axis;
    ShapeChanged();
}

void CylinderCollider::SetRadius(float radius) {
    if (!Positive(radius)) return RejectValue("radius (must be > 0)");
    _radius = radius;
    ShapeChanged();
}

void CylinderCollider::SetHeight(float height) {
    if (!Positive(height)) return RejectValue("height (must be > 0)");
    _height = height;
    ShapeChanged();
}

void CylinderCollider::SetDirection(int axis) {
    if (axis < 0 || axis > 2) return RejectValue("direction (0, 1 or 2)");
    _direction = axis;
    ShapeChanged();
}

// Returns the reason for a rejection, or an empty string. It finds a point apart from the first,
// then one off the line through both, then one off the plane of the three. With (0,0,0), (1,0,0),
// (0,1,0), (0,0,1) the normal is (0,0,1) and the last point lies 1 off the plane, so the set
// passes.
std::string MeshCollider::CheckPoints(const std::vector<Vector3>& points) {
    if (points.size() < 4) return "needs at least 4 points";
    for (const Vector3& p : points)
        if (!math::IsFinite(p)) return "has a non-finite point";
    // Spans a volume: some point lies off the plane of three non-collinear ones.
    const Vector3& a = points[0];
    // Index 0 is `a` itself and both searches start at 1, so 0 can stand for "not found".
    std::size_t bi = 0, ci = 0;
    for (std::size_t i = 1; i < points.size() && !bi; ++i)
        if (glm::length(points[i] - a) > 1e-5f) bi = i;
    if (!bi) return "has all points at one place";
    const Vector3 ab = points[bi] - a;
    for (std::size_t i = 1; i < points.size() && !ci; ++i)
        if (glm::length(glm::cross(ab, points[i] - a)) > 1e-8f) ci = i;
    if (!ci) return "has all points on one line";
    // The search above guarantees a cross product longer than 1e-8, so normalize never divides by
    // zero.
    const Vector3 n = glm::normalize(glm::cross(ab, points[ci] - a));
    for (const Vector3& p : points)
        if (std::fabs(glm::dot(p - a, n)) > 1e-5f) return "";
    return "has all points in one plane";
}

// The check runs before the move, so a failed call leaves the old points and shape in place.
bool MeshCollider::SetPoints(std::vector<Vector3> points) {
    if (const std::string why = CheckPoints(points); !why.empty()) {
        GetEngine().GetLog().Error("Physics: mesh collider points on '{}' rejected: {}", GetObject().Path(), why);
        return false;
    }
    _points = std::move(points);
    ShapeChanged();
    return true;
}

// --- results ------------------------------------------------------------------------------------------

SceneObject* Collision::BodyObject() const {
    if (rigidbody) return &rigidbody->GetObject();
    return object;
}

SceneObject* RaycastHit::Object() const {
    // In a compound body the collider may sit on a child object, so the body's object takes
    // precedence.
    if (rigidbody) return &rigidbody->GetObject();
    return collider ? &collider->GetObject() : nullptr;
}

}  // namespace engine
