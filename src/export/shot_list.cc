/*
 * Cuts the report's range into numbered shots at its bounds and tallies the sampled frames that
 * fall in each.
 */
#include "export/shot_list.h"

#include <algorithm>

#include "answers/shot_bounds.h"

namespace trimbay {

std::vector<Shot> shotsOf(const Report& report, double start, const FrameRate& rate) {
  std::vector<Shot> shots;
  const std::vector<double> bounds = shotBounds(report);
  std::size_t sample = 0;
  for (std::size_t k = 0; k + 1 < bounds.size(); ++k) {
    Shot shot;
    shot.number = static_cast<int>(k + 1);
    shot.firstFrame = frameAt(rate, start + bounds[k]);
    const std::int64_t nextFrame = frameAt(rate, start + bounds[k + 1]);
    // Two bounds can round to the same frame; the shot then keeps that one frame.
    shot.lastFrame = std::max(shot.firstFrame, nextFrame - 1);
    shot.start = start + bounds[k];
    shot.end = start + bounds[k + 1];
    const bool last = k + 2 == bounds.size();
    // The cursor carries on from shot to shot, so each sample is counted once. One within the
    // tolerance of a cut goes to the shot after it, and the last shot takes all that remain.
    while (sample < report.frames.size() &&
           (last || report.frames[sample].t < bounds[k + 1] - kSameReportTime)) {
      const Frame& frame = report.frames[sample];
      ++shot.sampled;
      if (!frame.faces.empty()) ++shot.withFaces;
      if (frame.text && !frame.text->empty()) ++shot.withText;
      ++sample;
    }
    shots.push_back(shot);
  }
  return shots;
}

}  // namespace trimbay
