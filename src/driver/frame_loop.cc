#include "driver/frame_loop.h"

#include "analysis/cut_detector.h"
#include "analysis/frame_signature.h"
#include "driver/analysis_lanes.h"
#include "report/round_thousandths.h"

namespace trimbay {

Expected<LoopResult> analyseFrames(FrameSource& source, const RunParameters& parameters,
                                   Vision& vision, int workers,
                                   const std::function<void(double)>& reached) {
  LoopResult result;
  AnalysisLanes lanes(workers);
  CutDetector cutDetector;
  double nextSample = 0;
  double nextText = 0;
  const double interval = 1 / parameters.sampleFPS;
  const double textEvery = parameters.textEvery;

  while (std::optional<DecodedFrame> frame = source.nextFrame()) {
    result.lastPictureEnd = frame->presentationTime + frame->duration;
    const double t = frame->presentationTime - parameters.start;
    if (t < 0) continue;
    if (reached) reached(t);

    if (cutDetector.observe(t, signature(frame->picture))) nextSample = t;

    if (!(nextSample <= t + kDueTolerance)) continue;
    nextSample = t + interval;
    const bool readText = textEvery > 0 && nextText <= t + kDueTolerance;
    if (readText) nextText = t + textEvery;
    // The stored picture, for reading small text at full size, is held only
    // by frames whose text is read.
    if (!readText) frame->picture.dropSource();

    // A fault of the installation ends the run: no frame can be measured.
    Expected<std::unique_ptr<FrameVision>> frameVision =
        vision.frame(frame->picture, frame->rotation, frame->pixelAspect);
    if (!frameVision) return frameVision.failure();
    lanes.submit(roundThousandths(t), std::move(frame->picture), std::move(*frameVision), readText);
  }
  result.frames = lanes.finish();
  result.cuts = cutDetector.cuts();
  return result;
}

}  // namespace trimbay
