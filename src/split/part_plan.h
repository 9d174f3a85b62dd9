// One range analysed as several parts at once, on several cores or hosts,
// with the same report as a single run.
//
// What a frame gets depends on what came before it: the cut rule compares a
// frame with the two before it and keeps 0.25 s from the last cut; the
// sampling schedule counts from the last sample or cut; text is due counting
// from the last reading; the text reader remembers its last reading within a
// text memory span (see memorySpan). So parts begin at spans, and each part
// is told the state the whole run has at its first frame.
//
// That state comes from a scan of every frame's time and cut difference, cut
// into the same parts and run at once. Each part of the scan also reads a
// little beyond its ends, and the plan checks that neighbouring parts decoded
// the frames they share alike: the same times and the same differences.
#pragma once

#include <cstdint>
#include <vector>

#include "base/failure.h"
#include "driver/run_parameters.h"
#include "split/range_part.h"
#include "video/frame_source.h"

namespace trimbay {

// `spans` spans of the range as at most `parts` parts of nearly equal length,
// first to last: [firstSpan, endSpan) each, the last one open-ended.
std::vector<RangePart> divideRange(std::int64_t spans, int parts);

// The spans a range of `seconds` covers; 1 when its length is unknown.
std::int64_t rangeSpans(double seconds);

struct ScannedFrame {
  double t = 0;          // time in the range
  float difference = 0;  // from the frame before, as the cut rule sees it
  bool differs = false;  // as a cut does
};

struct PartScan {
  RangePart part;  // its spans
  // The part's frames, and those of the overlap on either side.
  std::vector<ScannedFrame> frames;
};

// Scans `source`, which decodes from partDecodeStart().
PartScan scanPart(FrameSource& source, const RunParameters& parameters, const RangePart& part);

// What the whole run gives in a part: the basis for checking its analysis.
struct PartExpectation {
  std::vector<double> samples;  // sampled times, rounded as in the report
  std::vector<bool> texts;      // whether text is read on each
  std::vector<double> cuts;
};

struct PartPlan {
  std::vector<RangePart> parts;
  std::vector<PartExpectation> expected;
};

// The state of the whole run at the start of each part. Fails when the scans
// do not join: a part that begins too few frames in, or neighbours that did
// not decode their shared frames alike.
Expected<PartPlan> planParts(const std::vector<PartScan>& scans, const RunParameters& parameters);

// Whether a part's sampled frames and cuts are those expected.
Expected<void> checkPart(const std::vector<Frame>& frames, const std::vector<double>& cuts,
                         const PartExpectation& expected);

}  // namespace trimbay
