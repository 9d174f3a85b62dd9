// Compiled with -O3: the shape model's code lives in headers and runs twice as
// fast as at -O2.
#include "engine/lip_landmarks.h"

#include <dlib/image_processing/shape_predictor.h>
#include <dlib/opencv/cv_image.h>

#include <algorithm>
#include <opencv2/imgproc.hpp>

#include "engine/opencv_errors.h"
#include "engine/pixel_boxes.h"

namespace trimbay {

namespace {
constexpr unsigned long kFirstInnerLipPoint = 60;
// Room kept around a small face when it is cut out to be scaled up.
constexpr double kCropMargin = 0.25;
}  // namespace

// Defined here so that dlib's headers stay out of the class's own header, which only declares it.
struct LipLandmarks::Model {
  dlib::shape_predictor predictor;
};

LipLandmarks::LipLandmarks(std::unique_ptr<Model> model) : model_(std::move(model)) {}
// Defaulted here, where Model is complete: unique_ptr must see the whole type to delete it.
LipLandmarks::LipLandmarks(LipLandmarks&&) noexcept = default;
LipLandmarks& LipLandmarks::operator=(LipLandmarks&&) noexcept = default;
LipLandmarks::~LipLandmarks() = default;

Expected<LipLandmarks> LipLandmarks::load(const std::string& modelPath) {
  auto model = std::make_unique<Model>();
  try {
    dlib::deserialize(modelPath) >> model->predictor;
  } catch (const dlib::error& error) {
    return Failure{"cannot load model " + modelPath + ": " + error.what()};
  }
  // fit reads points 60 to 67 with no check of its own, so a model with fewer than 60 + 8 = 68
  // points is turned away here.
  if (model->predictor.num_parts() < kFirstInnerLipPoint + kInnerLipPoints) {
    return Failure{"cannot load model " + modelPath + ": not a 68-point face shape model"};
  }
  return LipLandmarks(std::move(model));
}

Expected<LipLandmarks::InnerLips> LipLandmarks::innerLips(const cv::Mat& grey,
                                                          const cv::Rect2d& box) const {
  try {
    // catchingOpenCv is there for OpenCV's errors; dlib's have a type of their own and are turned
    // into a Failure below.
    return catchingOpenCv([&]() -> Expected<InnerLips> { return fit(grey, box); });
  } catch (const dlib::error& error) {
    return Failure{std::string("dlib: ") + error.what()};
  }
}

LipLandmarks::InnerLips LipLandmarks::fit(const cv::Mat& grey, const cv::Rect2d& box) const {
  // Small faces are cut out with a margin and scaled up first.
  cv::Mat image = grey;
  cv::Point2d origin(0, 0);
  double scale = 1;
  // A width of zero or less is left out because the scale divides by it; a box 80 wide gives a
  // scale of 2.
  if (box.width < kSmallestFittedWidth && box.width > 0) {
    const cv::Rect crop = pixelsAround(box, kCropMargin, grey.size());
    if (crop.width > 0 && crop.height > 0) {
      scale = kSmallestFittedWidth / box.width;
      cv::resize(grey(crop), image, cv::Size(), scale, scale, cv::INTER_LINEAR);
      origin = cv::Point2d(crop.x, crop.y);
    }
  }
  // From frame pixels to pixels of image; without a crop, origin 0 and scale 1 leave only the
  // rounding.
  auto toImage = [&](double x, double y) {
    return dlib::point(static_cast<long>(std::lround((x - origin.x) * scale)),
                       static_cast<long>(std::lround((y - origin.y) * scale)));
  };
  // dlib's rectangles include their right and bottom edges, hence the − 1.
  const dlib::rectangle face(toImage(box.x, box.y),
                             toImage(box.x + box.width - 1, box.y + box.height - 1));
  const dlib::cv_image<unsigned char> view(image);
  const dlib::full_object_detection shape = model_->predictor(view, face);

  InnerLips points;
  for (int i = 0; i < kInnerLipPoints; ++i) {
    const dlib::point p = shape.part(kFirstInnerLipPoint + i);
    // Undoes toImage: with scale 2 and a crop starting at x = 80, a point at 60 goes back to 60 /
    // 2 + 80 = 110.
    points[i] = cv::Point2d(p.x() / scale + origin.x, p.y() / scale + origin.y);
  }
  return points;
}

}  // namespace trimbay
