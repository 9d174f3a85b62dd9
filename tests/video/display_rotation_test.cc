#include "video/display_rotation.h"

#include <gtest/gtest.h>

namespace trimbay {
namespace {

constexpr std::int32_t kOne = 0x10000;
constexpr std::int32_t kW = 0x40000000;

TEST(DisplayRotation, ReadsWholeQuarterTurnsOfTrackMatrices) {
  struct Case {
    std::int32_t matrix[9];
    DisplayRotation rotation;
  };
  const Case cases[] = {
      {{kOne, 0, 0, 0, kOne, 0, 0, 0, kW}, DisplayRotation::upright},
      // A phone held upright: the stored landscape picture turns clockwise.
      {{0, kOne, 0, -kOne, 0, 0, 720, 0, kW}, DisplayRotation::clockwise90},
      {{-kOne, 0, 0, 0, -kOne, 0, 0, 0, kW}, DisplayRotation::halfTurn},
      {{0, -kOne, 0, kOne, 0, 0, 0, 1280, kW}, DisplayRotation::clockwise270},
      // 45 degrees is no quarter turn; an empty matrix turns nothing.
      {{46341, 46341, 0, -46341, 46341, 0, 0, 0, kW}, DisplayRotation::upright},
      {{0, 0, 0, 0, 0, 0, 0, 0, 0}, DisplayRotation::upright},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.rotation));
    EXPECT_EQ(c.rotation, rotationOfMatrix(c.matrix));
  }
}

}  // namespace
}  // namespace trimbay

namespace trimbay {
namespace {

TEST(DisplayRotation, BoxesOnTheStoredPictureAreTurnedWithItForDisplay) {
  // A caption near the bottom of a portrait picture shown upright, at
  // (0.1, 0.8) 0.8 × 0.05, and where each turn stores it.
  struct Case {
    DisplayRotation rotation;
    PictureBox stored;
  };
  const Case cases[] = {
      {DisplayRotation::upright, {0.1, 0.8, 0.8, 0.05}},
      {DisplayRotation::clockwise90, {0.8, 0.1, 0.05, 0.8}},
      {DisplayRotation::halfTurn, {0.1, 0.15, 0.8, 0.05}},
      {DisplayRotation::clockwise270, {0.15, 0.1, 0.05, 0.8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.rotation));
    const PictureBox shown = shownBox(c.stored, c.rotation);
    EXPECT_NEAR(0.1, shown.x, 1e-12);
    EXPECT_NEAR(0.8, shown.y, 1e-12);
    EXPECT_NEAR(0.8, shown.w, 1e-12);
    EXPECT_NEAR(0.05, shown.h, 1e-12);
  }
}

}  // namespace
}  // namespace trimbay
