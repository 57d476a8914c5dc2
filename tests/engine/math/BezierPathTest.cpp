/*
 * Checks a smooth curve through a list of anchors and its resampling into evenly spaced points
 * with a time from 0 to 1. One shared table of shapes, each with its own spacing and tolerance,
 * drives the tests of the curve itself and of its samples. Further tests take cases with an
 * exactly known answer, such as a straight line and a path flattened to y = 0. The last one feeds
 * in degenerate anchors and spacings, where the result has to be empty, a single point or a finite
 * path, and has to come back quickly.
 */
#include "engine/math/BezierPath.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using engine::BezierPath;
using engine::PathSample;
using engine::Vector3;

struct Shape {
    const char* name;
    std::vector<Vector3> anchors;
    float spacing;
    // Used as a fraction of the spacing for gaps, so "coarse spacing" allows 0.7 * 0.05 = 0.035
    // either way, and as an absolute error for the time.
    float tolerance;  // of a gap, relative: chords of a tight bend are shorter than its arc
};

const std::vector<Shape>& Shapes() {
    static const std::vector<Shape> shapes = {
        {"two anchors", {{0, 0, 0}, {3, 0, 4}}, 0.01f, 1e-3f},
        {"band edge", {{0.4f, 0, 0}, {0.12f, 0, -1.6f}, {0.24f, 0, -3.2f}}, 0.01f, 1e-3f},
        {"zigzag in 3D", {{0, 0, 0}, {2, 1, 1}, {-1, 2, 3}, {4, -1, 5}, {4, 0, 9}}, 0.05f, 1e-2f},
        {"sharp turn", {{0, 0, 0}, {5, 0, 0}, {5.5f, 0, 0.2f}}, 0.02f, 1e-2f},
        {"coarse spacing", {{0, 0, 0}, {1, 0, 1}, {2, 0, 0}}, 0.7f, 5e-2f},
    };
    return shapes;
}

// Length of gap i, the straight chord from sample i to i + 1. The caller must keep i + 1 below the
// size; nothing here checks it.
float Distance(const std::vector<PathSample>& s, std::size_t i) { return glm::length(s[i + 1].position - s[i].position); }

TEST(BezierPathTest, PassesThroughEveryAnchorWithAContinuousTangent) {
    for (const auto& shape : Shapes()) {
        SCOPED_TRACE(shape.name);
        const BezierPath path(shape.anchors);
        ASSERT_TRUE(path.IsValid());
        ASSERT_EQ(path.SegmentCount(), shape.anchors.size() - 1);
        for (std::size_t i = 0; i + 1 < shape.anchors.size(); ++i) {
            EXPECT_LT(glm::length(path.Evaluate(i, 0) - shape.anchors[i]), 1e-5f);
            EXPECT_LT(glm::length(path.Evaluate(i, 1) - shape.anchors[i + 1]), 1e-5f);
            if (i == 0) continue;
            // The tangent leaving anchor i continues the one arriving there.
            const float h = 1e-3f;
            // Both tangents are finite differences over a small parameter step on either side of
            // the anchor. Normalizing drops the speed, so only the direction has to match: a dot
            // above 0.999 means less than about 2.6 degrees between them.
            const Vector3 in = glm::normalize(path.Evaluate(i - 1, 1) - path.Evaluate(i - 1, 1 - h));
            const Vector3 out = glm::normalize(path.Evaluate(i, h) - path.Evaluate(i, 0));
            EXPECT_GT(glm::dot(in, out), 0.999f) << "anchor " << i;
        }
        // The sampling starts and ends on the end anchors and comes within half a spacing of
        // every inner one.
        const auto samples = path.Sample(shape.spacing);
        ASSERT_GE(samples.size(), 2u);
        EXPECT_EQ(samples.front().position, shape.anchors.front());
        EXPECT_EQ(samples.back().position, shape.anchors.back());
        for (std::size_t a = 1; a + 1 < shape.anchors.size(); ++a) {
            float nearest = std::numeric_limits<float>::max();
            // Neighbouring samples lie one spacing apart along the curve, so a point on it is at
            // most half a spacing from the closer one; the small extra absorbs rounding.
            for (const auto& s : samples) nearest = std::min(nearest, glm::length(s.position - shape.anchors[a]));
            EXPECT_LE(nearest, shape.spacing * 0.5f + 1e-4f) << "anchor " << a;
        }
    }
}

TEST(BezierPathTest, SamplesAreEvenlySpacedAndTimeRunsZeroToOneWithDistance) {
    for (const auto& shape : Shapes()) {
        SCOPED_TRACE(shape.name);
        const auto samples = BezierPath(shape.anchors).Sample(shape.spacing);
        ASSERT_GE(samples.size(), 2u);
        float length = 0;
        for (std::size_t i = 0; i + 1 < samples.size(); ++i) length += Distance(samples, i);
        // Every gap is one spacing (chords of a curved path are a hair shorter), the last one
        // at most one spacing.
        for (std::size_t i = 0; i + 2 < samples.size(); ++i)
            ASSERT_NEAR(Distance(samples, i), shape.spacing, shape.spacing * shape.tolerance) << "gap " << i;
        // size() - 2 is the last index that still has a successor; the assertion of at least two
        // samples above keeps this unsigned subtraction from wrapping.
        const float last = Distance(samples, samples.size() - 2);
        EXPECT_GT(last, 0);
        EXPECT_LE(last, shape.spacing * 1.01f);
        // Time: exactly 0 and 1 at the ends, increasing, proportional to the distance.
        EXPECT_EQ(samples.front().time, 0);
        EXPECT_EQ(samples.back().time, 1);
        float along = 0;
        for (std::size_t i = 1; i < samples.size(); ++i) {
            ASSERT_GT(samples[i].time, samples[i - 1].time) << i;
            along += Distance(samples, i - 1);
            // Time is compared with the share of the summed chords covered so far, not with the
            // curve parameter, which need not advance evenly with distance.
            ASSERT_NEAR(samples[i].time, along / length, shape.tolerance) << i;
        }
        // Into a reused buffer: the same points, stale content gone.
        std::vector<PathSample> reused(3 * samples.size(), PathSample{{7, 7, 7}, 0.5f});
        // The buffer starts three times too long and full of a marker value, so a Sample that
        // appended, or overwrote without shrinking, would fail the size check.
        BezierPath(shape.anchors).Sample(shape.spacing, reused);
        ASSERT_EQ(reused.size(), samples.size());
        EXPECT_EQ(reused.back().position, samples.back().position);
    }
}

