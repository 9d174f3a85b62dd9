/*
 * Checks decode sizes against a table of pictures and limits, and the conversion of seconds into
 * ranges counted in 600ths.
 */
#include "video/decode_size.h"

#include <gtest/gtest.h>

#include <cmath>

#include "video/time_range.h"

namespace trimbay {
namespace {

TEST(DecodeSize, Table) {
  struct Case {
    double width, height, limit;
    std::int64_t decodeWidth, decodeHeight;
  };
  // The expected sides are even, also for odd input: 321 × 241 gives 322 × 242. The limit holds
  // the width, not the longer side, so 1080 × 1920 at 640 becomes 640 × 1138.
  const Case cases[] = {
      {1920, 1080, 640, 640, 360}, {1280, 720, 640, 640, 360},   {1920, 1080, 1000, 1000, 562},
      {720, 480, 640, 640, 426},   {1080, 1920, 640, 640, 1138}, {320, 240, 640, 320, 240},
      {321, 241, 640, 322, 242},   {1920, 1080, 641, 642, 360},  {1920, 1080, 999, 998, 562},
      {1280, 720, 999, 1000, 562}, {640, 0, 640, 640, 0},        {3840, 2160, 3840, 3840, 2160},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " limit " +
                 std::to_string(c.limit));
    std::optional<DecodeSize> size = computeDecodeSize(c.width, c.height, c.limit);
    ASSERT_TRUE(size);
    EXPECT_EQ(c.decodeWidth, size->width);
    EXPECT_EQ(c.decodeHeight, size->height);
  }
}

TEST(DecodeSize, RejectsSizesThatCannotBeFormed) {
  EXPECT_FALSE(computeDecodeSize(INFINITY, 1080, 640));
  EXPECT_FALSE(computeDecodeSize(1920, NAN, 640));
  // The width alone would fit the limit here, so the huge height has to be what rules the size
  // out.
  EXPECT_FALSE(computeDecodeSize(640, 1e300, 640));
}

TEST(TimeRange, StartAndLengthOnA600thClock) {
  TimeRange range = makeTimeRange(1.0, 3.5);
  EXPECT_EQ(600, range.start);
  EXPECT_EQ(1500, range.duration);
  EXPECT_EQ(2100, range.end());
  // Start and length are each rounded by themselves.
  range = makeTimeRange(0.00125, 1.0);  // 0.75 and 599.25 ticks
  EXPECT_EQ(1, range.start);
  EXPECT_EQ(599, range.duration);
  // The start is not moved up to zero: -2 s is tick -1200, and 5 s add 3000 ticks, which ends the
  // range at 1800.
  range = makeTimeRange(-2, 3);
  EXPECT_EQ(-1200, range.start);
  EXPECT_EQ(1800, range.end());
  // Absurd bounds are held, never overflow.
  range = makeTimeRange(-INFINITY, 1);
  // Only the signs are checked, since a wrapped value could show as a positive start or a negative
  // length.
  EXPECT_LT(range.start, 0);
  EXPECT_GE(range.duration, 0);
}

}  // namespace
}  // namespace trimbay
