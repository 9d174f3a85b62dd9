#include "analysis/sample_schedule.h"

#include <gtest/gtest.h>

#include <vector>

namespace trimbay {
namespace {

TEST(SampleSchedule, TextMemoryStartsAfreshWithEachSpan) {
  // Frames 0.25 s apart, text due every 0.5 s: readings at 0, 0.5, ...; the
  // first reading at or after 30 s, 60 s and 90 s forgets the ones before.
  SampleSchedule schedule{
      .interval = 0.25, .textEvery = 0.5, .nextSample = 0, .nextText = 0, .lastTextSpan = {}};
  std::vector<double> afresh;
  for (int i = 0; i < 300; ++i) {
    const double t = 29.5 * (i >= 2) + 0.25 * i;  // 0, 0.25, then 30 s on
    const FrameDue due = advance(schedule, t, false);
    if (due.afresh) afresh.push_back(t);
    EXPECT_TRUE(due.sample);
    EXPECT_FALSE(due.afresh && !due.text);
  }
  EXPECT_EQ((std::vector<double>{0, 30, 60, 90}), afresh);
}

TEST(SampleSchedule, TextIsLookedForOverTheWholePictureEveryTwoSecondsAndAtEachSpan) {
  // Readings every 0.7 s from 27.3 s: whole at the first, then at the first
  // reading 2 s or more after the last whole one, and at the first of the
  // span that begins at 30 s, which starts the clock again.
  SampleSchedule schedule{.interval = 0.7, .textEvery = 0.7, .nextSample = 27.3, .nextText = 27.3};
  std::vector<double> whole;
  for (int i = 0; i < 10; ++i) {
    const double t = 27.3 + 0.7 * i;
    const FrameDue due = advance(schedule, t, false);
    ASSERT_TRUE(due.text);
    if (due.wholeText) whole.push_back(t);
    EXPECT_TRUE(due.wholeText || !due.afresh);
  }
  ASSERT_EQ(4u, whole.size());
  EXPECT_DOUBLE_EQ(27.3, whole[0]);
  EXPECT_DOUBLE_EQ(29.4, whole[1]);
  EXPECT_DOUBLE_EQ(30.1, whole[2]);  // the span's first reading
  EXPECT_DOUBLE_EQ(32.2, whole[3]);
}

TEST(SampleSchedule, MemorySpans) {
  struct Case {
    double t;
    std::int64_t span;
  };
  const Case cases[] = {{0, 0}, {29.999, 0}, {30, 1}, {89.5, 2}, {-1, 0}, {1e300, INT64_MAX}};
  for (const Case& c : cases) EXPECT_EQ(c.span, memorySpan(c.t)) << c.t;
}

}  // namespace
}  // namespace trimbay
