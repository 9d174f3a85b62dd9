// A second opinion on the face detector's boxes. BlazeFace takes a cat's face,
// a motorcycle's headlight or a cup seen from above for a face at 0.7 to 0.85,
// as confident as it is of real small faces, and its six keypoints always sit
// in a face's layout; so each box is looked at again by dlib's HOG face
// detector, a model of another kind that those things do not fool.
#pragma once

#include <memory>

#include <opencv2/core.hpp>

#include "base/failure.h"

namespace trimbay {

class FaceVerifier {
 public:
  // The margin of picture kept around a box, as a fraction of its size, and
  // the width the box is scaled to: the HOG detector's window is 80 pixels.
  static constexpr double kMargin = 0.5;
  static constexpr double kFaceWidth = 100;
  // The HOG detector's score a face must reach. Measured on shots of real
  // footage: faces, profiles included, score −0.30 and more; a cat, a
  // headlight and a cup −0.53 and less.
  static constexpr double kMinScore = -0.42;

  FaceVerifier();
  FaceVerifier(FaceVerifier&&) noexcept;
  FaceVerifier& operator=(FaceVerifier&&) noexcept;
  ~FaceVerifier();

  // Whether the HOG detector finds a face around `box` (pixels) of the grey
  // picture.
  Expected<bool> isFace(const cv::Mat& grey, const cv::Rect2d& box) const;

 private:
  struct Detector;
  std::unique_ptr<Detector> detector_;
};

}  // namespace trimbay
