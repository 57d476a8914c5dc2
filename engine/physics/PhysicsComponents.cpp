// Prefab names and authored fields of the physics components. Every size must be > 0 and every
// number finite: a prefab that says otherwise is rejected with its file and the field.

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CylinderCollider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/ComponentRegistry.h"

#include <fmt/format.h>

#include <cmath>

namespace engine {

namespace {

// The readers check the double; a number too large for a float still becomes infinite.
bool FiniteFloat(PrefabFields& f, std::string_view name, float v) {
    if (std::isfinite(v)) return true;
    f.Error(name, "expected a finite number");
    return false;
}

// Works on a copy, so `out` keeps its old value when the number turns out infinite as a float. For
// example 1e39 is finite as a double but above the float limit of about 3.4e38.
void ReadPositive(PrefabFields& f, std::string_view name, float& out) {
    float v = out;
    f.ReadPositive(name, v);
    if (FiniteFloat(f, name, v)) out = v;
}

// An absent field returns before the checks, so the value already in `out` is not judged. Every
// failing path leaves `out` as it was.
void ReadNonNegative(PrefabFields& f, std::string_view name, float& out) {
    if (!f.Has(name)) return;
    float v = out;
    f.Read(name, v);
    // Finiteness comes first because NaN compares false with everything and would slip past the `v
    // < 0` test.
    if (!FiniteFloat(f, name, v)) return;
    if (v < 0) return f.Error(name, "expected a number >= 0");
    out = v;
}

void ReadVector(PrefabFields& f, std::string_view name, Vector3& out) {
    Vector3 v = out;
    f.Read(name, v);
    if (!math::IsFinite(v)) return f.Error(name, "expected [x, y, z] of finite numbers");
    out = v;
}

// The axis later subscripts half extents and scale vectors when the shape is built, so a value
// outside 0..2 must not get through.
void ReadAxis(PrefabFields& f, std::string_view name, int& out) {
    if (!f.Has(name)) return;
    int v = out;
    f.Read(name, v);
    if (v < 0 || v > 2) return f.Error(name, "expected 0 (x), 1 (y) or 2 (z)");
    out = v;
}

// Each setting starts from the collider's present value, may be replaced by the prefab, and is set
// back. A rejected field therefore leaves the collider as it was while the others still apply.
template <typename C>
void ReadColliderBase(C& c, PrefabFields& f) {
    Vector3 centre = c.Center();
    ReadVector(f, "Center", centre);
    c.SetCenter(centre);
    bool trigger = c.IsTrigger();
    f.Read("IsTrigger", trigger);
    c.SetIsTrigger(trigger);
    PhysicsMaterial m = c.Material();
    ReadNonNegative(f, "Friction", m.friction);
    ReadNonNegative(f, "Bounciness", m.bounciness);
    // ReadNonNegative has checked the lower bound; the upper one is checked here. A bounciness of
    // 1.5 is reported and the collider's current value restored, so the friction just read can
    // still be stored.
    if (m.bounciness > 1) {
        f.Error("Bounciness", "expected a number from 0 to 1");
        m.bounciness = c.Material().bounciness;
    }
    c.SetMaterial(m);
}

// Capsules and cylinders: a radius, a height and an axis.
template <typename T>
void ReadRoundShape(T& c, PrefabFields& f) {
    ReadColliderBase(c, f);
    float radius = c.Radius(), height = c.Height();
    int axis = c.Direction();
    // Height is the full length along the axis, caps included for a capsule. A height below twice
    // the radius is accepted; the shape then becomes a sphere when it is built.
    ReadPositive(f, "Radius", radius);
    ReadPositive(f, "Height", height);
    ReadAxis(f, "Direction", axis);
    c.SetRadius(radius);
    c.SetHeight(height);
    c.SetDirection(axis);
}

// An angle in degrees within lo..hi.
void ReadDegrees(PrefabFields& f, std::string_view name, float& out, float lo, float hi) {
    if (!f.Has(name)) return;
    float v = out;
    f.Read(name, v);
    // NaN would pass both range comparisons below, so it is caught before them.
    if (!FiniteFloat(f, name, v)) return;
    if (v < lo || v > hi) return f.Error(name, fmt::format("expected degrees from {} to {}", lo, hi));
    out = v;
}

// The fields every joint has: the connected body (a path from the prefab root), anchor, axis.
void ReadJointBase(Joint& j, PrefabFields& f) {
    f.ReadComponent("ConnectedBody", j.ConnectedBody);
    ReadVector(f, "Anchor", j.Anchor);
    Vector3 axis = j.Axis;
    ReadVector(f, "Axis", axis);
    // The axis must have a usable length but is stored as given, not normalised. On failure the
    // joint keeps its old axis.
    if (!(glm::length(axis) > 1e-6f)) f.Error("Axis", "expected a direction, not [0, 0, 0]");
    else j.Axis = axis;
    f.Read("EnableCollision", j.EnableCollision);
}

}  // namespace

void RegisterPhysicsComponents(ComponentRegistry& r) {
    auto check = [](Status s) { (void)s; };  // a second registration keeps the first
    check(r.Register<Rigidbody>("Rigidbody", [](Rigidbody& rb, PrefabFields& f) {
        float mass = rb.Mass(), drag = rb.Drag(), angularDrag = rb.AngularDrag(), sleep = rb.SleepThreshold();
        ReadPositive(f, "Mass", mass);
        ReadNonNegative(f, "Drag", drag);
        ReadNonNegative(f, "AngularDrag", angularDrag);
        ReadNonNegative(f, "SleepThreshold", sleep);
        rb.SetMass(mass);
        rb.SetDrag(drag);
        rb.SetAngularDrag(angularDrag);
        rb.SetSleepThreshold(sleep);
        bool gravity = rb.UseGravity(), kinematic = rb.IsKinematic();
        f.Read("UseGravity", gravity);
        f.Read("IsKinematic", kinematic);
        rb.SetUseGravity(gravity);
        rb.SetIsKinematic(kinematic);
        // These start at zero, not at the body's present velocity, so a prefab without them leaves
        // the body at rest.
        Vector3 v(0), w(0);
        ReadVector(f, "Velocity", v);
        ReadVector(f, "AngularVelocity", w);
        rb.SetVelocity(v);
        rb.SetAngularVelocity(w);
        unsigned constraints = rb.Constraints();
        f.Read("Constraints", constraints);
        // Any bit outside the six freeze flags rejects the whole value. 5 (position x and z)
        // leaves nothing after masking and is taken; 64 leaves 64 and is refused.
        if (constraints & ~unsigned(kFreezePosition | kFreezeRotation))
            f.Error("Constraints", "expected bit flags 0..63 (1, 2, 4: freeze position x, y, z; 8, 16, 32: rotation)");
        else
            rb.SetConstraints(constraints);
    }));
    check(r.Register<BoxCollider>("BoxCollider", [](BoxCollider& c, PrefabFields& f) {
        ReadColliderBase(c, f);
        Vector3 size = c.Size();
        ReadVector(f, "Size", size);
        // ReadVector accepts negative and zero components, so the edges are checked here. The base
        // fields read before this stay applied when the size is refused.
        if (!(size.x > 0 && size.y > 0 && size.z > 0)) return f.Error("Size", "every edge must be greater than 0");
        c.SetSize(size);
    }));
    check(r.Register<SphereCollider>("SphereCollider", [](SphereCollider& c, PrefabFields& f) {
        ReadColliderBase(c, f);
        float radius = c.Radius();
        ReadPositive(f, "Radius", radius);
        c.SetRadius(radius);
    }));
    check(r.Register<CapsuleCollider>("CapsuleCollider", ReadRoundShape<CapsuleCollider>));
    check(r.Register<CylinderCollider>("CylinderCollider", ReadRoundShape<CylinderCollider>));
    check(r.Register<MeshCollider>("MeshCollider", [](MeshCollider& c, PrefabFields& f) {
        ReadColliderBase(c, f);
        // Without points the collider keeps the ones it has, which for a new one is the unit cube.
        if (!f.Has("Points")) return;
        std::vector<Vector3> points;
        f.Read("Points", points);
        // Checked here first so that the reason is reported against the prefab's field; SetPoints
        // would refuse the same points but could just log it.
        if (const std::string why = MeshCollider::CheckPoints(points); !why.empty()) return f.Error("Points", why);
        c.SetPoints(std::move(points));
    }));
    check(r.Register<HingeJoint>("HingeJoint", [](HingeJoint& j, PrefabFields& f) {
        ReadJointBase(j, f);
        // Limits given mean limits used, unless UseLimits says otherwise.
        j.UseLimits = f.Has("LowLimit") || f.Has("HighLimit");
        f.Read("UseLimits", j.UseLimits);
        // The limits are read into copies and judged as a pair, so the joint never takes one
        // without the other. If HighLimit stands at 90, a prefab giving just LowLimit 120 is
        // rejected and both stay unchanged.
        float low = j.LowLimit, high = j.HighLimit;
        ReadDegrees(f, "LowLimit", low, -180, 180);
        ReadDegrees(f, "HighLimit", high, -180, 180);
        if (low > high) return f.Error("HighLimit", "expected HighLimit >= LowLimit");
        j.LowLimit = low;
        j.HighLimit = high;
    }));
    check(r.Register<ConeTwistJoint>("ConeTwistJoint", [](ConeTwistJoint& j, PrefabFields& f) {
        ReadJointBase(j, f);
        // The spans do not depend on each other, so they are read straight into the joint;
        // ReadDegrees writes accepted values alone.
        ReadDegrees(f, "SwingSpan1", j.SwingSpan1, 0, 180);
        ReadDegrees(f, "SwingSpan2", j.SwingSpan2, 0, 180);
        ReadDegrees(f, "TwistSpan", j.TwistSpan, 0, 180);
    }));
    check(r.Register<FixedJoint>("FixedJoint", ReadJointBase));
}

}  // namespace engine
