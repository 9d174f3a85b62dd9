// Each HLG picture's exposure before the tone map, from its own luma.
#include "video/hlg_exposure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace trimbay {
namespace {

// A picture of `black` samples at 0, then samples rising evenly from `low`
// to `high`.
std::vector<float> picture(int black, float low, float high) {
  std::vector<float> out(static_cast<std::size_t>(black), 0.0f);
  for (int k = 0; k <= 1000; ++k) out.push_back(low + (high - low) * k / 1000.0f);
  return out;
}

TEST(HlgExposure, OnlyAPictureReachingTheTopIsDarkenedAndNoneJumps) {
  // BT.2408's grades: white at 75%, small highlights above it; and nothing.
  EXPECT_EQ(0, hlgExposureStops(picture(0, 0.05f, 0.75f)));
  EXPECT_EQ(0, hlgExposureStops(picture(0, 0.05f, 0.8f)));
  EXPECT_EQ(0, hlgExposureStops({}));
  EXPECT_EQ(0, hlgExposureStops(picture(500, 0, 0)));
  // White at the top: brought down to reference white, about 2.3 stops
  // (1000 cd/m² to 203), black borders or not.
  const double top = hlgExposureStops(picture(0, 0.1f, 1.0f));
  EXPECT_NEAR(std::log2(203.0 / 1000), top, 0.1);
  EXPECT_NEAR(top, hlgExposureStops(picture(3000, 0.1f, 1.0f)), 0.01);
  // Between, the darkening grows with the brightest part, without a jump.
  double before = 0;
  for (float high = 0.8f; high <= 1.0f; high += 0.005f) {
    const double stops = hlgExposureStops(picture(0, 0.1f, high));
    EXPECT_LE(stops, before + 1e-9) << high;
    EXPECT_GT(stops, before - 0.2) << high;
    before = stops;
  }
  EXPECT_GE(top, -kMostDarkening);
}

}  // namespace
}  // namespace trimbay
