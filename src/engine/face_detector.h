// Face boxes from the BlazeFace back-camera model, run on overlapping square
// tiles so that wide and tall frames are padded rather than stretched.
#pragma once

#include <memory>
#include <vector>

#include <opencv2/core.hpp>

#include "engine/blazeface_decoding.h"
#include "engine/onnx_runtime.h"

namespace trimbay {

class FaceDetector {
 public:
  // Faces scoring below this are dropped.
  static constexpr float kMinScore = 0.7f;
  // Boxes overlapping at least this much are one face.
  static constexpr double kMergeOverlap = 0.3;

  static Expected<FaceDetector> load(std::shared_ptr<onnx::Runtime> runtime,
                                     const std::string& modelPath);

  // The faces of an RGB frame, in frame pixels, best first.
  Expected<std::vector<ScoredBox>> detect(const cv::Mat& rgb);

 private:
  explicit FaceDetector(onnx::Session session) : session_(std::move(session)) {}
  Expected<std::vector<ScoredBox>> detectInTile(const cv::Mat& rgb, const Tile& tile);

  onnx::Session session_;
  cv::Mat resized_;
  cv::Mat input_;
};

}  // namespace trimbay
