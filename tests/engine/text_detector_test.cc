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
  std::vector<cv::Rect2d> boxes = boxesFromProbabilities(map);
  ASSERT_EQ(1u, boxes.size());
  // Grown by area × 1.5 / perimeter = 200·20·1.5 / 440 ≈ 13.6 on every side.
  EXPECT_NEAR(50 - 13.6, boxes[0].x, 1.5);
  EXPECT_NEAR(40 - 13.6, boxes[0].y, 1.5);
  EXPECT_NEAR(200 + 27.3, boxes[0].width, 3);
  EXPECT_NEAR(20 + 27.3, boxes[0].height, 3);
}

TEST(TextDetector, ReadingOrderIsTopToBottomThenLeftToRight) {
  std::vector<cv::Rect2d> boxes = {
      {300, 102, 100, 20},  // right half of the second row, a little lower
      {10, 10, 100, 20},    // first row
      {20, 100, 100, 20},   // left half of the second row
      {0, 200, 50, 20},     // third row
  };
  sortInReadingOrder(boxes);
  EXPECT_EQ(10, boxes[0].y);
  EXPECT_EQ(20, boxes[1].x);
  EXPECT_EQ(300, boxes[2].x);
  EXPECT_EQ(200, boxes[3].y);
}

}  // namespace
}  // namespace trimbay
