#include "export/shot_list.h"

#include <algorithm>

namespace trimbay {

namespace {

constexpr double kSameTime = 0.0005;  // report times are rounded to thousandths

}  // namespace

std::vector<Shot> shotsOf(const Report& report, double start, const FrameRate& rate) {
  std::vector<Shot> shots;
  // The boundaries in the report's time: the range's start, each cut inside
  // it, and the range's end.
  const double end =
      std::max(report.duration, report.frames.empty() ? 0.0 : report.frames.back().t + kSameTime);
  if (!(end > 0)) return shots;
  std::vector<double> bounds{0};
  for (double cut : report.cuts) {
    if (cut > bounds.back() + kSameTime && cut < end - kSameTime) bounds.push_back(cut);
  }
  bounds.push_back(end);

  std::size_t sample = 0;
  for (std::size_t k = 0; k + 1 < bounds.size(); ++k) {
    Shot shot;
    shot.number = static_cast<int>(k + 1);
    shot.firstFrame = frameAt(rate, start + bounds[k]);
    const std::int64_t nextFrame = frameAt(rate, start + bounds[k + 1]);
    shot.lastFrame = std::max(shot.firstFrame, nextFrame - 1);
    shot.start = start + bounds[k];
    shot.end = start + bounds[k + 1];
    shot.firstSample = sample;
    const bool last = k + 2 == bounds.size();
    while (sample < report.frames.size() &&
           (last || report.frames[sample].t < bounds[k + 1] - kSameTime)) {
      const Frame& frame = report.frames[sample];
      ++shot.sampled;
      if (!frame.faces.empty()) ++shot.withFaces;
      if (frame.text && !frame.text->empty()) ++shot.withText;
      ++sample;
    }
    shot.endSample = sample;
    shots.push_back(shot);
  }
  return shots;
}

}  // namespace trimbay
