/*
 * Runs trackFaces over small hand-made reports and compares the track number it gives each face,
 * frame by frame. Each table row holds its frames, its cut times and the expected numbers; the
 * expected count of tracks is worked out from those numbers.
 */
#include "answers/tracked_faces.h"

#include <gtest/gtest.h>

namespace trimbay {
namespace {

// Width and height are fixed, so overlap depends on position alone: at(0.1) and at(0.22) share
// 0.08 of their 0.2 width, at(0.1) and at(0.12) share 0.18.
Face at(double x, double y = 0.3) {
  Face face;
  face.x = x, face.y = y, face.w = 0.2, face.h = 0.3;
  return face;
}

Frame frame(double t, std::vector<Face> faces) {
  Frame made;
  made.t = t;
  made.faces = std::move(faces);
  return made;
}

TEST(TrackedFaces, FacesKeepTheirTrackUntilAGapOrACut) {
  struct Case {
    const char* what;
    std::vector<Frame> frames;
    std::vector<double> cuts;
    // One list per frame, empty where the frame has no faces, with numbers in the order of that
    // frame's faces.
    std::vector<std::vector<int>> trackOf;
  };
  const Case cases[] = {
      {"two people side by side, one moving a little, listed in either order",
       {frame(0, {at(0.1), at(0.6)}), frame(0.2, {at(0.62), at(0.12)}), frame(0.4, {at(0.14)})},
       {},
       {{0, 1}, {1, 0}, {0}}},
      {"away for four frames (two unseen, two more before a detection finds it again): the "
       "same track; for five: a new one",
       {frame(0, {at(0.1)}), frame(0.2, {}), frame(0.4, {}), frame(0.6, {}), frame(0.8, {}),
        frame(1.0, {at(0.1)}), frame(1.2, {}), frame(1.4, {}), frame(1.6, {}), frame(1.8, {}),
        frame(2.0, {}), frame(2.2, {at(0.1)})},
       {},
       {{0}, {}, {}, {}, {}, {0}, {}, {}, {}, {}, {}, {1}}},
      {"a cut between two frames ends every track; one on a frame does too",
       {frame(0, {at(0.1)}), frame(0.2, {at(0.1)}), frame(0.4, {at(0.1)})},
       {0.1, 0.4},
       {{0}, {1}, {2}}},
      {"boxes that overlap too little are two people",
       {frame(0, {at(0.1)}), frame(0.2, {at(0.22)})},
       {},
       {{0}, {1}}},
      {"two boxes over one track: the one overlapping most continues it",
       {frame(0, {at(0.3)}), frame(0.2, {at(0.38), at(0.31)})},
       {},
       {{0}, {1, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Report report;
    report.frames = c.frames;
    report.cuts = c.cuts;
    const TrackedFaces tracks = trackFaces(report);
    EXPECT_EQ(c.trackOf, tracks.trackOf);
    // Tracks are numbered from 0, so the highest number plus one is the count: {0}, {1}, {2} gives
    // 3.
    int most = -1;
    for (const auto& frameTracks : c.trackOf) {
      for (int k : frameTracks) most = std::max(most, k);
    }
    EXPECT_EQ(static_cast<std::size_t>(most + 1), tracks.count);
  }
}

}  // namespace
}  // namespace trimbay
