/*
 * Round-trips a float duration through decimal text into a double, shedding float rounding.
 */
#include "engine/tasks/DueTime.h"

#include <charconv>
#include <cmath>

namespace engine {

// Finite floats print in at most 15 characters, so the buffer always suffices.
double DecimalSeconds(float seconds) {
    if (!std::isfinite(seconds)) return seconds;
    char text[32];
    const auto printed = std::to_chars(text, text + sizeof text, seconds);  // shortest round-trip digits
    double d = seconds;
    std::from_chars(text, printed.ptr, d);
    return d;
}

}  // namespace engine
