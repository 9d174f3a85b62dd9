// The hard-cut rule. A frame is a cut when its signature differs from the
// previous frame's by more than 22 on average, by more than three times the
// previous difference plus 6, and more than 0.25 s after the last recorded cut.
#pragma once

#include <vector>

#include "analysis/frame_signature.h"

namespace trimbay {

class CutDetector {
 public:
  // `t` is the frame's sample time in seconds. Returns whether a cut was
  // recorded at this frame.
  bool observe(double t, const Signature& sig);

  // Recorded cut times, rounded to thousandths, in the order found.
  const std::vector<double>& cuts() const { return cuts_; }
  float previousDiff() const { return previousDiff_; }

 private:
  Signature previous_;
  float previousDiff_ = 0;
  std::vector<double> cuts_;
};

// Mean absolute difference of two signatures of equal, non-zero length, summed
// in single precision in index order.
float meanAbsoluteDifference(const Signature& a, const Signature& b);

}  // namespace trimbay
