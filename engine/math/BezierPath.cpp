#include "engine/math/BezierPath.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

Vector3 SafeNormalize(const Vector3& v) {
    const float len = glm::length(v);
    return len > 1e-12f ? v / len : Vector3(0);
}

Vector3 Cubic(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3, float t) {
    const float u = 1 - t;
    return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
}

}  // namespace

void BezierPath::SetAnchors(std::span<const Vector3> anchors, bool flatXZ) {
    _points.clear();
    _anchorCount = anchors.size();
    _valid = false;
    if (_anchorCount < 2) return;
    for (const auto& a : anchors)
        if (!math::IsFinite(a)) return;

    const std::size_t n = _anchorCount;
    _points.resize(3 * (n - 1) + 1, Vector3(0));
    for (std::size_t i = 0; i < n; ++i) {
        _points[3 * i] = anchors[i];
        if (flatXZ) _points[3 * i].y = 0;
    }
    auto anchor = [&](std::size_t i) -> const Vector3& { return _points[3 * i]; };

    if (n == 2) {
        // A straight segment, its controls at the thirds so the parameter runs evenly.
        _points[1] = anchor(0) + (anchor(1) - anchor(0)) / 3.0f;
        _points[2] = anchor(1) + (anchor(0) - anchor(1)) / 3.0f;
        _valid = true;
        return;
    }
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const Vector3 toPrev = anchor(i - 1) - anchor(i);
        const Vector3 toNext = anchor(i + 1) - anchor(i);
        Vector3 tangent = SafeNormalize(SafeNormalize(-toPrev) + SafeNormalize(toNext));
        // A path that turns straight back has no bisector: continue towards the next anchor.
        if (tangent == Vector3(0)) tangent = SafeNormalize(toNext);
        if (tangent == Vector3(0)) tangent = SafeNormalize(-toPrev);
        _points[3 * i - 1] = anchor(i) - tangent * (glm::length(toPrev) * 0.5f);
        _points[3 * i + 1] = anchor(i) + tangent * (glm::length(toNext) * 0.5f);
    }
    const std::size_t last = 3 * (n - 1);
    _points[1] = (anchor(0) + _points[2]) * 0.5f;
    _points[last - 1] = (_points[last] + _points[last - 2]) * 0.5f;
    _valid = true;
}

Vector3 BezierPath::Evaluate(std::size_t segment, float t) const {
    if (_points.empty()) return Vector3(0);
    const std::size_t segments = SegmentCount();
    if (segments == 0) return _points.front();
    if (segment >= segments) {
        segment = segments - 1;
        t = 1;
    }
    t = math::Clamp01(t);
    const std::size_t b = 3 * segment;
    return Cubic(_points[b], _points[b + 1], _points[b + 2], _points[b + 3], t);
}

namespace {
constexpr std::size_t kMinChordsPerSegment = 8;
constexpr double kSpacingsPerChord = 4;
}  // namespace

void BezierPath::Sample(float spacing, std::vector<PathSample>& out) const {
    out.clear();
    if (!_valid || !(spacing > 0) || !std::isfinite(spacing)) return;

    // The control net is never shorter than the curve: a bound on the work before doing it.
    double net = 0;
    for (std::size_t i = 0; i + 1 < _points.size(); ++i) net += glm::length(_points[i + 1] - _points[i]);
    if (!std::isfinite(net) || net / spacing > static_cast<double>(kMaxSamples)) return;
    out.push_back({_points.front(), 0});
    if (net <= 0) return;  // every anchor in one place

    // Walk each segment along short chords (four spacings long, at least eight per segment:
    // off the curve by well under a thousandth of a unit for the bends a path of a few
    // anchors makes) and drop a sample every `spacing` of distance travelled. The distance
    // goes into `time` first and is normalised once the length is known.
    double dist = 0, next = spacing;
    Vector3 prev = _points.front();
    for (std::size_t s = 0; s < SegmentCount(); ++s) {
        const std::size_t b = 3 * s;
        const double segNet = static_cast<double>(glm::length(_points[b + 1] - _points[b])) +
                              glm::length(_points[b + 2] - _points[b + 1]) + glm::length(_points[b + 3] - _points[b + 2]);
        const auto steps = std::max<std::size_t>(kMinChordsPerSegment,
                                                 static_cast<std::size_t>(std::ceil(segNet / (spacing * kSpacingsPerChord))));
        for (std::size_t k = 1; k <= steps; ++k) {
            const Vector3 p = Cubic(_points[b], _points[b + 1], _points[b + 2], _points[b + 3],
                                    static_cast<float>(static_cast<double>(k) / static_cast<double>(steps)));
            const double d = glm::length(p - prev);
            // next > dist always holds here, so d == 0 never enters the loop.
            while (dist + d >= next) {
                const auto f = static_cast<float>((next - dist) / d);
                out.push_back({prev + (p - prev) * f, static_cast<float>(next)});
                next += spacing;
            }
            dist += d;
            prev = p;
        }
    }
    const double total = dist;
    if (!(total > 0)) {
        out.resize(1);
        return;
    }
    // The last anchor closes the path; a sample that landed (almost) on it gives way.
    while (out.size() > 1 && total - out.back().time < spacing * 1e-3) out.pop_back();
    out.push_back({_points.back(), static_cast<float>(total)});
    for (auto& p : out) p.time = static_cast<float>(p.time / total);
    out.back().time = 1;
}

}  // namespace engine
