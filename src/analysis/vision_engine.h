// The built-in vision services: faces from the BlazeFace detector with inner
// lips from the 68-point shape model, and lines of text from the PP-OCRv4
// detector and recogniser. The picture is converted to RGB once per frame and
// shared by both.
#pragma once

#include <future>
#include <memory>

#include <opencv2/core.hpp>

#include "analysis/face_detector.h"
#include "analysis/lip_landmarks.h"
#include "analysis/model_paths.h"
#include "analysis/text_detector.h"
#include "analysis/text_recognizer.h"
#include "analysis/vision.h"

namespace trimbay {

class VisionEngine final : public VisionServices {
 public:
  // Loads the runtime and the detection and recognition models now, and starts
  // reading the shape model on a background thread; the first face waits for
  // it if it is not ready.
  static Expected<std::unique_ptr<VisionEngine>> create(const ModelPaths& paths);

  std::unique_ptr<FrameHandler> makeHandler(const Picture& picture,
                                            DisplayRotation rotation) override;
  std::optional<Failure> fault() const override { return fault_; }

  // Faces of one picture; false when detection failed.
  bool detectFaces(const Picture& picture, std::vector<FaceObservation>& faces);
  // Lines of text of one picture at least `minimumHeight` of the frame high, in
  // reading order; false when recognition failed.
  bool readText(const Picture& picture, float minimumHeight, std::vector<TextObservation>& lines);

  // The same on the picture of a handler, turned upright and converted to RGB
  // only once; boxes come back on the stored picture.
  bool detectFaces(const Picture& picture, DisplayRotation rotation, std::uint64_t handler,
                   std::vector<FaceObservation>& faces);
  bool readText(const Picture& picture, DisplayRotation rotation, std::uint64_t handler,
                float minimumHeight, std::vector<TextObservation>& lines);

 private:
  VisionEngine(FaceDetector faces, std::shared_future<Expected<LipLandmarks>> landmarks,
               TextDetector text, TextRecognizer reader)
      : faceDetector_(std::move(faces)),
        landmarks_(std::move(landmarks)),
        textDetector_(std::move(text)),
        textRecognizer_(std::move(reader)) {}

  // The picture in RGB; converted once per handler (0: every time).
  const cv::Mat* rgbOf(const Picture& picture, DisplayRotation rotation, std::uint64_t handler);
  bool detectFacesIn(const cv::Mat& rgb, DisplayRotation rotation,
                     std::vector<FaceObservation>& faces);
  bool readTextIn(const cv::Mat& rgb, DisplayRotation rotation, float minimumHeight,
                  std::vector<TextObservation>& lines);

  FaceDetector faceDetector_;
  std::shared_future<Expected<LipLandmarks>> landmarks_;
  TextDetector textDetector_;
  TextRecognizer textRecognizer_;
  std::optional<Failure> fault_;
  std::uint64_t handlersMade_ = 0;
  std::uint64_t rgbHandler_ = 0;  // whose picture rgb_ holds; 0: none
  // Reused from frame to frame.
  cv::Mat rgb_;
  cv::Mat stored_;  // a rotated track's picture before it is turned
  cv::Mat grey_;
};

// The picture's NV12 planes as one RGB image (BT.601, video range), cropped to
// even dimensions. False when the picture has no memory behind it.
bool convertToRgb(const Picture& picture, cv::Mat& rgb);

}  // namespace trimbay
