/*
 * Converts between Euler angles in degrees and quaternions; both functions rely on the same order
 * Y * X * Z, so changing it in one breaks the round trip.
 */
#include "engine/math/Math.h"

namespace engine::math {

Quaternion Euler(const Vector3& degrees) {
    const Vector3 r = degrees * kDeg2Rad;
    const Quaternion qx = glm::angleAxis(r.x, kRight);
    const Quaternion qy = glm::angleAxis(r.y, kUp);
    const Quaternion qz = glm::angleAxis(r.z, kForward);
    return glm::normalize(qy * qx * qz);
}

Vector3 EulerAngles(const Quaternion& q) {
    // Decompose R = Ry * Rx * Rz. Column-major glm matrix: m[col][row].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    const float sx = -m[2][1];  // row 1, col 2
    float x, y, z;
    if (sx > 0.9999f || sx < -0.9999f) {
        // Gimbal lock: put the whole yaw into y.
        x = sx > 0 ? kPi / 2 : -kPi / 2;
        // Only y - z (at x = 90) or y + z (at x = -90) can be recovered here: (90, 30, 10) comes
        // back as (90, 20, 0), the same rotation.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    } else {
        x = std::asin(Clamp(sx, -1.0f, 1.0f));
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    }
    auto wrap = [](float deg) {
        deg = std::fmod(deg, 360.0f);
        if (deg < 0) deg += 360.0f;
        // Keeps a rounding error such as -0.0001 from reading as 359.9999.
        if (deg >= 359.9995f) deg = 0;
        return deg;
    };
    return {wrap(x * kRad2Deg), wrap(y * kRad2Deg), wrap(z * kRad2Deg)};
}

}  // namespace engine::math
