// Speaking told by the mouth's movement over time, not by one open frame.
#include "report/speaking.h"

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

}  // namespace
}  // namespace trimbay
