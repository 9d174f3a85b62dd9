// The 468-point face mesh: a 192 × 192 RGB crop of a face in [0, 1] gives
// every point of the face in crop pixels, with its depth, and how sure the
// model is that the crop holds a face. Two models: the plain mesh, and the
// attention mesh, which also gives 80 points of the lips refined on a closer
// look at the mouth; they follow the lips where the plain mesh lays its inner
// lips together over teeth that show.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "engine/faces/face_crop.h"
#include "engine/runtime/onnx_runtime.h"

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

  // The same lines among the attention mesh's refined lip points, which run:
  // the outer lips, the inner lips (the lower line corner to corner, then the
  // upper one between the corners), then two lines between them.
  static constexpr int kRefinedLipPoints = 80;
  static constexpr std::array<int, 11> kRefinedUpperInnerLip = {20, 31, 32, 33, 34, 35,
                                                                36, 37, 38, 39, 30};
  static constexpr std::array<int, 9> kRefinedLowerInnerLip = {21, 22, 23, 24, 25, 26, 27, 28, 29};

  // The outer corners of the eyes: the person's right, then left; and their
  // inner corners.
  static constexpr int kRightEyeCorner = 33;
  static constexpr int kLeftEyeCorner = 263;
  static constexpr int kRightEyeInnerCorner = 133;
  static constexpr int kLeftEyeInnerCorner = 362;
  // The tip of the nose.
  static constexpr int kNoseTip = 1;

  struct Point {
    double x = 0;  // crop pixels
    double y = 0;
    double z = 0;  // depth, in crop pixels' scale; smaller is nearer
  };
  struct Result {
    std::vector<Point> points;  // kPoints of them
    std::vector<Point> lips;    // the refined lips: kRefinedLipPoints, or none (z is 0)
    float presence = 0;         // 0 to 1
  };

  enum class Model { plain, refinedLips };

  static Expected<FaceMesh> load(std::shared_ptr<onnx::Runtime> runtime,
                                 const std::string& modelPath, Model model = Model::plain);

  // The inner lips of a mesh in crop pixels, refined where the model gives
  // them: the upper line from corner to corner, and the lower line between
  // the corners, each point below its partner on the upper line.
  struct InnerLips {
    std::vector<PixelPoint> upper;
    std::vector<PixelPoint> lower;
  };
  static InnerLips innerLips(const Result& mesh);

  // One mesh per thread: its buffers are its own. Another thread gets one of
  // its own from this, sharing the loaded model.
  FaceMesh forAnotherThread() const { return FaceMesh(session_, model_); }
  FaceMesh(FaceMesh&&) noexcept = default;
  FaceMesh& operator=(FaceMesh&&) noexcept = default;
  FaceMesh(const FaceMesh&) = delete;
  FaceMesh& operator=(const FaceMesh&) = delete;

  // The mesh of the face in `crop` of the RGB picture `rgb`.
  Expected<Result> run(const cv::Mat& rgb, const FaceCrop& crop, double soften = 0);
  // The mesh of a crop already drawn: 192 × 192 RGB, 8 bits.
  Expected<Result> runOnCrop(const cv::Mat& crop);

  // Draws into `drawn` the crop of `rgb` the model sees (192 × 192 RGB, 8
  // bits); the part past the picture's edges is black.
  static void drawCrop(const cv::Mat& rgb, const FaceCrop& crop, cv::Mat& drawn);

 private:
  FaceMesh(onnx::Session session, Model model) : session_(std::move(session)), model_(model) {}
  onnx::Session session_;
  Model model_;
  cv::Mat crop_;
  cv::Mat input_;
};

}  // namespace trimbay
