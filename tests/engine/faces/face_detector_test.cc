// The detectors together: the one for every pose adds the faces the frontal
// ones miss, and not those they found.
#include "engine/faces/face_detector.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "engine/runtime/model_paths.h"
#include "engine/runtime/onnx_runtime.h"
#include "support/built_models.h"
#include "support/picture_from_image.h"

namespace trimbay {
namespace {

const char kPortrait[] = "/usr/share/doc/opencv-doc/opencv4/html/230501201_1.jpg";
// A manual's picture: a footballer in mid-kick, his face about 24 pixels wide
// when the picture covers 640 × 360, beside a matching result.
const char kSmallFace[] = "/usr/share/doc/opencv-doc/opencv4/html/template_sqdiffn_6.jpg";

cv::Mat rgbOf(const cv::Mat& bgr) {
  cv::Mat rgb;
  cv::cvtColor(bgr, rgb, cv::COLOR_BGR2RGB);
  return rgb;
}

TEST(FaceDetector, TheDetectorForEveryPoseFindsAFaceOnceAndAddsOneTheOthersMiss) {
  const ModelPaths paths = test::builtModels();
  Expected<std::shared_ptr<onnx::Runtime>> runtime = onnx::Runtime::load(paths.runtimeLibrary);
  ASSERT_TRUE(runtime) << runtime.failure().message;
  Expected<FaceDetector> detector = FaceDetector::load(
      *runtime, paths.faceDetector, paths.closeUpFaceDetector, paths.poseFaceDetector);
  ASSERT_TRUE(detector) << detector.failure().message;

  // A portrait: both find the face, and it is one candidate, not a second
  // one of the detector for every pose.
  const cv::Mat portrait = rgbOf(test::letterboxed(cv::imread(kPortrait), 640, 360));
  Expected<std::vector<ScoredBox>> frontal = detector->detect(portrait);
  Expected<std::vector<ScoredBox>> posed =
      detector->detectAnyPose(portrait, FaceDetector::kPoseScore);
  ASSERT_TRUE(frontal && posed);
  ASSERT_EQ(1u, frontal->size());
  const bool alike = std::any_of(posed->begin(), posed->end(), [&](const ScoredBox& box) {
    return intersectionOverUnion(box, frontal->front()) >= 0.5;
  });
  EXPECT_TRUE(alike);
  Expected<FaceDetector::Candidates> candidates = detector->candidates(portrait);
  ASSERT_TRUE(candidates);
  EXPECT_TRUE(candidates->posed.empty());

  // A face too small for the frontal detectors: a candidate of the detector
  // for every pose, for the face mesh to confirm.
  const cv::Mat page = cv::imread(kSmallFace);
  cv::Mat covering;
  const double scale = std::max(640.0 / page.cols, 360.0 / page.rows);
  cv::resize(page, covering, cv::Size(), scale, scale, cv::INTER_AREA);
  const cv::Mat small = rgbOf(
      covering(cv::Rect((covering.cols - 640) / 2, (covering.rows - 360) / 2, 640, 360)).clone());
  Expected<std::vector<ScoredBox>> missed = detector->detect(small);
  ASSERT_TRUE(missed);
  EXPECT_TRUE(missed->empty());
  Expected<FaceDetector::Candidates> added = detector->candidates(small);
  ASSERT_TRUE(added);
  EXPECT_TRUE(std::any_of(added->posed.begin(), added->posed.end(), [](const ScoredBox& b) {
    return b.score >= 0.9f && b.left > 470 && b.left < 500 && b.width > 15 && b.width < 35;
  }));
}

}  // namespace
}  // namespace trimbay
