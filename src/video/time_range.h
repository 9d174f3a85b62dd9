// The decoded range on a 1/600 s clock: its start and its length are each
// rounded to the nearest 1/600 s (halves away from zero), and the range ends at
// start + length, excluded.
#pragma once

#include <cstdint>

namespace trimbay {

struct TimeRange {
  static constexpr int kTimescale = 600;
  std::int64_t start = 0;     // in 1/600 s
  std::int64_t duration = 0;  // in 1/600 s
  std::int64_t end() const { return start + duration; }
};

// `start` and `end` in seconds, start < end. Values beyond about ±2^62 ticks
// are held at that bound.
TimeRange makeTimeRange(double start, double end);

}  // namespace trimbay
