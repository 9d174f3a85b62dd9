/*
 * Finds hard cuts by comparing each frame's signature with the last one's. observe() runs
 * differs() and then accept(), and both carry state forward, so frames must come once each and in
 * time order.
 */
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

bool CutDetector::differs(const Signature& sig) {
  float d = 0.0f;
  bool differs = false;
  // A first frame, or a signature of another length, counts as difference 0.
  if (!previous_.empty() && previous_.size() == sig.size()) {
    d = meanAbsoluteDifference(previous_, sig);
    float product = previousDiff_ * kRelativeFactor;
    float relativeThreshold = product + kRelativeMargin;
    // After a difference of 10 the relative bound is 36; after 2 it is 12, so 22 decides.
    differs = d > kAbsoluteThreshold && d > relativeThreshold;
  }
  previousDiff_ = d;
  previous_ = sig;
  return differs;
}

bool CutDetector::accept(double t, bool differs) {
  if (!differs) return false;
  if (lastCut_ && !(t - *lastCut_ > kMinimumGap)) return false;
  // The next gap is measured from this rounded time.
  lastCut_ = roundThousandths(t);
  cuts_.push_back(*lastCut_);
  return true;
}

}  // namespace trimbay