TEST(BezierPathTest, CollinearAnchorsSampleToAStraightLine) {
    const std::vector<Vector3> anchors = {{1, 2, 3}, {2, 2, 5}, {4, 2, 9}};  // uneven gaps on one line
    const auto samples = BezierPath(anchors).Sample(0.05f);
    const Vector3 axis = glm::normalize(anchors[2] - anchors[0]);
    const float length = glm::length(anchors[2] - anchors[0]);
    // The length is |(3, 0, 6)|, about 6.708; divided by 0.05 that is 134.2, so 135 gaps with a
    // short last one, and 136 samples.
    EXPECT_EQ(samples.size(), static_cast<std::size_t>(std::ceil(length / 0.05f)) + 1);
    for (const auto& s : samples) {
        const Vector3 off = s.position - anchors[0];
        // Taking away the part of the offset along the axis leaves the distance from the line.
        // Uneven anchor gaps must not make the curve bulge sideways.
        EXPECT_LT(glm::length(off - axis * glm::dot(off, axis)), 1e-4f);
        EXPECT_NEAR(s.time, glm::dot(off, axis) / length, 1e-4f);
    }
}

TEST(BezierPathTest, FlatPathLiesInTheXZPlane) {
    const std::vector<Vector3> anchors = {{0, 0.5f, 0}, {1, 3, 1}, {2, -4, 0}};
    // The second argument flattens the path: the anchors' heights 0.5, 3 and -4 must all turn into
    // exactly 0, in the control points as well as in the samples.
    const BezierPath path(anchors, true);
    for (const auto& p : path.Points()) EXPECT_EQ(p.y, 0);
    const auto samples = path.Sample(0.1f);
    ASSERT_GE(samples.size(), 2u);
    for (const auto& s : samples) EXPECT_EQ(s.position.y, 0);
    EXPECT_EQ(samples.back().position, Vector3(2, 0, 0));
}

TEST(BezierPathTest, DegenerateInputAnswersEmptyOrOnePointAndReturns) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<Vector3> good = {{0, 0, 0}, {1, 0, 0}, {2, 0, 1}};
    struct Case {
        const char* name;
        std::vector<Vector3> anchors;
        float spacing;
        std::size_t expected;  // samples
    } cases[] = {
        {"no anchors", {}, 0.1f, 0},
        {"one anchor", {{1, 2, 3}}, 0.1f, 0},
        {"spacing 0", good, 0, 0},
        {"negative spacing", good, -0.1f, 0},
        {"NaN spacing", good, nan, 0},
        {"infinite spacing", good, inf, 0},
        {"NaN anchor", {{0, 0, 0}, {nan, 0, 0}, {1, 0, 0}}, 0.1f, 0},
        {"infinite anchor", {{0, 0, 0}, {inf, 0, 0}}, 0.1f, 0},
        {"all anchors coincide", {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, 0.1f, 1},
        {"too many samples", {{0, 0, 0}, {1e6f, 0, 0}}, 1e-3f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The clock catches a loop that ends but takes far too long: the last case would need
        // about 1e6 / 1e-3 = 1e9 samples and must be turned down, not computed.
        const auto started = std::chrono::steady_clock::now();
        const auto samples = BezierPath(c.anchors).Sample(c.spacing);
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
        ASSERT_EQ(samples.size(), c.expected);
        if (c.expected == 1) {
            // Coinciding anchors give a path of no length, so time cannot come from dividing by
            // it; the one sample has to be the anchor at time 0.
            EXPECT_EQ(samples[0].position, c.anchors[0]);
            EXPECT_EQ(samples[0].time, 0);
        }
    }
    // Repeated or doubling-back anchors keep every sample finite and still end on the last.
    for (const auto& anchors : {std::vector<Vector3>{{0, 0, 0}, {0, 0, 0}, {2, 0, 0}},
                                std::vector<Vector3>{{0, 0, 0}, {2, 0, 0}, {2, 0, 0}},
                                std::vector<Vector3>{{0, 0, 0}, {2, 0, 0}, {0, 0, 0}}}) {
        const auto samples = BezierPath(anchors).Sample(0.05f);
        ASSERT_GE(samples.size(), 2u);
        // A repeated anchor makes a segment of no length, where a division or a normalize would
        // yield NaN; the check looks at position and time alike.
        for (const auto& s : samples) ASSERT_TRUE(engine::math::IsFinite(s.position) && std::isfinite(s.time));
        EXPECT_EQ(samples.back().position, anchors.back());
        EXPECT_EQ(samples.back().time, 1);
    }
}

}  // namespace
