// The frame loop: every frame of the range goes through the cut rule; frames
// due by the sampling schedule are measured for faces and, when due, for text.
#pragma once

#include <functional>
#include <vector>

#include "analysis/vision.h"
#include "driver/run_parameters.h"
#include "report/records.h"
#include "video/frame_source.h"

namespace trimbay {

// Both schedules allow a due time this far after the frame's time.
constexpr double kDueTolerance = 0.0005;

struct LoopResult {
  std::vector<Frame> frames;
  std::vector<double> cuts;
  // Where the last picture pulled stops being shown, on the file's timeline;
  // nothing when no picture came.
  std::optional<double> lastPictureEnd;
};

// Pulls frames from `source` until it has none. Every frame goes through the
// cut rule here; the sampled ones are measured by `workers` analysis threads
// (see AnalysisLanes), at most a few at a time. Fails only when `vision`
// cannot be had: a fault of the installation.
// `reached`, when given, is told the time of the range each frame reaches.
Expected<LoopResult> analyseFrames(FrameSource& source, const RunParameters& parameters,
                                   Vision& vision, int workers = 1,
                                   const std::function<void(double)>& reached = {});

}  // namespace trimbay
