// Where a track's pictures lie against the run's range. Transport and program
// streams carry a broadcast clock that starts wherever the recording began;
// their timeline is counted from the video track's first picture. Other
// containers start at 0 already.
#pragma once

#include <cstdint>
#include <optional>

extern "C" {
#include <libavformat/avformat.h>
}

#include "video/time_range.h"

namespace trimbay {

// The range's own clock.
inline constexpr AVRational kRangeClock{1, TimeRange::kTimescale};

class TrackTimeline {
 public:
  TrackTimeline(const AVFormatContext& input, const AVStream& stream, TimeRange range);

  // A picture's verdict against the range. A time that cannot be put on the
  // timeline is before it.
  enum class Place { before, inside, after };
  Place place(std::int64_t timestamp) const;
  // Whether `timestamp` lies after the range start.
  bool afterStart(std::int64_t timestamp) const;
  // `timestamp` on the timeline, in seconds.
  double seconds(std::int64_t timestamp) const;

  // The time of the track's first picture, in its time base.
  std::int64_t firstPicture() const;
  // The range start, in the track's time base, on the file's own clock;
  // nothing when it cannot be put there.
  std::optional<std::int64_t> rangeStartInTrack() const;

  AVRational timeBase() const { return stream_->time_base; }
  // The timeline's zero on the file's own clock, in seconds.
  double zeroSeconds() const { return static_cast<double>(start_) * av_q2d(timeBase()); }
  const TimeRange& range() const { return range_; }

 private:
  const AVStream* stream_;
  TimeRange range_;
  std::int64_t start_ = 0;  // the timeline's zero, in the track's time base
};

}  // namespace trimbay
