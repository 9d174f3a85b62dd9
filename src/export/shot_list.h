// The shots of a report: the stretches between its cuts, from the start of
// the range to its end, in the file's time and frame numbers.
#pragma once

#include <cstdint>
#include <vector>

#include "export/frame_rate.h"
#include "report/records.h"

namespace trimbay {

struct Shot {
  int number = 0;  // from 1
  // Seconds from the file's start: the first frame's start, and where the
  // next shot (or the range) begins.
  double start = 0;
  double end = 0;
  // Frames of the file at its rate: the first, and the last, inclusive.
  std::int64_t firstFrame = 0;
  std::int64_t lastFrame = 0;
  // The shot's sampled frames, and how many have a face or a line of text.
  std::size_t sampled = 0;
  std::size_t withFaces = 0;
  std::size_t withText = 0;
};

// The report's shots, its times counted from `start` seconds into the file.
// A range with no frame and no duration has no shot. A shot is at least one
// frame long.
std::vector<Shot> shotsOf(const Report& report, double start, const FrameRate& rate);

}  // namespace trimbay
