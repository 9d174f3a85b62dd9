// Who speaks among the faces of one shot.
#include "answers/face_track_list.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/talking_faces.h"

namespace trimbay {
namespace {

using test::faceWithMouth;
using test::talkingMouth;

// 8 s at 6 samples a second of two faces side by side, whose openings are
// `left(k)` and `right(k)` at sample k.
template <typename L, typename R>
Report twoShot(L left, R right) {
  Report report;
  report.duration = 8;
  for (int k = 0; k < 48; ++k) {
    Frame frame;
    frame.t = k / 6.0;
    frame.faces = {faceWithMouth(0.1, left(k)), faceWithMouth(0.6, right(k))};
    report.frames.push_back(frame);
  }
  return report;
}

double secondsSpoken(const FaceTrackRecord& track) {
  double seconds = 0;
  for (const SpeakingSpan& s : track.speaking) seconds += s.end - s.start;
  return seconds;
}

TEST(FaceTrackList, WithAVoiceTheMouthThatMovesWithItSpeaksAndOneThatMovesLittleBesideItDoesNot) {
  // Left talks (open and shut at each sample, by 0.3); right opens and
  // closes its mouth in steps of 0.1 (mouthing, chewing).
  const Report report =
      twoShot(talkingMouth, [](int k) { return 0.05 + 0.1 * (k % 4 == 3 ? 1 : k % 4); });
  const VoiceTimeline voice{0, 0.032, std::vector<float>(300, 0.9f)};
  const FaceTrackList alone = faceTracksOf(report, 0);
  const FaceTrackList heard = faceTracksOf(report, 0, &voice);
  ASSERT_EQ(2u, alone.tracks.size());
  ASSERT_EQ(2u, heard.tracks.size());
  // From the mouths alone, both speak; with the voice, only the talker.
  EXPECT_GT(secondsSpoken(alone.tracks[1]), 5);
  EXPECT_GT(secondsSpoken(heard.tracks[0]), 6);
  EXPECT_EQ(0, secondsSpoken(heard.tracks[1]));
  EXPECT_EQ(1, heard.speakers.at(0).track);

  // Two who move as much both speak: talk over each other and both are heard.
  const Report both = twoShot(talkingMouth, [](int k) { return k % 2 ? 0.3 : 0.06; });
  const FaceTrackList crosstalk = faceTracksOf(both, 0, &voice);
  EXPECT_GT(secondsSpoken(crosstalk.tracks[0]), 6);
  EXPECT_GT(secondsSpoken(crosstalk.tracks[1]), 6);
}

}  // namespace
}  // namespace trimbay
