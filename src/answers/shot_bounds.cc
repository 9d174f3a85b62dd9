/*
 * Turns the cuts into ascending shot boundaries and looks times up in them, both with the same
 * tolerance, kSameReportTime.
 */
#include "answers/shot_bounds.h"

#include <algorithm>

namespace trimbay {

std::vector<double> shotBounds(const Report& report) {
  const double end = std::max(
      report.duration, report.frames.empty() ? 0.0 : report.frames.back().t + kSameReportTime);
  if (!(end > 0)) return {};
  std::vector<double> bounds{0};
  for (double cut : report.cuts) {
    // A cut too near the bound before it, or the end, would make a sliver of a shot.
    if (cut > bounds.back() + kSameReportTime && cut < end - kSameReportTime) bounds.push_back(cut);
  }
  bounds.push_back(end);
  return bounds;
}

int shotAt(const std::vector<double>& bounds, double t) {
  int shot = 1;
  for (std::size_t k = 1; k + 1 < bounds.size(); ++k) {
    if (t >= bounds[k] - kSameReportTime) shot = static_cast<int>(k + 1);
  }
  return shot;
}

}  // namespace trimbay
