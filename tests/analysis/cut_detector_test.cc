/*
 * Checks how a stream of timed signatures becomes a list of cut times. Consecutive signatures are
 * compared, and a cut needs a mean difference above 22, above a bar that grows with the previous
 * difference, and more than 0.25 s since the last cut. The detector carries this state from call
 * to call, so the order of the steps matters and the table builds a fresh detector for each case.
 */
#include "analysis/cut_detector.h"

#include <gtest/gtest.h>

#include <cmath>

namespace trimbay {
namespace {

// The mean difference between two flat signatures is just the gap between their values: 100 to 122
// gives 22.
Signature flat(float value) { return Signature(144, value); }

struct Step {
  double t;
  Signature sig;
};

std::vector<double> cutsOf(const std::vector<Step>& steps) {
  CutDetector detector;
  for (const Step& s : steps) detector.observe(s.t, s.sig);
  return detector.cuts();
}

TEST(CutDetector, FirstFrameIsNeverACut) {
  CutDetector detector;
  EXPECT_FALSE(detector.observe(0, flat(255)));
  EXPECT_EQ(0.0f, detector.previousDiff());
}

TEST(CutDetector, CutRule) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<double> cuts;
  };
  // The bars here fit 3 × previous difference + 6, so 20 gives 66. In the steady stream the first
  // 30 follows a zero difference and passes; the next 30 faces a bar of 96. An empty signature
  // still replaces its predecessor, which leaves the 200 at 2 s nothing to compare with.
  const Case cases[] = {
      {"a change of exactly 22 is not a cut", {{0, flat(100)}, {1, flat(122)}}, {}},
      {"a change of 23 after a still frame is", {{0, flat(100)}, {1, flat(123)}}, {1}},
      {"with a previous difference of 20 the bar is 66: 60 is no cut",
       {{0, flat(0)}, {1, flat(20)}, {2, flat(80)}},
       {}},
      {"with a previous difference of 20, 67 is a cut",
       {{0, flat(0)}, {1, flat(20)}, {2, flat(87)}},
       {2}},
      {"a steady stream of large changes cuts only once",
       {{0, flat(0)}, {1, flat(30)}, {2, flat(60)}, {3, flat(90)}, {4, flat(120)}, {5, flat(150)}},
       {1}},
      {"a second jump within 0.25 s is not recorded and raises the bar",
       {{0, flat(0)}, {1, flat(100)}, {1.05, flat(100)}, {1.25, flat(0)}, {1.6, flat(100)}},
       {1}},
      {"a jump just over 0.25 s after the last cut is recorded",
       {{0, flat(0)}, {1, flat(100)}, {1.2, flat(100)}, {1.2501, flat(0)}},
       {1, 1.25}},
      {"the gap is measured from the stored, rounded time",
       {{0, flat(0)}, {1.0004, flat(100)}, {1.1, flat(100)}, {1.2503, flat(0)}},
       {1.0, 1.25}},
      {"cut times are rounded half away from zero", {{0, flat(0)}, {2.0625, flat(100)}}, {2.063}},
      {"an empty signature compares with nothing",
       {{0, flat(0)}, {1, {}}, {2, flat(200)}, {3, flat(0)}},
       {3}},
      {"signatures of different lengths do not compare",
       {{0, flat(0)}, {1, Signature(10, 200)}},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.cuts, cutsOf(c.steps));
  }
}

TEST(CutDetector, DifferenceIsSummedInSinglePrecisionInIndexOrder) {
  // 2^24 + 1 cannot be held in a float: an order-sensitive sum shows it.
  Signature a(144, 0.0f);
  Signature b(144, 0.0f);
  a[0] = 16777216.0f;
  for (int i = 1; i < 144; ++i) b[i] = 1.0f;
  float sum = 0.0f;
  // Once the sum is 2^24, adding 1 rounds back to 2^24, so the 143 ones vanish.
  for (int i = 0; i < 144; ++i) sum += std::fabs(a[i] - b[i]);
  EXPECT_EQ(sum / 144.0f, meanAbsoluteDifference(a, b));
  EXPECT_EQ(16777216.0f / 144.0f, meanAbsoluteDifference(a, b));
}

TEST(CutDetector, BothThresholdsAreStrict) {
  // previousDiff 25.5 puts the relative bar at exactly 82.5.
  CutDetector detector;
  detector.observe(0, flat(0));
  ASSERT_TRUE(detector.observe(1, flat(25.5f)));
  ASSERT_EQ(25.5f, detector.previousDiff());
  // observe() changes the detector, so a copy lets both trials start from the same state.
  CutDetector atTheBar = detector;
  EXPECT_FALSE(atTheBar.observe(2, flat(108.0f)));
  EXPECT_EQ(82.5f, atTheBar.previousDiff());
  EXPECT_TRUE(detector.observe(2, flat(std::nextafter(108.0f, 255.0f))));
}

TEST(CutDetector, GoesOnFromTheLastCutOfAnEarlierRun) {
  // A run that begins part-way counts the gap from the cut before it, which
  // it does not report again.
  for (double t : {1.1, 1.3}) {
    SCOPED_TRACE(t);
    // The earlier cut is at 1.0 s: 1.1 falls inside the 0.25 s gap, 1.3 beyond it.
    CutDetector detector(1.0);
    detector.observe(t - 0.1, flat(0));
    EXPECT_EQ(t > 1.25, detector.observe(t, flat(100)));
    EXPECT_EQ(t > 1.25 ? std::vector<double>{t} : std::vector<double>{}, detector.cuts());
  }
}

}  // namespace
}  // namespace trimbay
