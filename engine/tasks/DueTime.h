#pragma once
// DueTime: when a wait counted in game time is over. Tasks and the game's scheduler share these
// rules, so a timer of either lands on the same frame whatever the game time is when it starts.
//
// Game time is the sum of frame times in double (Clock::TimePrecise). Two traps:
// - Sums of 1/60 s frames drift by a few ulps, so a due time reached "exactly" on a frame may
//   lie a hair after it: a due time within kDueTolerance of now counts as reached.
// - A float duration is read as the decimal number it was written as: 0.1f is 0.1 s, not
//   0.100000001490116 s (else ten 0.1f periods end 15 ns after the frame at 1 s and the call
//   slips a frame). In float game time the same timer would land a frame early or late by
//   the rounding at whatever time it was started.

namespace engine {

inline constexpr double kDueTolerance = 1e-9;  // seconds

// `seconds` as the decimal value its shortest printed form names; non-finite values unchanged.
double DecimalSeconds(float seconds);

// Whether a wait due at game time `due` is over at game time `now` (both seconds).
inline bool IsDue(double due, double now) { return due <= now + kDueTolerance; }

}  // namespace engine
