#include "driver/frame_loop.h"

#include <algorithm>
#include <cmath>

#include "analysis/cut_detector.h"
#include "analysis/frame_signature.h"
#include "driver/analysis_lanes.h"
#include "report/round_thousandths.h"

namespace trimbay {

namespace {

// Whether two signatures are as alike as one picture's are from frame to
// frame when nothing moves in it (grain and encoding noise average out over
// a cell).
bool looksStill(const Signature& before, const Signature& now) {
  constexpr float kStillDifference = 0.5f;
  return !before.empty() && before.size() == now.size() &&
         meanAbsoluteDifference(before, now) <= kStillDifference;
}

// Whether most of the picture changed: more than half of the signature's
// cells moved by more than 2 grey levels (a cell averages 1,600 pixels, so
// grain moves it by a fraction of a level). The text reader then looks for
// lines over the whole picture, which another thread can do ahead.
bool mostlyChanged(const Signature& before, const Signature& now) {
  if (before.empty() || before.size() != now.size()) return true;
  constexpr float kCellChange = 2;
  std::size_t moved = 0;
  for (std::size_t i = 0; i < now.size(); ++i) moved += std::abs(now[i] - before[i]) > kCellChange;
  return 2 * moved > now.size();
}

}  // namespace

Expected<LoopResult> analyseFrames(FrameSource& source, const RunParameters& parameters,
                                   Vision& vision, int workers,
                                   const std::function<void(double)>& reached,
                                   const LoopStart& from) {
  LoopResult result;
  AnalysisLanes lanes(vision, workers);
  CutDetector cutDetector(from.lastCut);
  Signature lastTextSignature;  // of the last frame whose text was due
  SampleSchedule schedule{.interval = 1 / parameters.sampleFPS,
                          .textEvery = parameters.textEvery,
                          .nextSample = from.nextSample,
                          .nextText = from.nextText,
                          .lastTextSpan = std::nullopt};

  while (std::optional<DecodedFrame> frame = source.nextFrame()) {
    const double t = frame->presentationTime - parameters.start;
    if (t >= 0 && from.endSpan != kOpenEnded && memorySpan(t) >= from.endSpan) break;
    result.lastPictureEnd = frame->presentationTime + frame->duration;
    if (t < 0) continue;
    if (memorySpan(t) < from.firstSpan) {
      cutDetector.differs(signature(*frame));
      continue;
    }
    if (reached) reached(t);

    Signature frameSignature = signature(*frame);
    const bool cut = cutDetector.observe(t, frameSignature);
    const FrameDue due = advance(schedule, t, cut);
    if (!due.sample) continue;
    // Lines are found ahead, on another thread, where the reading may look
    // over the whole picture: never where it will keep the last reading
    // whole, always where it most likely looks over the whole picture, and
    // elsewhere while the readings do.
    FindAhead ahead = FindAhead::no;
    if (due.text) {
      if (!looksStill(lastTextSignature, frameSignature)) {
        ahead = due.wholeText || mostlyChanged(lastTextSignature, frameSignature)
                    ? FindAhead::yes
                    : FindAhead::ifWhole;
      }
      lastTextSignature = std::move(frameSignature);
    }
    // Only the sampled frames are scaled. A picture that cannot be ends
    // reading, which the source reports.
    if (!source.scale(*frame)) break;
    // The stored picture, for reading small text at full size, is held only
    // by frames whose text is read.
    if (!due.text) frame->picture.dropSource();
    // A fault of the installation ends the run: no frame can be measured.
    if (lanes.failed()) break;
    lanes.submit(roundThousandths(t), std::move(*frame), due, ahead);
  }
  Expected<std::vector<Frame>> frames = lanes.finish();
  if (!frames) return frames.failure();
  result.frames = std::move(*frames);
  result.cuts = cutDetector.cuts();
  return result;
}

}  // namespace trimbay
