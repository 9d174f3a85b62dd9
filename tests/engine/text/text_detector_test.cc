#include "engine/text/text_detector.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include "engine/text/line_crop.h"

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
  EXPECT_FALSE(lines[0].turned);  // a level line is read from its box
}

TEST(TextDetector, ReadingOrderIsTopToBottomThenLeftToRight) {
  std::vector<DetectedLine> lines = {
      {{300, 102, 100, 20}, 1, {}},  // right half of the second row, a little lower
      {{10, 10, 100, 20}, 1, {}},    // first row
      {{20, 100, 100, 20}, 1, {}},   // left half of the second row
      {{0, 200, 50, 20}, 1, {}},     // third row
  };
  sortInReadingOrder(lines);
  EXPECT_EQ(10, lines[0].box.y);
  EXPECT_EQ(20, lines[1].box.x);
  EXPECT_EQ(300, lines[2].box.x);
  EXPECT_EQ(200, lines[3].box.y);
}

TEST(TextDetector, PiecesOfOneLineAreJoined) {
  struct Case {
    const char* what;
    std::vector<cv::Rect2d> boxes;
    std::size_t lines;
  };
  const Case cases[] = {
      {"split where a karaoke line changes colour: overlapping",
       {{100, 590, 80, 70}, {155, 590, 830, 70}},
       1},
      {"split at a space", {{100, 590, 280, 70}, {400, 592, 590, 68}}, 1},
      {"three pieces of a ticker",
       {{0, 640, 300, 50}, {320, 641, 400, 49}, {740, 640, 500, 50}},
       1},
      {"two captions side by side", {{100, 590, 300, 70}, {600, 590, 300, 70}}, 2},
      {"a line above another", {{100, 500, 300, 70}, {100, 580, 300, 70}}, 2},
      {"a small word beside a title", {{100, 590, 300, 70}, {410, 610, 80, 30}}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<DetectedLine> lines;
    for (const cv::Rect2d& box : c.boxes) lines.push_back({box, 0.8f, {}});
    joinSplitLines(lines);
    ASSERT_EQ(c.lines, lines.size());
    if (c.lines == 1) {
      cv::Rect2d all = c.boxes[0];
      for (const cv::Rect2d& box : c.boxes) all |= box;
      EXPECT_EQ(all, lines[0].box);
    }
  }
}

TEST(LineCrop, TurnedLinesAreCutAlongTheirAxesAndTurnedLevel) {
  struct Case {
    double degrees;  // clockwise on the screen
    bool turned;
  };
  const Case cases[] = {{0, false}, {1.5, false}, {10, true}, {-20, true},
                        {30, true}, {-45, true},  {75, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degrees);
    // A bright bar of 200 × 30 turned about (200, 150) on black.
    const cv::RotatedRect bar(cv::Point2f(200, 150), cv::Size2f(200, 30),
                              static_cast<float>(c.degrees));
    EXPECT_NEAR(c.degrees, lineAngle(bar), 0.01);
    EXPECT_EQ(c.turned, turnedLine(bar).has_value());
    // The same bar as the detector's rectangle may describe it: sides swapped.
    const cv::RotatedRect swapped(bar.center, cv::Size2f(30, 200),
                                  static_cast<float>(c.degrees - 90));
    EXPECT_NEAR(c.degrees, lineAngle(swapped), 0.01);

    cv::Mat picture(300, 400, CV_8UC3, cv::Scalar::all(0));
    cv::Point2f corners[4];
    bar.points(corners);
    std::vector<cv::Point> polygon(corners, corners + 4);
    cv::fillConvexPoly(picture, polygon, cv::Scalar::all(255));
    const cv::Mat crop = straightCrop(picture, bar);
    EXPECT_EQ(200, crop.cols);
    EXPECT_EQ(30, crop.rows);
    // Level and filled: the crop is the bar, bright to its edges but for
    // the anti-aliasing of the outline.
    EXPECT_GT(cv::mean(crop)[0], 230);
  }
}

}  // namespace
}  // namespace trimbay
