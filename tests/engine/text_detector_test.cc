#include "engine/text_detector.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

namespace trimbay {
namespace {

TEST(TextDetector, InputSizeIsAMultipleOf32WithinTheLongestSide) {
  struct Case {
    int width, height;
    int inputWidth, inputHeight;
  };
  const Case cases[] = {
      {640, 360, 640, 352},  {1280, 720, 960, 544}, {1920, 1080, 960, 544},
      {640, 1138, 544, 960}, {100, 20, 96, 32},     {320, 240, 320, 256},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    cv::Size size = detectorInputSize(c.width, c.height, 960);
    EXPECT_EQ(c.inputWidth, size.width);
    EXPECT_EQ(c.inputHeight, size.height);
  }
}

TEST(TextDetector, BoxesComeFromConfidentRegionsAndAreGrownBack) {
  cv::Mat map = cv::Mat::zeros(200, 400, CV_32FC1);
  map(cv::Rect(50, 40, 200, 20)).setTo(0.9);   // a line
  map(cv::Rect(50, 120, 100, 20)).setTo(0.5);  // above the pixel threshold, below the box one
  map(cv::Rect(300, 150, 2, 2)).setTo(0.9);    // a speck
  std::vector<DetectedLine> lines = linesFromProbabilities(map);
  ASSERT_EQ(1u, lines.size());
  // Grown by area × 1.5 / perimeter = 200·20·1.5 / 440 ≈ 13.6 on every side.
  EXPECT_NEAR(50 - 13.6, lines[0].box.x, 1.5);
  EXPECT_NEAR(40 - 13.6, lines[0].box.y, 1.5);
  EXPECT_NEAR(200 + 27.3, lines[0].box.width, 3);
  EXPECT_NEAR(20 + 27.3, lines[0].box.height, 3);
  EXPECT_NEAR(0.9, lines[0].score, 1e-6);
}

TEST(TextDetector, ReadingOrderIsTopToBottomThenLeftToRight) {
  std::vector<DetectedLine> lines = {
      {{300, 102, 100, 20}, 1},  // right half of the second row, a little lower
      {{10, 10, 100, 20}, 1},    // first row
      {{20, 100, 100, 20}, 1},   // left half of the second row
      {{0, 200, 50, 20}, 1},     // third row
  };
  sortInReadingOrder(lines);
  EXPECT_EQ(10, lines[0].box.y);
  EXPECT_EQ(20, lines[1].box.x);
  EXPECT_EQ(300, lines[2].box.x);
  EXPECT_EQ(200, lines[3].box.y);
}

}  // namespace
}  // namespace trimbay
