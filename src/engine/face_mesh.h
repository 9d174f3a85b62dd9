// The 468-point face mesh: a 192 × 192 RGB crop of a face in [0, 1] gives
// every point of the face in crop pixels, with its depth, and how sure the
// model is that the crop holds a face.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "engine/face_crop.h"
#include "engine/onnx_runtime.h"

namespace trimbay {

class FaceMesh {
 public:
  static constexpr int kInputSide = 192;
  static constexpr int kPoints = 468;
  // The inner lips: the upper line from the right corner (78) to the left
  // (308), and the lower line between them, each point below its partner on
  // the upper line.
  static constexpr std::array<int, 11> kUpperInnerLip = {78,  191, 80,  81,  82, 13,
                                                         312, 311, 310, 415, 308};
  static constexpr std::array<int, 9> kLowerInnerLip = {95, 88, 178, 87, 14, 317, 402, 318, 324};

  // The outer corners of the eyes: the person's right, then left.
  static constexpr int kRightEyeCorner = 33;
  static constexpr int kLeftEyeCorner = 263;

  struct Point {
    double x = 0;  // crop pixels
    double y = 0;
    double z = 0;  // depth, in crop pixels' scale; smaller is nearer
  };
  struct Result {
    std::vector<Point> points;  // kPoints of them
    float presence = 0;         // 0 to 1
  };

  static Expected<FaceMesh> load(std::shared_ptr<onnx::Runtime> runtime,
                                 const std::string& modelPath);

  // One mesh per thread: its buffers are its own. Another thread gets one of
  // its own from this, sharing the loaded model.
  FaceMesh forAnotherThread() const { return FaceMesh(session_); }
  FaceMesh(FaceMesh&&) noexcept = default;
  FaceMesh& operator=(FaceMesh&&) noexcept = default;
  FaceMesh(const FaceMesh&) = delete;
  FaceMesh& operator=(const FaceMesh&) = delete;

  // The mesh of the face in `crop` of the RGB picture `rgb`.
  Expected<Result> run(const cv::Mat& rgb, const FaceCrop& crop);
  // The mesh of a crop already drawn: 192 × 192 RGB, 8 bits.
  Expected<Result> runOnCrop(const cv::Mat& crop);

  // Draws into `drawn` the crop of `rgb` the model sees (192 × 192 RGB, 8
  // bits); the part past the picture's edges is black.
  static void drawCrop(const cv::Mat& rgb, const FaceCrop& crop, cv::Mat& drawn);

 private:
  explicit FaceMesh(onnx::Session session) : session_(std::move(session)) {}
  onnx::Session session_;
  cv::Mat crop_;
  cv::Mat input_;
};

}  // namespace trimbay
