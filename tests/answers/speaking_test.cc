// Speaking told by the mouth's movement over time, not by one open frame.
#include "answers/speaking.h"

#include "answers/voice_timeline.h"

#include <gtest/gtest.h>

#include <cmath>

namespace trimbay {
namespace {

// Samples at 6 a second of `mouth(t)` from 0 to `seconds`.
template <typename F>
std::vector<MouthSample> series(double seconds, F mouth) {
  std::vector<MouthSample> out;
  for (int k = 0; k / 6.0 < seconds; ++k) out.push_back({k / 6.0, mouth(k / 6.0)});
  return out;
}

TEST(Speaking, AMouthThatOpensAndClosesSpeaksOneThatStaysOpenDoesNot) {
  // Talking from 2 to 5 s: the opening jumps between 0.05 and 0.3 from one
  // sample to the next (syllables at about 3 a second seen at 6 a second).
  const auto talking = [](double t) {
    if (t < 2 || t >= 5) return 0.03;
    return static_cast<int>(t * 6) % 2 == 0 ? 0.3 : 0.05;
  };
  const std::vector<MouthSample> samples = series(7, talking);
  const std::vector<SpeechStretch> found = speechIn(samples);
  ASSERT_EQ(1u, found.size());
  EXPECT_NEAR(2, samples[found[0].first].t, 0.5);
  EXPECT_NEAR(5, samples[found[0].last].t, 0.5);
  EXPECT_GT(found[0].score, 0.9);

  // A smile: open and still; a face that opens its mouth once; noise.
  EXPECT_TRUE(speechIn(series(7, [](double) { return 0.25; })).empty());
  EXPECT_TRUE(
      speechIn(series(7, [](double t) { return std::abs(t - 3) < 0.2 ? 0.4 : 0.02; })).empty());
  EXPECT_TRUE(speechIn(series(7, [](double t) { return 0.1 + 0.02 * std::sin(t * 17); })).empty());
}

TEST(Speaking, AMouthThatOpensSmoothlyAndLittleAtEachStepSpeaksFromItsStart) {
  // As real talkers move it: from 2 to 6 s the opening rises and falls
  // between 0.05 and 0.29 once a second, by 0.06 to 0.12 a step, and by less
  // at each turn.
  const auto talking = [](double t) {
    return t >= 2 && t < 6 ? 0.05 + 0.12 * (1 - std::cos(2 * M_PI * (t - 2))) : 0.05;
  };
  const std::vector<MouthSample> samples = series(8, talking);
  const std::vector<SpeechStretch> found = speechIn(samples);
  ASSERT_EQ(1u, found.size());
  EXPECT_NEAR(2, samples[found[0].first].t, 0.35);
  EXPECT_NEAR(6, samples[found[0].last].t, 0.35);
  // A closed mouth's jitter, as the measure gives it on small faces: every
  // sample differs, within 0.1.
  EXPECT_TRUE(speechIn(series(8, [](double t) {
                return 0.02 + 0.08 * ((static_cast<int>(t * 6) * 7919) % 13) / 13.0;
              })).empty());
}

TEST(Speaking, APauseWithinSpeechIsBridgedAndABurstIsDropped) {
  // Talking 1–3 s and 3.4–5 s: one span.
  const auto pause = [](double t) {
    const bool talk = (t >= 1 && t < 3) || (t >= 3.4 && t < 5);
    return talk && static_cast<int>(t * 6) % 2 == 0 ? 0.35 : 0.04;
  };
  EXPECT_EQ(1u, speechIn(series(6, pause)).size());
  // Two samples of movement are not speech.
  const auto burst = [](double t) {
    return t >= 2 && t < 2.34 && static_cast<int>(t * 6) % 2 ? 0.4 : 0.03;
  };
  EXPECT_TRUE(speechIn(series(6, burst)).empty());
}

TEST(Speaking, AMouthThatMovesWithoutAVoiceDoesNotSpeak) {
  // The mouth moves from 1 to 6 s; a voice is heard from 1 to 3.5 s only
  // (chewing after it).
  const auto moving = [](double t) {
    return t >= 1 && t < 6 && static_cast<int>(t * 6) % 2 == 0 ? 0.3 : 0.05;
  };
  std::vector<MouthSample> samples = series(7, moving);
  ASSERT_EQ(1u, speechIn(samples).size());
  for (MouthSample& s : samples) s.voiced = s.t >= 1 && s.t < 3.5;
  const std::vector<SpeechStretch> found = speechIn(samples);
  ASSERT_EQ(1u, found.size());
  EXPECT_NEAR(1, samples[found[0].first].t, 0.35);
  EXPECT_NEAR(3.5, samples[found[0].last].t, 0.35);
}

TEST(VoiceTimeline, AVoiceIsHeardNearATimeWhenAStepWithinReachHoldsOne) {
  // Steps of 0.1 s from 10 s: a voice in the step [10.5, 10.6) only.
  VoiceTimeline voice{10, 0.1, {0.1f, 0.1f, 0.2f, 0.1f, 0.4f, 0.9f, 0.3f, 0.1f}};
  const struct {
    double t, within;
    bool heard;
  } cases[] = {
      {10.55, 0, true},    {10.3, 0.25, true}, {10.2, 0.25, false}, {10.84, 0.25, true},
      {10.9, 0.25, false}, {9, 5, true},       {12, 0.25, false},   {10.45, 0.04, false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.heard, voice.heardNear(c.t, c.within)) << c.t;
  EXPECT_FALSE(VoiceTimeline{}.heardNear(0, 1));
}

}  // namespace
}  // namespace trimbay
