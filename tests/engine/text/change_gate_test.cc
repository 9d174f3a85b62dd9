#include "engine/text/change_gate.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include "support/grain.h"

namespace trimbay {
namespace {

// A busy still picture.
cv::Mat busyStill() {
  cv::Mat picture(360, 640, CV_8U);
  cv::theRNG().state = 7;
  cv::randu(picture, 40, 200);
  cv::GaussianBlur(picture, picture, cv::Size(0, 0), 3);
  return picture;
}

DetectedLine detectedAt(double x, double y, double width, double height) {
  return {cv::Rect2d(x, y, width, height), 0.9f, std::nullopt};
}

TEST(ChangeGate, GrainLeavesItShutAndACaptionOpensItWhereItCame) {
  const cv::Mat still = busyStill();
  ChangeGate gate;
  EXPECT_TRUE(gate.changed(reducedPicture(still)).empty());  // nothing searched yet: all is new
  gate.searched(reducedPicture(test::grainy(still, 12, 1)), {cv::Rect(0, 0, 640, 360)});
  // Grain of 12 levels, which moves single pixels by more than 30.
  EXPECT_EQ(0, cv::countNonZero(gate.changed(reducedPicture(test::grainy(still, 12, 2)))));

  cv::Mat captioned = still.clone();
  cv::putText(captioned, "A small caption", cv::Point(200, 300), cv::FONT_HERSHEY_SIMPLEX, 0.4,
              cv::Scalar(255), 1);
  const cv::Mat blocks = gate.changed(reducedPicture(test::grainy(captioned, 12, 3)));
  ASSERT_GT(cv::countNonZero(blocks), 0);
  cv::Rect changed = cv::boundingRect(blocks);
  changed = cv::Rect(changed.x * ChangeGate::kBlock, changed.y * ChangeGate::kBlock,
                     changed.width * ChangeGate::kBlock, changed.height * ChangeGate::kBlock);
  EXPECT_TRUE((changed & cv::Rect(195, 285, 130, 25)) == changed) << changed;
}

TEST(ChangeGate, AChangeIsLookedAtWithTheLinesItTouchesAndStopsShortOfTheOthers) {
  cv::Mat blocks(45, 80, CV_8U, cv::Scalar(0));
  blocks(cv::Rect(30, 20, 10, 2)).setTo(255);  // pixels 240..320 across, 160..176 down
  // A line the change touches, and one just above it that it does not.
  const std::vector<DetectedLine> before{detectedAt(100, 170, 300, 20),
                                         detectedAt(100, 140, 300, 14)};
  const std::vector<cv::Rect> regions = changedRegions(blocks, cv::Size(640, 360), 16, before);
  ASSERT_EQ(1u, regions.size());
  const cv::Rect& region = regions.front();
  EXPECT_LE(region.x, 100 - 16);
  EXPECT_GE(region.br().x, 400 + 16);  // the touched line whole, with the margin
  EXPECT_EQ(154, region.y);            // short of the line above
  EXPECT_EQ(190 + 16, region.br().y);  // the margin below
  EXPECT_TRUE(changedRegions(cv::Mat(45, 80, CV_8U, cv::Scalar(0)), cv::Size(640, 360), 16, before)
                  .empty());
}

TEST(ChangeGate, ARegionSearchKeepsTheLinesElsewhereAndLooksAcrossALineThatMeetsItsSide) {
  const std::vector<DetectedLine> before{detectedAt(10, 20, 200, 16), detectedAt(10, 300, 200, 16)};
  std::vector<cv::Rect> asked;
  auto find = [&](const cv::Rect& region) -> Expected<std::vector<DetectedLine>> {
    asked.push_back(region);
    // A line that runs to the region's left side, as a caption partly in it.
    return std::vector<DetectedLine>{detectedAt(region.x, 150, 120, 18)};
  };
  Expected<RegionSearch> search =
      searchRegions({cv::Rect(300, 130, 200, 60)}, cv::Size(640, 360), 8, before, find);
  ASSERT_TRUE(search);
  ASSERT_EQ(2u, asked.size());
  EXPECT_EQ(cv::Rect(0, 130, 640, 60), asked.back());  // looked at again across the width
  ASSERT_EQ(2u, search->kept.size());
  ASSERT_EQ(1u, search->found.size());
  EXPECT_EQ(0, search->found[0].box.x);  // found across the width
  EXPECT_EQ(cv::Rect(0, 130, 640, 60), search->regions.front());
  // A line that is new: the picture is to be looked at whole.
  EXPECT_FALSE(knownLines(*search, before));
}

TEST(ChangeGate, LinesFoundWhereTheyWereKeepTheirBoxes) {
  const std::vector<DetectedLine> before{detectedAt(10, 20, 200, 16), detectedAt(40, 150, 300, 18)};
  RegionSearch search;
  search.regions = {cv::Rect(0, 120, 640, 80)};
  search.kept = {before[0]};
  search.found = {detectedAt(42, 151, 297, 17)};  // the second line, boxed a little apart
  const std::optional<std::vector<DetectedLine>> lines = knownLines(search, before);
  ASSERT_TRUE(lines);
  ASSERT_EQ(2u, lines->size());
  EXPECT_EQ(before[1].box, (*lines)[1].box);
  // A line gone from its region is gone.
  search.found.clear();
  ASSERT_TRUE(knownLines(search, before));
  EXPECT_EQ(1u, knownLines(search, before)->size());
}

}  // namespace
}  // namespace trimbay
