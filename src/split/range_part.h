// One part of a range split into parts: its spans of the text memory (see
// memorySpan), and the state in which the run over the whole range reaches
// the part's first frame.
#pragma once

#include <cstdint>
#include <optional>

#include "analysis/sample_schedule.h"
#include "driver/frame_loop.h"
#include "driver/run_parameters.h"

namespace trimbay {

struct RangePart {
  std::int64_t firstSpan = 0;
  std::int64_t endSpan = kOpenEnded;
  double nextSample = 0;
  double nextText = 0;
  std::optional<double> lastCut;

  // Whether a frame at time `t` of the range comes after the part.
  bool endsBefore(double t) const { return endSpan != kOpenEnded && memorySpan(t) >= endSpan; }
  bool holds(double t) const { return memorySpan(t) >= firstSpan && !endsBefore(t); }
};

// How far a part's scan and analysis read before the part, and its scan after.
constexpr double kPartOverlap = 1;

// Where decoding starts for the part that begins at span `firstSpan`: the
// overlap before it, within the range.
double partDecodeStart(const RunParameters& parameters, std::int64_t firstSpan);

// Where the part's analysis starts and stops, as the frame loop takes it.
LoopStart loopStart(const RunParameters& parameters, const RangePart& part);

}  // namespace trimbay
