#pragma once
// MeshCollider: the convex hull of `Points` (local units). Concave meshes are not supported:
// the hull of their vertices is used. Needs at least 4 finite points spanning a volume.

#include "engine/physics/Collider.h"

#include <string>
#include <vector>

namespace engine {

class MeshCollider : public Collider {
public:
    using Collider::Collider;
    ColliderShape Shape() const override { return ColliderShape::ConvexMesh; }
    const std::vector<Vector3>& Points() const { return _points; }
    // Rejects (logs, keeps the old points) fewer than 4 points, non-finite or flat point sets.
    bool SetPoints(std::vector<Vector3> points);
    // Why `points` cannot make a hull; empty when they can.
    static std::string CheckPoints(const std::vector<Vector3>& points);

private:
    // A unit cube until points are given.
    std::vector<Vector3> _points{{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f},
                                 {0.5f, 0.5f, -0.5f},   {-0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, 0.5f},
                                 {-0.5f, 0.5f, 0.5f},   {0.5f, 0.5f, 0.5f}};
};

}  // namespace engine
