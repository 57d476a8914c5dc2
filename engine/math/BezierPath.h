#pragma once
// BezierPath: an open, smooth cubic Bézier path through N anchor points, sampled at an even
// spacing along its arc length.
//
// Control points are placed automatically so the curve passes through every anchor with a
// continuous tangent: an inner anchor's two controls lie on the line through it parallel to
// the bisector of its two neighbour directions, each at half the distance to that neighbour;
// an end anchor's control lies halfway towards its neighbour's near control (so two anchors
// give a straight segment). With `flatXZ` every anchor is first moved into the plane y = 0.
//
// Sampling walks the curve in small steps and drops a point every `spacing` world units of
// arc length; the first and the last anchor are always included (the last gap is at most one
// spacing). Each sample carries its normalised time: 0 at the first anchor, 1 at the last,
// proportional to the distance along the path.
//
// Degenerate input answers, never loops: fewer than 2 anchors, a non-finite anchor, or a
// spacing that is not a finite number > 0 give an empty sampling; anchors that all coincide
// give the one point (time 0); a path that would need more than kMaxSamples samples gives an
// empty sampling.

#include "engine/math/Math.h"

#include <cstddef>
#include <span>
#include <vector>

namespace engine {

struct PathSample {
    Vector3 position{0};
    float time = 0;  // 0 at the first anchor .. 1 at the last
};

class BezierPath {
public:
    static constexpr std::size_t kMaxSamples = 1'000'000;

    BezierPath() = default;
    explicit BezierPath(std::span<const Vector3> anchors, bool flatXZ = false) { SetAnchors(anchors, flatXZ); }

    // Rebuilds the path (keeps its storage, so a path rebuilt every frame does not allocate).
    void SetAnchors(std::span<const Vector3> anchors, bool flatXZ = false);

    std::size_t AnchorCount() const { return _anchorCount; }
    std::size_t SegmentCount() const { return _anchorCount < 2 ? 0 : _anchorCount - 1; }
    // All points: anchor 0, its control, the next anchor's first control, anchor 1, ...
    // (3 × segments + 1 points; segment i uses points 3i .. 3i + 3).
    const std::vector<Vector3>& Points() const { return _points; }
    bool IsValid() const { return _valid; }

    // The point of segment `segment` at parameter `t` (0..1). Segments past the end clamp.
    Vector3 Evaluate(std::size_t segment, float t) const;

    std::vector<PathSample> Sample(float spacing) const {
        std::vector<PathSample> out;
        Sample(spacing, out);
        return out;
    }
    // The same into `out` (cleared first, its capacity reused).
    void Sample(float spacing, std::vector<PathSample>& out) const;

private:
    std::vector<Vector3> _points;
    std::size_t _anchorCount = 0;
    bool _valid = false;
};

}  // namespace engine
