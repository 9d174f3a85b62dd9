/*
 * Each call to advance settles what one frame is due and moves the clocks on, so frames must come
 * once each, in time order. The sample test gates detection and text, and a clock that is not due
 * stays put.
 */
#include "analysis/sample_schedule.h"

#include <cmath>
#include <limits>

#include "report/round_thousandths.h"

namespace trimbay {

std::int64_t memorySpan(double t) {
  const double span = std::floor(t / kTextMemorySpan);
  // Times before the range, or not a number, count as its first span; times
  // beyond any clock as the last.
  if (!(span >= 0)) return 0;
  // The cast below is undefined from 2^63, about 9.223e18, so the limit sits just under it.
  if (span >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
  return static_cast<std::int64_t>(span);
}

FrameDue advance(SampleSchedule& schedule, double t, bool cut) {
  FrameDue due;
  if (cut) schedule.nextSample = t;
  if (!(schedule.nextSample <= t + kSameReportTime)) return due;
  due.sample = true;
  schedule.nextSample = t + schedule.interval;
  const std::int64_t sampleSpan = memorySpan(t);
  // An empty lastSampleSpan differs from every number, so the first sampled frame detects.
  due.detect =
      cut || schedule.nextDetection <= t + kSameReportTime || schedule.lastSampleSpan != sampleSpan;
  schedule.lastSampleSpan = sampleSpan;
  if (due.detect) schedule.nextDetection = t + kFaceDetectionEvery;
  due.text = schedule.textEvery > 0 && schedule.nextText <= t + kSameReportTime;
  if (!due.text) return due;
  schedule.nextText = t + schedule.textEvery;
  const std::int64_t span = memorySpan(t);
  due.afresh = schedule.lastTextSpan != span;
  schedule.lastTextSpan = span;
  due.wholeText = due.afresh || schedule.nextWholeText <= t + kSameReportTime;
  if (due.wholeText) schedule.nextWholeText = t + kWholeTextEvery;
  return due;
}

}  // namespace trimbay
