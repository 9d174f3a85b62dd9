/*
 * Moves timestamps between the file's clock and a timeline that begins at `start_`, and compares
 * them with the range. `start_` is set only in the constructor and stays 0 for containers without
 * the discontinuity flag. The stream is kept by pointer, so it must outlive this object.
 */
#include "video/track_timeline.h"

namespace trimbay {

TrackTimeline::TrackTimeline(const AVFormatContext& input, const AVStream& stream, TimeRange range)
    : stream_(&stream), range_(range) {
  if ((input.iformat->flags & AVFMT_TS_DISCONT) == 0) return;
  // The video track's own first picture, not the file's first packet of any
  // kind: audio often starts a little earlier.
  std::int64_t first = stream.start_time;
  if (first == AV_NOPTS_VALUE && input.start_time != AV_NOPTS_VALUE) {
    first = av_rescale_q(input.start_time, AV_TIME_BASE_Q, stream.time_base);
  }
  // A start beyond any real clock is not believed.
  if (first != AV_NOPTS_VALUE && first > -(std::int64_t{1} << 62) &&
      first < (std::int64_t{1} << 62)) {
    start_ = first;
  }
}

TrackTimeline::Place TrackTimeline::place(std::int64_t timestamp) const {
  if (__builtin_sub_overflow(timestamp, start_, &timestamp)) return Place::before;
  // av_compare_ts compares across time bases without rounding. With a 1/90000 base, `start_`
  // 900000 and a range start of 600 ticks, timestamp 990000 is exactly 1 s and counts as inside;
  // one exactly at the end is after.
  if (av_compare_ts(timestamp, timeBase(), range_.start, kRangeClock) < 0) return Place::before;
  if (av_compare_ts(timestamp, timeBase(), range_.end(), kRangeClock) >= 0) return Place::after;
  return Place::inside;
}

bool TrackTimeline::afterStart(std::int64_t timestamp) const {
  if (__builtin_sub_overflow(timestamp, start_, &timestamp)) return false;
  // Strictly later: a picture exactly at the range start shows that a seek landed well.
  return av_compare_ts(timestamp, timeBase(), range_.start, kRangeClock) > 0;
}

double TrackTimeline::seconds(std::int64_t timestamp) const {
  const AVRational base = timeBase();
  return static_cast<double>(timestamp - start_) * base.num / base.den;
}

std::int64_t TrackTimeline::firstPicture() const {
  return stream_->start_time != AV_NOPTS_VALUE ? stream_->start_time : start_;
}

std::optional<std::int64_t> TrackTimeline::rangeStartInTrack() const {
  // Rounding down keeps the seek target from passing the range start: tick 1 in milliseconds is
  // 1.67, and the nearest value, 2, would already be too late.
  std::int64_t target = av_rescale_q_rnd(range_.start, kRangeClock, timeBase(), AV_ROUND_DOWN);
  if (__builtin_add_overflow(target, start_, &target)) return std::nullopt;
  return target;
}

}  // namespace trimbay
