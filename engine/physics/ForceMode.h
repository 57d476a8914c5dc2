#pragma once
// How Rigidbody::AddForce reads its vector (m = mass, dt = the fixed step, 0.02 s):
//   Force           newtons, applied over the next step:        dv = F / m * dt
//   Acceleration    m/s², over the next step, mass ignored:     dv = a * dt
//   Impulse         N·s, at once:                               dv = J / m
//   VelocityChange  m/s, at once, mass ignored:                 dv = v

namespace engine {

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

}  // namespace engine
