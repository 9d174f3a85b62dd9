#include "engine/runtime/pixel_boxes.h"

#include <gtest/gtest.h>

namespace trimbay {
namespace {

// A box in the upper-left part of the upright picture, seen with a top-left
// origin: left 0.1, top 0.2, 0.3 wide, 0.4 high. Where that area lies in the
// stored picture for each turn, worked out by hand on a sketch of the picture.
TEST(StoredBox, PutsUprightBoxesBackOnTheStoredPicture) {
  auto fromTopLeft = [](double left, double top, double width, double height) {
    return NormalizedRect{left, 1 - top - height, width, height};
  };
  const NormalizedRect upright = fromTopLeft(0.1, 0.2, 0.3, 0.4);
  struct Case {
    DisplayRotation rotation;
    NormalizedRect stored;
  };
  const Case cases[] = {
      {DisplayRotation::upright, fromTopLeft(0.1, 0.2, 0.3, 0.4)},
      // Turned clockwise for display: the upright left edge was the stored
      // bottom, and the upright top was the stored left.
      {DisplayRotation::clockwise90, fromTopLeft(0.2, 0.6, 0.4, 0.3)},
      {DisplayRotation::halfTurn, fromTopLeft(0.6, 0.4, 0.3, 0.4)},
      {DisplayRotation::clockwise270, fromTopLeft(0.4, 0.1, 0.4, 0.3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.rotation));
    const NormalizedRect got = storedBox(upright, c.rotation);
    EXPECT_NEAR(c.stored.x, got.x, 1e-12);
    EXPECT_NEAR(c.stored.y, got.y, 1e-12);
    EXPECT_NEAR(c.stored.width, got.width, 1e-12);
    EXPECT_NEAR(c.stored.height, got.height, 1e-12);
  }
}

}  // namespace
}  // namespace trimbay
