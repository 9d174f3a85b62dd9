#include "analysis/cut_detector.h"

#include <cmath>

#include "report/round_thousandths.h"

namespace trimbay {

namespace {
constexpr float kAbsoluteThreshold = 22.0f;
constexpr float kRelativeFactor = 3.0f;
constexpr float kRelativeMargin = 6.0f;
constexpr double kMinimumGap = 0.25;
}  // namespace

float meanAbsoluteDifference(const Signature& a, const Signature& b) {
  float sum = 0.0f;
  for (std::size_t i = 0; i < a.size(); ++i) {
    float difference = a[i] - b[i];
    sum += std::fabs(difference);
  }
  return sum / static_cast<float>(a.size());
}

bool CutDetector::observe(double t, const Signature& sig) {
  float d = 0.0f;
  bool cut = false;
  if (!previous_.empty() && previous_.size() == sig.size()) {
    d = meanAbsoluteDifference(previous_, sig);
    float product = previousDiff_ * kRelativeFactor;
    float relativeThreshold = product + kRelativeMargin;
    bool farFromLastCut = cuts_.empty() || t - cuts_.back() > kMinimumGap;
    if (d > kAbsoluteThreshold && d > relativeThreshold && farFromLastCut) {
      cuts_.push_back(roundThousandths(t));
      cut = true;
    }
  }
  previousDiff_ = d;
  previous_ = sig;
  return cut;
}

}  // namespace trimbay
