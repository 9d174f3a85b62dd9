// The hard-cut rule. A frame is a cut when its signature differs from the
// previous frame's by more than 22 on average, by more than three times the
// previous difference plus 6, and more than 0.25 s after the last recorded cut.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "analysis/frame_signature.h"

namespace trimbay {

class CutDetector {
 public:
  // How many frames before a frame its decision reads: the previous frame's
  // signature and the difference that frame made to the one before it.
  static constexpr std::size_t kLookBack = 2;

  CutDetector() = default;
  // Goes on from a run whose last cut, if any, is `lastCut`: the gap rule
  // counts from it, and it is not among cuts().
  explicit CutDetector(std::optional<double> lastCut) : lastCut_(lastCut) {}

  // `t` is the frame's sample time in seconds. Returns whether a cut was
  // recorded at this frame.
  bool observe(double t, const Signature& sig) { return accept(t, differs(sig)); }

  // The rule in its two halves. differs() compares the frame with the
  // previous two, and nothing else: it holds whatever came before them.
  // accept() applies the gap to the last cut, and records the cut.
  bool differs(const Signature& sig);
  bool accept(double t, bool differs);

  // Recorded cut times, rounded to thousandths, in the order found.
  const std::vector<double>& cuts() const { return cuts_; }
  std::optional<double> lastCut() const { return lastCut_; }
  float previousDiff() const { return previousDiff_; }

 private:
  Signature previous_;
  float previousDiff_ = 0;
  std::optional<double> lastCut_;
  std::vector<double> cuts_;
};

// Mean absolute difference of two signatures of equal, non-zero length, summed
// in single precision in index order.
float meanAbsoluteDifference(const Signature& a, const Signature& b);

}  // namespace trimbay
