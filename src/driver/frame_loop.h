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

// Where a loop starts and stops, and the state it starts in, in the text
// memory's spans (see memorySpan). Frames before `firstSpan` only prepare the
// cut rule; the loop stops at the first frame of `endSpan`; the schedule and
// the cut rule start from `nextSample`, `nextText` and `lastCut`. The default
// is the whole range from its start.
constexpr std::int64_t kOpenEnded = std::numeric_limits<std::int64_t>::max();
struct LoopStart {
  std::int64_t firstSpan = 0;
  std::int64_t endSpan = kOpenEnded;
  double nextSample = 0;
  double nextText = 0;
  std::optional<double> lastCut;
  // Where decoding starts, on the file's timeline; the range's start when
  // not given.
  std::optional<double> decodeFrom;
};

// Pulls frames from `source` until it has none. Every frame goes through the
// cut rule here; the sampled ones are measured by `workers` analysis threads
// (see AnalysisLanes), at most a few at a time. Fails only when `vision`
// cannot be had: a fault of the installation.
// `reached`, when given, is told the time of the range each frame reaches.
//
// From a later `from` than the range's start, the frames and cuts are those
// of the spans it names.
Expected<LoopResult> analyseFrames(FrameSource& source, const RunParameters& parameters,
                                   Vision& vision, int workers = 1,
                                   const std::function<void(double)>& reached = {},
                                   const LoopStart& from = {});

}  // namespace trimbay
