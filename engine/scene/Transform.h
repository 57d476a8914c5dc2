#pragma once
// Transform: position, rotation and scale of a scene object, local to its parent.
// World values are derived through the parent chain on request; the local-to-world matrix is
// kept once worked out, until this transform, an ancestor or the parent changes (a change
// drops the kept matrices of the transform and of every descendant that has one).

#include "engine/math/Math.h"

namespace engine {

class SceneObject;

class Transform {
public:
    explicit Transform(SceneObject& owner) : _owner(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& GetObject() const { return _owner; }
    Transform* Parent() const;

    // Local values (relative to the parent; world values for a root object).
    const Vector3& LocalPosition() const { return _localPosition; }
    const Quaternion& LocalRotation() const { return _localRotation; }
    const Vector3& LocalScale() const { return _localScale; }
    void SetLocalPosition(const Vector3& p);
    void SetLocalRotation(const Quaternion& q);
    void SetLocalScale(const Vector3& s);
    Vector3 LocalEulerAngles() const { return math::EulerAngles(_localRotation); }
    void SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(math::Euler(degrees)); }

    // World values.
    Vector3 Position() const;
    Quaternion Rotation() const;
    Vector3 LossyScale() const;
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);
    Vector3 EulerAngles() const { return math::EulerAngles(Rotation()); }
    void SetEulerAngles(const Vector3& degrees) { SetRotation(math::Euler(degrees)); }
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q) { SetPosition(p); SetRotation(q); }

    Vector3 Forward() const { return Rotation() * math::kForward; }
    Vector3 Right() const { return Rotation() * math::kRight; }
    Vector3 Up() const { return Rotation() * math::kUp; }

    Matrix4 LocalMatrix() const;
    Matrix4 LocalToWorldMatrix() const;
    Matrix4 WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }
    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;
    Vector3 TransformDirection(const Vector3& local) const { return Rotation() * local; }
    Vector3 InverseTransformDirection(const Vector3& world) const { return glm::inverse(Rotation()) * world; }

    void Translate(const Vector3& worldDelta) { SetPosition(Position() + worldDelta); }
    void Rotate(const Vector3& eulerDegreesLocal) { SetLocalRotation(_localRotation * math::Euler(eulerDegreesLocal)); }
    void LookAt(const Vector3& worldTarget, const Vector3& worldUp = math::kUp);

    // Bumped whenever this transform's local values change (physics and renderers watch it).
    unsigned Version() const { return _version; }

    // The scene calls this when the object leaves or joins a parent.
    void ParentChanged() { DropWorld(); }

private:
    void DropWorld();
    SceneObject& _owner;
    Vector3 _localPosition{0, 0, 0};
    Quaternion _localRotation{1, 0, 0, 0};
    Vector3 _localScale{1, 1, 1};
    unsigned _version = 0;
    // The local-to-world matrix while `_worldKept`. A kept matrix's parent has its own kept.
    mutable Matrix4 _world{1.0f};
    mutable bool _worldKept = false;
};

}  // namespace engine
