// The frame loop: every frame of the range goes through the cut rule; frames
// due by the sampling schedule are measured for faces and, when due, for text.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

#include "analysis/sample_schedule.h"
#include "analysis/vision.h"
#include "driver/run_parameters.h"
#include "report/records.h"
#include "video/frame_source.h"

namespace trimbay {

struct LoopResult {
  std::vector<Frame> frames;
  std::vector<double> cuts;
  // Where the last picture pulled stops being shown, on the file's timeline;
  // nothing when no picture came.
  std::optional<double> lastPictureEnd;
};

// One part of the range, for runs that split it: the text memory spans
// [firstSpan, endSpan) (see memorySpan), and the state in which the run over
// the whole range reaches the part's first frame. The default is the whole
// range from its start.
struct RangePart {
  std::int64_t firstSpan = 0;
  std::int64_t endSpan = std::numeric_limits<std::int64_t>::max();
  double nextSample = 0;
  double nextText = 0;
  std::optional<double> lastCut;

  // Whether a frame at time `t` of the range comes after the part.
  bool endsBefore(double t) const {
    return endSpan != std::numeric_limits<std::int64_t>::max() && memorySpan(t) >= endSpan;
  }
  bool holds(double t) const { return memorySpan(t) >= firstSpan && !endsBefore(t); }
};

// How far a part's scan and analysis read before the part, and its scan after.
constexpr double kPartOverlap = 1;

// Where decoding starts for the part that begins at span `firstSpan`: the
// overlap before it, within the range.
double partDecodeStart(const RunParameters& parameters, std::int64_t firstSpan);

// Pulls frames from `source` until it has none. Every frame goes through the
// cut rule here; the sampled ones are measured by `workers` analysis threads
// (see AnalysisLanes), at most a few at a time. Fails only when `vision`
// cannot be had: a fault of the installation.
// `reached`, when given, is told the time of the range each frame reaches.
//
// With a `part`, frames of the range before it only prepare the cut rule
// (which looks back two frames), and the loop stops at the first frame after
// it; the frames and cuts are then the part's.
Expected<LoopResult> analyseFrames(FrameSource& source, const RunParameters& parameters,
                                   Vision& vision, int workers = 1,
                                   const std::function<void(double)>& reached = {},
                                   const RangePart& part = {});

}  // namespace trimbay
