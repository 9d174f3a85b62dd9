/*
 * Checks two measures taken from the inner-lip points of a face: openness, the height of their
 * extent over its width, and lip gap, the height alone. Both are 0 when there are too few points
 * to measure.
 */
#include "analysis/mouth_measures.h"

#include <gtest/gtest.h>

namespace trimbay {
namespace {

FaceObservation withInnerLips(std::optional<std::vector<NormalizedPoint>> points) {
  FaceObservation face;
  face.landmarks = FaceLandmarks{std::move(points)};
  return face;
}

// Eight points on the outline of a box `width` × `height` around the centre.
std::vector<NormalizedPoint> outline(double width, double height) {
  // The outline is centred on (0.5, 0.3), and its extreme points lie exactly width and height
  // apart.
  const double l = 0.5 - width / 2, r = 0.5 + width / 2;
  const double b = 0.3 - height / 2, t = 0.3 + height / 2;
  const double x1 = 0.5 - width / 4, x2 = 0.5 + width / 4;
  return {{l, 0.3}, {x1, t}, {0.5, t}, {x2, t}, {r, 0.3}, {x2, b}, {0.5, b}, {x1, b}};
}

TEST(MouthMeasures, Table) {
  struct Case {
    const char* name;
    FaceObservation face;
    double mouth, lip;
  };
  // Three points give 0 although they span 0.2 × 0.1; four are enough. The collapsed case is
  // 0.00005 wide, where the ratio would be 4000, yet openness is 0 and not the cap of 2.
  const Case cases[] = {
      {"no landmarks", FaceObservation{}, 0, 0},
      {"no inner lips", withInnerLips(std::nullopt), 0, 0},
      {"no points", withInnerLips(std::vector<NormalizedPoint>{}), 0, 0},
      {"three points",
       withInnerLips(std::vector<NormalizedPoint>{{0.4, 0.3}, {0.5, 0.4}, {0.6, 0.3}}), 0, 0},
      {"closed lips", withInnerLips(outline(0.4, 0.02)), 0.02 / 0.4, 0.02},
      {"open lips", withInnerLips(outline(0.4, 0.2)), 0.2 / 0.4, 0.2},
      {"taller than twice the width: capped at 2", withInnerLips(outline(0.1, 0.3)), 2, 0.3},
      {"gap above half the box: capped at 0.5", withInnerLips(outline(0.4, 0.6)), 1.5, 0.5},
      {"collapsed sideways: no openness, gap still measured",
       withInnerLips(
           std::vector<NormalizedPoint>{{0.5, 0.2}, {0.5, 0.3}, {0.50005, 0.4}, {0.5, 0.25}}),
       0, 0.2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The tolerance absorbs rounding from building the outline around its centre.
    EXPECT_NEAR(c.mouth, mouthOpenness(c.face), 1e-12);
    EXPECT_NEAR(c.lip, lipGap(c.face), 1e-12);
  }
}

}  // namespace
}  // namespace trimbay
