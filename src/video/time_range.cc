/*
 * Converts seconds to ticks, holding each value within ±2^62 before the cast to an integer.
 */
#include "video/time_range.h"

#include <cmath>

namespace trimbay {

namespace {

std::int64_t ticks(double seconds) {
  constexpr double kBound = 4611686018427387904.0;  // 2^62: start + duration cannot overflow
  double value = std::round(seconds * TimeRange::kTimescale);
  // Written as a negation so that NaN also lands on the lower bound.
  if (!(value > -kBound)) return static_cast<std::int64_t>(-kBound);
  if (!(value < kBound)) return static_cast<std::int64_t>(kBound);
  return static_cast<std::int64_t>(value);
}

}  // namespace

// From 0.001 to 0.002 gives start 1 and length 1, hence end 2, although 0.002 alone would round to
// 1.
TimeRange makeTimeRange(double start, double end) { return {ticks(start), ticks(end - start)}; }

}  // namespace trimbay
