#include "video/range_seek.h"

#include "video/av_handles.h"

namespace trimbay {

namespace {
// Going back doubles each time: 2^30 s is well before any file's start.
constexpr int kMostSeeksBack = 30;
}  // namespace

void RangeSeek::begin() {
  if (timeline_->range().start <= 0) return;
  const std::optional<std::int64_t> target = timeline_->rangeStartInTrack();
  if (target && av_seek_frame(input_, streamIndex_, *target, AVSEEK_FLAG_BACKWARD) >= 0) {
    target_ = *target;
    verifying_ = true;
  }
}

Expected<bool> RangeSeek::landedLate(std::optional<std::int64_t> timestamp) {
  if (!verifying_) return false;
  verifying_ = false;
  if (timestamp && !timeline_->afterStart(*timestamp)) return false;
  // The earliest place to go back to: the track's first picture.
  const std::int64_t first = timeline_->firstPicture();
  if (target_ <= first || seeksBack_ >= kMostSeeksBack) return false;
  const std::int64_t back = av_rescale_q(std::int64_t{TimeRange::kTimescale} << seeksBack_++,
                                         kRangeClock, timeline_->timeBase());
  target_ = target_ - back > first ? target_ - back : first;
  // Back at the start, the file is read from its first byte where the
  // container allows: a time search may again land past the first keyframe.
  int rc = target_ > first ? -1 : av_seek_frame(input_, -1, 0, AVSEEK_FLAG_BYTE);
  if (rc < 0) rc = av_seek_frame(input_, streamIndex_, target_, AVSEEK_FLAG_BACKWARD);
  // What was read so far does not hold the range start, and the file cannot
  // be read from further back.
  if (rc < 0) return Failure{av::errorText(rc)};
  verifying_ = target_ > first;
  return true;
}

}  // namespace trimbay
