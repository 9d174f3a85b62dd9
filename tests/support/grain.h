// Film grain for the tests of what grain must not change: a grey picture with
// grain of standard deviation `sigma` grey levels, the same for one seed.
#pragma once

#include <cstdint>

#include <opencv2/core.hpp>

namespace trimbay::test {

inline cv::Mat grainy(const cv::Mat& picture, double sigma, int seed) {
  cv::RNG random(static_cast<std::uint64_t>(seed));
  cv::Mat noise(picture.size(), CV_16SC1);
  random.fill(noise, cv::RNG::NORMAL, 0, sigma);
  cv::Mat wide;
  picture.convertTo(wide, CV_16SC1);
  wide += noise;
  cv::Mat out;
  wide.convertTo(out, CV_8UC1);
  return out;
}

}  // namespace trimbay::test
