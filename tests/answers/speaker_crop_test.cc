// The crop on whoever speaks, shot by shot.
#include "answers/speaker_crop.h"

#include <gtest/gtest.h>

#include <functional>

#include "support/talking_faces.h"

namespace trimbay {
namespace {

using test::faceWithMouth;
using test::talkingMouth;

// `seconds` at 6 samples a second of a face on the left and one on the
// right, each speaking where its `talks(t)` says (absent where `present`
// says not), with cuts at `cuts`.
Report twoShot(
    double seconds, std::function<bool(double)> leftTalks, std::function<bool(double)> rightTalks,
    std::vector<double> cuts = {},
    std::function<bool(double)> rightPresent = [](double) { return true; }) {
  Report report;
  report.duration = seconds;
  report.cuts = std::move(cuts);
  for (int k = 0; k / 6.0 < seconds; ++k) {
    const double t = k / 6.0;
    Frame frame;
    frame.t = t;
    frame.faces.push_back(faceWithMouth(0.1, leftTalks(t) ? talkingMouth(k) : 0.05));
    if (rightPresent(t))
      frame.faces.push_back(faceWithMouth(0.6, rightTalks(t) ? talkingMouth(k) : 0.05));
    report.frames.push_back(frame);
  }
  return report;
}

TEST(SpeakerCrop, TheCropFollowsWhoeverSpeaksAndHoldsThroughPauses) {
  // Left talks 1–3 s, right 4–7 s, then left again 8–9.5 s.
  const FaceTrackList list =
      faceTracksOf(twoShot(
                       10, [](double t) { return (t >= 1 && t < 3) || (t >= 8 && t < 9.5); },
                       [](double t) { return t >= 4 && t < 7; }),
                   0);
  const std::vector<CropSpan> crops = speakerCrops(list);
  ASSERT_EQ(3u, crops.size());
  // From the shot's start (before the first words) on the left, through the
  // pause after them, until the right speaks.
  EXPECT_EQ(1, crops[0].track);
  EXPECT_EQ(0, crops[0].start);
  EXPECT_NEAR(4, crops[0].end, 0.35);
  EXPECT_EQ(2, crops[1].track);
  EXPECT_NEAR(8, crops[1].end, 0.35);
  EXPECT_EQ(1, crops[2].track);
  EXPECT_NEAR(10, crops[2].end, 0.2);
  // The box is the speaker's.
  EXPECT_NEAR(0.6, crops[1].x, 1e-9);
  EXPECT_NEAR(0.2, crops[1].w, 1e-9);
}

TEST(SpeakerCrop, NoSpeakerNoCropAndACutStartsAfresh) {
  // Nobody speaks in the first shot (0–4 s); in the second the right talks
  // from 6 s, then leaves at 8 s while the left keeps silent.
  const FaceTrackList list =
      faceTracksOf(twoShot(
                       10, [](double) { return false; }, [](double t) { return t >= 6 && t < 8; },
                       {4}, [](double t) { return t < 8; }),
                   0);
  const std::vector<CropSpan> crops = speakerCrops(list);
  ASSERT_EQ(1u, crops.size());
  EXPECT_EQ(2, crops[0].shot);
  EXPECT_NEAR(4, crops[0].start, 0.2);
  EXPECT_NEAR(8, crops[0].end, 0.2);
}

}  // namespace
}  // namespace trimbay
