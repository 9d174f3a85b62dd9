// The inner-lip outline of a face, from the 68-point face shape model: points
// 60 to 67 of the shape fitted inside the face box.
#pragma once

#include <array>
#include <memory>
#include <string>

#include <opencv2/core.hpp>

#include "base/failure.h"

namespace trimbay {

class LipLandmarks {
 public:
  static constexpr int kInnerLipPoints = 8;
  // Faces narrower than this are scaled up to it before fitting: it halves the
  // jitter of the points on small faces.
  static constexpr double kSmallestFittedWidth = 160;

  // Reads the model (about 100 MB; it takes a second).
  static Expected<LipLandmarks> load(const std::string& modelPath);
  LipLandmarks(LipLandmarks&&) noexcept;
  LipLandmarks& operator=(LipLandmarks&&) noexcept;
  ~LipLandmarks();

  using InnerLips = std::array<cv::Point2d, kInnerLipPoints>;
  // The inner-lip points, in frame pixels, of the face in `box` (frame pixels)
  // of the grey frame `grey`.
  Expected<InnerLips> innerLips(const cv::Mat& grey, const cv::Rect2d& box) const;

 private:
  struct Model;
  explicit LipLandmarks(std::unique_ptr<Model> model);
  InnerLips fit(const cv::Mat& grey, const cv::Rect2d& box) const;
  std::unique_ptr<Model> model_;
};

}  // namespace trimbay
