// The built-in vision services: faces from the BlazeFace detector with inner
// lips from the 68-point shape model. Text recognition is not built in yet; its
// requests succeed with no lines.
#pragma once

#include <future>
#include <memory>

#include <opencv2/core.hpp>

#include "analysis/face_detector.h"
#include "analysis/lip_landmarks.h"
#include "analysis/model_paths.h"
#include "analysis/vision.h"

namespace trimbay {

class FaceEngine final : public VisionServices {
 public:
  // Loads the runtime and the detector now, and starts reading the shape model
  // on a background thread; the first face waits for it if it is not ready.
  static Expected<std::unique_ptr<FaceEngine>> create(const ModelPaths& paths);

  std::unique_ptr<FrameHandler> makeHandler(const Picture& picture) override;
  std::optional<Failure> fault() const override { return fault_; }

  // Faces of one picture; false when detection failed.
  bool detectFaces(const Picture& picture, std::vector<FaceObservation>& faces);

 private:
  FaceEngine(FaceDetector detector, std::shared_future<Expected<LipLandmarks>> landmarks)
      : detector_(std::move(detector)), landmarks_(std::move(landmarks)) {}
  bool detectFacesOrThrow(const Picture& picture, std::vector<FaceObservation>& faces);

  FaceDetector detector_;
  std::shared_future<Expected<LipLandmarks>> landmarks_;
  std::optional<Failure> fault_;
  // Reused from frame to frame.
  cv::Mat rgb_;
  cv::Mat grey_;
};

// The picture's NV12 planes as one RGB image (BT.601, video range), cropped to
// even dimensions. False when the picture has no memory behind it.
bool convertToRgb(const Picture& picture, cv::Mat& rgb);

}  // namespace trimbay
