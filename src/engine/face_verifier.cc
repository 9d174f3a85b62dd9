// Compiled with -O3, like the shape model: dlib's code lives in headers.
#include "engine/face_verifier.h"

#include <dlib/image_processing/frontal_face_detector.h>
#include <dlib/opencv/cv_image.h>

#include <opencv2/imgproc.hpp>

#include "engine/opencv_errors.h"
#include "engine/pixel_boxes.h"

namespace trimbay {

struct FaceVerifier::Detector {
  dlib::frontal_face_detector hog = dlib::get_frontal_face_detector();
};

FaceVerifier::FaceVerifier() : detector_(std::make_unique<Detector>()) {}
// Defaulted here, where Detector is complete, because unique_ptr must be able to delete it.
FaceVerifier::FaceVerifier(FaceVerifier&&) noexcept = default;
FaceVerifier& FaceVerifier::operator=(FaceVerifier&&) noexcept = default;
FaceVerifier::~FaceVerifier() = default;

Expected<bool> FaceVerifier::isFace(const cv::Mat& grey, const cv::Rect2d& box) const {
  // Written as a negation so that a NaN size is turned away too.
  if (!(box.width > 0 && box.height > 0)) return false;
  try {
    return catchingOpenCv([&]() -> Expected<bool> {
      const cv::Rect crop = pixelsAround(box, kMargin, grey.size());
      if (crop.empty()) return false;
      // The scale follows the box, not the crop with its margin: a box 50 pixels wide is doubled,
      // one 200 wide is halved.
      const double scale = kFaceWidth / box.width;
      cv::Mat scaled;
      cv::resize(grey(crop), scaled, cv::Size(), scale, scale, cv::INTER_LINEAR);
      // The view shares the pixels of `scaled`, which must outlive it.
      const dlib::cv_image<unsigned char> view(scaled);
      std::vector<dlib::rect_detection> found;
      // A threshold below dlib's default of 0 lets weaker detections count as well.
      detector_->hog(view, found, kMinScore);
      return !found.empty();
    });
  } catch (const dlib::error& error) {
    return Failure{std::string("dlib: ") + error.what()};
  }
}

}  // namespace trimbay
