// Conversions of fractional numbers to integers round to the nearest integer, halves to the
// even neighbour; stored dates and report scores depend on exactly this rule.
#pragma once

#include <cmath>

namespace VelkStandardExt {

// std::nearbyint rounds in the current mode, which is round-to-nearest-even unless
// someone changed it; these helpers make the intent explicit at the call site.
inline double RoundHalfEven(double v) { return std::nearbyint(v); }
inline float RoundHalfEven(float v) { return std::nearbyintf(v); }

}  // namespace VelkStandardExt
