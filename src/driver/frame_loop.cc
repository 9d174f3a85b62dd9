#include "driver/frame_loop.h"

#include "analysis/cut_detector.h"
#include "analysis/face_step.h"
#include "analysis/frame_signature.h"
#include "analysis/text_step.h"
#include "report/round_thousandths.h"

namespace trimbay {

LoopResult analyseFrames(FrameSource& source, const RunParameters& parameters,
                         VisionServices& vision) {
  LoopResult result;
  CutDetector cutDetector;
  double nextSample = 0;
  double nextText = 0;
  const double interval = 1 / parameters.sampleFPS;
  const double textEvery = parameters.textEvery;

  while (std::optional<DecodedFrame> frame = source.nextFrame()) {
    result.lastPictureEnd = frame->presentationTime + frame->duration;
    const double t = frame->presentationTime - parameters.start;
    if (t < 0) continue;

    if (cutDetector.observe(t, signature(frame->picture))) nextSample = t;

    if (!(nextSample <= t + kDueTolerance)) continue;
    nextSample = t + interval;

    FaceStepResult faceStep = measureFaces(frame->picture, frame->rotation, vision);
    // An installation fault ends the run: no later frame can be measured.
    if (vision.fault()) break;
    Frame record{roundThousandths(t), std::move(faceStep.faces), std::nullopt};

    if (textEvery > 0 && nextText <= t + kDueTolerance) {
      nextText = t + textEvery;
      record.text = readTextLines(*faceStep.handler);
    }
    result.frames.push_back(std::move(record));
  }
  result.cuts = cutDetector.cuts();
  return result;
}

}  // namespace trimbay
