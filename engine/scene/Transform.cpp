/*
 * Stores a transform's local position, rotation and scale, and derives world values by walking up
 * the parent chain. Setters refuse non-finite input, bump the version and drop the cached world
 * matrices at and below this node. The next matrix request rebuilds what it needs. World setters
 * convert into the parent's space and then go through the local setters.
 */
#include "engine/scene/Transform.h"

#include "engine/scene/SceneObject.h"

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

Transform* Transform::Parent() const {
    SceneObject* p = _owner.Parent();
    return p ? &p->GetTransform() : nullptr;
}

void Transform::SetLocalPosition(const Vector3& p) {
    if (!math::IsFinite(p)) return;  // never let NaN into the scene
    _localPosition = p;
    ++_version;
    DropWorld();
}

void Transform::SetLocalRotation(const Quaternion& q) {
    if (!math::IsFinite(q)) return;
    const float len = glm::length(q);
    // Stored at unit length; a quaternion too short to normalise becomes the identity instead of
    // dividing by almost zero.
    _localRotation = len > 1e-6f ? q / len : Quaternion{1, 0, 0, 0};
    ++_version;
    DropWorld();
}

void Transform::SetLocalScale(const Vector3& s) {
    if (!math::IsFinite(s)) return;
    _localScale = s;
    ++_version;
    DropWorld();
}

void Transform::DropWorld() {
    // Nothing below a transform without a kept matrix has one.
    if (!_worldKept) return;
    _worldKept = false;
    for (std::size_t i = 0, n = _owner.ChildCount(); i < n; ++i) _owner.Child(i)->GetTransform().DropWorld();
}

Matrix4 Transform::LocalMatrix() const {
    // Scale applies first, then rotation, then translation: unrotated, with scale 2 and position
    // (5,0,0), the point (1,0,0) lands at (7,0,0).
    Matrix4 m = glm::translate(Matrix4(1.0f), _localPosition);
    m *= glm::mat4_cast(_localRotation);
    return glm::scale(m, _localScale);
}

Matrix4 Transform::LocalToWorldMatrix() const {
    if (!_worldKept) {
        const Transform* p = Parent();
        // The recursion caches every ancestor's matrix before this one, which is what lets
        // DropWorld stop early at a node without one.
        _world = p ? p->LocalToWorldMatrix() * LocalMatrix() : LocalMatrix();
        _worldKept = true;
    }
    return _world;
}

Vector3 Transform::Position() const {
    const Transform* p = Parent();
    return p ? p->TransformPoint(_localPosition) : _localPosition;
}

Quaternion Transform::Rotation() const {
    const Transform* p = Parent();
    return p ? p->Rotation() * _localRotation : _localRotation;
}

Vector3 Transform::LossyScale() const {
    const Transform* p = Parent();
    return p ? p->LossyScale() * _localScale : _localScale;
}

void Transform::SetPosition(const Vector3& world) {
    const Transform* p = Parent();
    SetLocalPosition(p ? p->InverseTransformPoint(world) : world);
}

void Transform::SetRotation(const Quaternion& world) {
    const Transform* p = Parent();
    // Undoes the parent's rotation, so that Rotation(), parent times local, gives `world` back.
    SetLocalRotation(p ? glm::inverse(p->Rotation()) * world : world);
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
    return Vector3(LocalToWorldMatrix() * Vector4(local, 1.0f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    return Vector3(WorldToLocalMatrix() * Vector4(world, 1.0f));
}

void Transform::LookAt(const Vector3& target, const Vector3& worldUp) {
    const Vector3 dir = target - Position();
    if (glm::length(dir) < 1e-6f) return;
    // glm::quatLookAt looks down -z; our forward is +z.
    SetRotation(glm::quatLookAtLH(glm::normalize(dir), worldUp));
}

}  // namespace engine
