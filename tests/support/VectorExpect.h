#pragma once
// Vector comparisons for tests: each component within a tolerance, the failure naming the value.

#include "engine/math/Math.h"

#include <gtest/gtest.h>

#include <string>

namespace testing_support {

inline void ExpectNear(const engine::Vector3& actual, const engine::Vector3& expected, float tol = 1e-4f,
                       const std::string& what = {}) {
    EXPECT_NEAR(actual.x, expected.x, tol) << what;
    EXPECT_NEAR(actual.y, expected.y, tol) << what;
    EXPECT_NEAR(actual.z, expected.z, tol) << what;
}

}  // namespace testing_support
