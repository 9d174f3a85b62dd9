#include "analysis/frame_signature.h"

#include <gtest/gtest.h>

#include "support/fake_frames.h"

namespace trimbay {
namespace {

using test::makePicture;

TEST(Signature, FlatPictureGivesItsLumaEverywhere) {
  Signature sig = signature(test::flatPicture(640, 360, 117));
  ASSERT_EQ(144u, sig.size());
  for (float v : sig) EXPECT_EQ(117.0f, v);
}

TEST(Signature, UnreadablePlaneGivesNothing) {
  EXPECT_TRUE(signature(test::unreadablePicture()).empty());
}

TEST(Signature, EachCellIsTheMeanOfEveryFourthPixelFromItsOwnCorner) {
  // 640 × 360: cells of 40 × 40, visiting columns and rows 0, 4, ..., 36 of
  // each cell. Only visited pixels are bright; the rest must not count.
  auto luma = [](std::int64_t x, std::int64_t y) -> std::uint8_t {
    return (x % 40) % 4 == 0 && (y % 40) % 4 == 0 ? 200 : 0;
  };
  Signature sig = signature(makePicture(640, 360, luma, /*bytesPerRow=*/704));
  ASSERT_EQ(144u, sig.size());
  for (float v : sig) EXPECT_EQ(200.0f, v);
}

TEST(Signature, CellBoundsComeFromIntegerDivision) {
  // 1000 × 562: columns start at 0, 62, 125, 187, ...; rows at 0, 62, 124, 187,
  // .... Give each cell a luma from its index: the pixel at (x, y) belongs to
  // the cell whose bounds contain it.
  auto cellOf = [](std::int64_t x, std::int64_t y) {
    std::int64_t i = 0, j = 0;
    while ((i + 1) * 562 / 9 <= y) ++i;
    while ((j + 1) * 1000 / 16 <= x) ++j;
    return i * 16 + j;
  };
  auto luma = [&](std::int64_t x, std::int64_t y) -> std::uint8_t { return cellOf(x, y) + 50; };
  Signature sig = signature(makePicture(1000, 562, luma));
  ASSERT_EQ(144u, sig.size());
  for (int k = 0; k < 144; ++k) EXPECT_EQ(static_cast<float>(k + 50), sig[k]) << k;
}

TEST(Signature, MeanIsASinglePrecisionQuotient) {
  // 32 × 18 has cells of 2 × 2, of which only the top-left pixel is visited.
  auto luma = [](std::int64_t x, std::int64_t y) -> std::uint8_t {
    return static_cast<std::uint8_t>((x / 2 + y / 2) * 3 + (x % 2) * 7 + (y % 2) * 11);
  };
  Signature sig = signature(makePicture(32, 18, luma));
  for (int i = 0; i < 9; ++i) {
    for (int j = 0; j < 16; ++j) EXPECT_EQ(static_cast<float>((i + j) * 3), sig[i * 16 + j]);
  }
  // 12 × 12 cells of a 192 × 108 picture visit 3 × 3 pixels; one of them is 10.
  auto ramp = [](std::int64_t x, std::int64_t y) -> std::uint8_t {
    return (x % 12 == 0 && y % 12 == 0) ? 10 : 0;
  };
  Signature small = signature(makePicture(192, 108, ramp));
  EXPECT_EQ(10.0f / 9.0f, small[0]);
}

TEST(Signature, PlanesSmallerThanTheGridLeaveEmptyCellsAtZero) {
  // Width 8: cells of even columns j are empty; odd ones read column (j − 1) / 2.
  auto byColumn = [](std::int64_t x, std::int64_t) -> std::uint8_t { return 10 + x; };
  Signature narrow = signature(makePicture(8, 90, byColumn));
  ASSERT_EQ(144u, narrow.size());
  for (int i = 0; i < 9; ++i) {
    for (int j = 0; j < 16; ++j) {
      float expected = j % 2 == 0 ? 0.0f : static_cast<float>(10 + (j - 1) / 2);
      EXPECT_EQ(expected, narrow[i * 16 + j]) << i << "," << j;
    }
  }
  // Height 4: rows 0..8 of the grid map to plane rows by (i × 4) / 9.
  auto byRow = [](std::int64_t, std::int64_t y) -> std::uint8_t { return 100 + y; };
  Signature low = signature(makePicture(160, 4, byRow));
  for (int i = 0; i < 9; ++i) {
    int y0 = i * 4 / 9, y1 = (i + 1) * 4 / 9;
    float expected = y0 == y1 ? 0.0f : static_cast<float>(100 + y0);
    EXPECT_EQ(expected, low[i * 16]) << i;
  }
  // No pixels at all.
  Signature none = signature(makePicture(0, 0, byRow));
  ASSERT_EQ(144u, none.size());
  for (float v : none) EXPECT_EQ(0.0f, v);
}

}  // namespace
}  // namespace trimbay
