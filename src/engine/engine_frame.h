// One sampled frame in the engine's hands: it holds the picture, converts it
// to upright RGB once, when first asked, and puts every box found back on the
// stored picture. Its faces and its text may be asked for on two threads at
// the same time.
#pragma once

#include <mutex>
#include <optional>

#include "analysis/vision.h"
#include "engine/engine.h"
#include "engine/runtime/rgb_picture.h"

namespace trimbay {

class EngineFrame final : public FrameVision {
 public:
  EngineFrame(Engine& engine, Picture picture, DisplayRotation rotation, double pixelAspect = 1)
      : engine_(engine),
        picture_(std::move(picture)),
        rotation_(rotation),
        pixelAspect_(pixelAspect) {}

  using FrameVision::faces;
  Expected<std::vector<FaceObservation>> faces(FaceTracks& tracks) override;
  // `stream` is one of the engine's own (Engine::textStream).
  Expected<std::vector<TextObservation>> texts(float minimumHeight, TextStream& stream) override;
  void findTexts(float minimumHeight) override;
  void locateTexts(float minimumHeight, TextStream& stream) override;

 private:
  const Expected<cv::Mat>& rgb();
  // The stored picture, when the frame holds it, for reading small text;
  // `upright` is the size of the picture the engine is given.
  FinerPicture finer(const cv::Size& upright);

  Engine& engine_;
  Picture picture_;
  DisplayRotation rotation_;
  double pixelAspect_;
  std::once_flag converted_;
  std::optional<Expected<cv::Mat>> rgb_;
  // The lines found, once, by whichever thread asks first.
  const Expected<std::vector<DetectedLine>>& lines(float minimumHeight);
  std::once_flag found_;
  std::optional<Expected<std::vector<DetectedLine>>> lines_;
  // Where the stream located the lines, before they are read.
  std::optional<Expected<TextReader::Located>> located_;
};

}  // namespace trimbay
