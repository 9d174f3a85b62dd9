/*
 * Builds synthetic lip lines and checks the outline lipOpening makes of them. One helper bends,
 * tilts and parts the lips by known amounts; others reduce the returned points to a height and a
 * width. The height expected of paired lines is the widest gap alone, whatever the curve or tilt.
 */
#include "engine/faces/lip_opening.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace trimbay {
namespace {

struct Lips {
  std::vector<PixelPoint> upper, lower;
};

// Lips 40 px wide at corners of height `left` and `right`, bent into a smile
// `curve` px deep at the middle, the lower lip `gap` px below the upper.
Lips smile(double curve, double gap, double left = 100, double right = 100) {
  Lips lips;
  for (int i = 0; i <= 10; ++i) {
    const double x = 80 + 4 * i;
    const double along = (i - 5) / 5.0;
    const double corners = left + (right - left) * i / 10.0;
    // The middle point (i = 5) takes the whole curve and the corners none: with curve 6 and
    // corners at 100, y runs from 100 to 106.
    const double y = corners + curve * (1 - along * along);
    lips.upper.push_back({x, y});
    // The corners belong to the upper line only, so 11 upper points meet 9 lower ones, lower[k]
    // under upper[k + 1].
    if (i > 0 && i < 10) lips.lower.push_back({x, y + gap});
  }
  return lips;
}

// How far the points spread along one axis.
double extent(const std::vector<PixelPoint>& points, double PixelPoint::*axis) {
  // The points must not be empty, as both iterators are dereferenced below.
  auto [low, high] = std::minmax_element(points.begin(), points.end(),
                                         [&](auto& a, auto& b) { return a.*axis < b.*axis; });
  return (*high).*axis - (*low).*axis;
}
double height(const std::vector<PixelPoint>& points) { return extent(points, &PixelPoint::y); }
double width(const std::vector<PixelPoint>& points) { return extent(points, &PixelPoint::x); }

TEST(LipOpening, MeasuresTheGapBetweenTheLipsNotTheirCurve) {
  struct Case {
    const char* name;
    Lips lips;
    double height;
  };
  const Case cases[] = {
      {"closed and level", smile(0, 0), 0},
      {"closed in a smile", smile(6, 0), 0},
      {"closed, one corner higher", smile(3, 0, 96, 104), 0},
      {"open and level", smile(0, 5), 5},
      {"open in a smile", smile(6, 5), 5},
      {"lips crossing count as touching", smile(4, -2), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<PixelPoint> opening = lipOpening(c.lips.upper, c.lips.lower);
    ASSERT_EQ(20u, opening.size());
    EXPECT_NEAR(c.height, height(opening), 1e-9);
    EXPECT_NEAR(40, width(opening), 1e-9);
  }
}

TEST(LipOpening, TheWidestGapCounts) {
  Lips lips = smile(3, 1);
  // This point lies under upper[7], where the gap becomes 1 + 7 = 8.
  lips.lower[6].y += 7;  // an opening to one side
  EXPECT_NEAR(8, height(lipOpening(lips.upper, lips.lower)), 1e-9);
}

TEST(LipOpening, LinesThatDoNotPairComeBackAsTheyAre) {
  const Lips lips = smile(6, 0);
  const std::vector<PixelPoint> shorter(lips.lower.begin(), lips.lower.end() - 1);
  const std::vector<PixelPoint> opening = lipOpening(lips.upper, shorter);
  // 11 and 8 points do not pair, so the smile's curve of 6 stays in the height though the lips
  // touch.
  ASSERT_EQ(19u, opening.size());
  EXPECT_NEAR(6, height(opening), 1e-9);
  EXPECT_TRUE(lipOpening({}, {}).empty());
}

}  // namespace
}  // namespace trimbay
