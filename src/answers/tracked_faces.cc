/*
 * Walks the frames once, pairing each frame's faces with the open tracks greedily by overlap.
 * `tracks` only grows, and an index into it is the track number stored in trackOf. `open` holds
 * the numbers that may still be continued: a cut or too long a gap removes a number there but
 * leaves its track in place. nextCut only moves forward, so the cuts must be in time order.
 */
#include "answers/tracked_faces.h"

#include <algorithm>
#include <tuple>

#include "answers/shot_bounds.h"
#include "base/box_overlap.h"

namespace trimbay {

namespace {

constexpr double kLeastOverlap = 0.3;
constexpr std::size_t kLongestStep = 5;  // frames: a gap of four without the face

double overlap(const Face& a, const Face& b) {
  return intersectionOverUnion(BoxExtent{a.x, a.y, a.w, a.h}, BoxExtent{b.x, b.y, b.w, b.h});
}

struct Track {
  Face last;
  std::size_t lastFrame = 0;
};

}  // namespace

TrackedFaces trackFaces(const Report& report) {
  TrackedFaces result;
  std::vector<Track> tracks;
  std::vector<int> open;
  std::size_t nextCut = 0;
  const std::vector<Frame>& frames = report.frames;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const Frame& frame = frames[i];
    bool cutBefore = false;
    while (nextCut < report.cuts.size() && report.cuts[nextCut] <= frame.t + kSameReportTime) {
      // A cut counts only between two frames: one at or before the first frame has no track to
      // end.
      if (i > 0 && report.cuts[nextCut] > frames[i - 1].t + kSameReportTime) cutBefore = true;
      ++nextCut;
    }
    if (cutBefore) open.clear();
    // A track last seen in frame 10 can continue in frame 15 but not in frame 16.
    std::erase_if(open, [&](int k) { return i - tracks[k].lastFrame > kLongestStep; });

    std::vector<std::tuple<double, std::size_t, int>> pairs;  // overlap, face, track
    for (std::size_t j = 0; j < frame.faces.size(); ++j) {
      for (int k : open) {
        const double o = overlap(frame.faces[j], tracks[k].last);
        if (o >= kLeastOverlap) pairs.emplace_back(o, j, k);
      }
    }
    // Stable, so equal overlaps keep face order, then the order the tracks opened.
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const auto& a, const auto& b) { return std::get<0>(a) > std::get<0>(b); });
    std::vector<int>& trackOf = result.trackOf.emplace_back(frame.faces.size(), -1);
    // Sized before this frame's new tracks are added, which is enough since `pairs` names only
    // earlier ones.
    std::vector<bool> taken(tracks.size(), false);
    auto assign = [&](std::size_t j, int k) {
      trackOf[j] = k;
      tracks[k].last = frame.faces[j];
      tracks[k].lastFrame = i;
    };
    for (const auto& [o, j, k] : pairs) {
      if (trackOf[j] >= 0 || taken[k]) continue;
      taken[k] = true;
      assign(j, k);
    }
    for (std::size_t j = 0; j < frame.faces.size(); ++j) {
      if (trackOf[j] >= 0) continue;
      tracks.push_back({frame.faces[j], i});
      open.push_back(static_cast<int>(tracks.size() - 1));
      assign(j, static_cast<int>(tracks.size() - 1));
    }
  }
  result.count = tracks.size();
  return result;
}

}  // namespace trimbay
