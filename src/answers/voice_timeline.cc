#include "answers/voice_timeline.h"

#include <algorithm>
#include <cmath>

namespace trimbay {

bool VoiceTimeline::heardNear(double t, double within, float threshold) const {
  if (step <= 0 || probability.empty()) return false;
  // Steps [k·step, (k + 1)·step) from `start` that meet [t − within, t + within].
  const double first = std::floor((t - within - start) / step);
  const double last = std::floor((t + within - start) / step);
  const double count = static_cast<double>(probability.size());
  for (double k = std::max(0.0, first); k <= std::min(last, count - 1); ++k) {
    if (probability[static_cast<std::size_t>(k)] >= threshold) return true;
  }
  return false;
}

}  // namespace trimbay
