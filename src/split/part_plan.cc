#include "split/part_plan.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "analysis/cut_detector.h"
#include "analysis/frame_signature.h"
#include "report/round_thousandths.h"

namespace trimbay {

namespace {

std::string at(double t) { return std::to_string(t) + " s"; }

// The frames two neighbouring scans share must be the same frames, decoded
// alike; and the later one must have seen the frames before its part that
// the cut rule looks back at.
Expected<void> checkJoin(const PartScan& earlier, const PartScan& later) {
  if (later.part.firstSpan != earlier.part.endSpan) {
    return Failure{"the parts do not follow each other"};
  }
  const std::vector<ScannedFrame>& a = earlier.frames;
  const std::vector<ScannedFrame>& b = later.frames;
  std::size_t before = 0;
  while (before < b.size() && !later.part.holds(b[before].t)) ++before;
  if (before < CutDetector::kLookBack) {
    return Failure{"too few frames before the part at " +
                   at(static_cast<double>(later.part.firstSpan) * kTextMemorySpan)};
  }
  // The part depends on its own frames and those the rule looks back at. The frames
  // before those only start the decoder and any deinterlacer, whose first
  // pictures after a seek may differ: they are not compared.
  const std::size_t first = before - CutDetector::kLookBack;
  // The earlier scan read every frame up to the end of its overlap: those of
  // the later scan from `first` on must be the same, and no more.
  const double overlapEnd =
      static_cast<double>(earlier.part.endSpan) * kTextMemorySpan + kPartOverlap;
  const std::size_t expected = static_cast<std::size_t>(
      std::count_if(b.begin() + static_cast<std::ptrdiff_t>(first), b.end(),
                    [&](const ScannedFrame& f) { return f.t < overlapEnd; }));
  auto shared =
      std::find_if(a.begin(), a.end(), [&](const ScannedFrame& f) { return f.t >= b[first].t; });
  const std::size_t count = static_cast<std::size_t>(a.end() - shared);
  if (count != expected) return Failure{"the parts disagree on the frames near " + at(b[first].t)};
  for (std::size_t i = 0; i < count; ++i) {
    const ScannedFrame& x = shared[static_cast<std::ptrdiff_t>(i)];
    const ScannedFrame& y = b[first + i];
    // The first frame compared differs from one that is not compared.
    if (x.t != y.t || (i > 0 && (x.difference != y.difference || x.differs != y.differs))) {
      return Failure{"the parts decode the frame at " + at(y.t) + " differently"};
    }
  }
  return {};
}

}  // namespace

std::int64_t rangeSpans(double seconds) {
  if (!(seconds > 0) || !std::isfinite(seconds)) return 1;
  return std::max<std::int64_t>(1, static_cast<std::int64_t>(std::ceil(seconds / kTextMemorySpan)));
}

std::vector<RangePart> divideRange(std::int64_t spans, int parts) {
  const std::int64_t count = std::clamp<std::int64_t>(parts, 1, std::max<std::int64_t>(spans, 1));
  std::vector<RangePart> divided;
  for (std::int64_t k = 0; k < count; ++k) {
    RangePart part;
    part.firstSpan = k * spans / count;
    if (k + 1 < count) part.endSpan = (k + 1) * spans / count;
    divided.push_back(part);
  }
  return divided;
}

PartScan scanPart(FrameSource& source, const RunParameters& parameters, const RangePart& part) {
  PartScan scan;
  scan.part.firstSpan = part.firstSpan;
  scan.part.endSpan = part.endSpan;
  const double partEnd = static_cast<double>(part.endSpan) * kTextMemorySpan;
  CutDetector cutDetector;
  while (std::optional<DecodedFrame> frame = source.nextFrame()) {
    const double t = frame->presentationTime - parameters.start;
    if (t < 0) continue;
    if (part.endsBefore(t) && t >= partEnd + kPartOverlap) break;
    const bool differs = cutDetector.differs(signature(*frame));
    scan.frames.push_back({t, cutDetector.previousDiff(), differs});
  }
  return scan;
}

Expected<PartPlan> planParts(const std::vector<PartScan>& scans, const RunParameters& parameters) {
  if (scans.empty() || scans.front().part.firstSpan != 0) {
    return Failure{"no part begins the range"};
  }
  // A file whose clock goes back (a recording that restarted) cannot be cut
  // by time: each part must hold the frames the whole run meets in between.
  for (const PartScan& scan : scans) {
    for (std::size_t i = 1; i < scan.frames.size(); ++i) {
      if (!(scan.frames[i].t > scan.frames[i - 1].t)) {
        return Failure{"the frame times go back at " + at(scan.frames[i].t)};
      }
    }
  }
  for (std::size_t k = 1; k < scans.size(); ++k) {
    if (Expected<void> joined = checkJoin(scans[k - 1], scans[k]); !joined) return joined.failure();
  }
  PartPlan plan;
  CutDetector cutDetector;
  SampleSchedule schedule{.interval = 1 / parameters.sampleFPS,
                          .textEvery = parameters.textEvery,
                          .nextSample = 0,
                          .nextText = 0,
                          .lastTextSpan = std::nullopt};
  for (const PartScan& scan : scans) {
    plan.parts.push_back({scan.part.firstSpan, scan.part.endSpan, schedule.nextSample,
                          schedule.nextText, cutDetector.lastCut()});
    PartExpectation expected;
    const std::size_t cutsBefore = cutDetector.cuts().size();
    for (const ScannedFrame& frame : scan.frames) {
      if (!scan.part.holds(frame.t)) continue;
      const FrameDue due = advance(schedule, frame.t, cutDetector.accept(frame.t, frame.differs));
      if (!due.sample) continue;
      expected.samples.push_back(roundThousandths(frame.t));
      expected.texts.push_back(due.text);
    }
    expected.cuts.assign(cutDetector.cuts().begin() + static_cast<std::ptrdiff_t>(cutsBefore),
                         cutDetector.cuts().end());
    plan.expected.push_back(std::move(expected));
  }
  return plan;
}

Expected<void> checkPart(const std::vector<Frame>& frames, const std::vector<double>& cuts,
                         const PartExpectation& expected) {
  if (cuts != expected.cuts) return Failure{"the part's cuts are not those of the scan"};
  if (frames.size() != expected.samples.size()) {
    return Failure{"the part's samples are not those of the scan"};
  }
  for (std::size_t i = 0; i < frames.size(); ++i) {
    if (frames[i].t != expected.samples[i] || frames[i].text.has_value() != expected.texts[i]) {
      return Failure{"the part's samples are not those of the scan"};
    }
  }
  return {};
}

}  // namespace trimbay
