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
