// Placing the range: reading starts at the keyframe at or before the range
// start. Containers without an index (transport streams) seek by searching
// for a time, and may land after the keyframe that the range start needs: the
// decoder then shows nothing until a later keyframe. So the first picture
// after a seek is checked; if it comes after the range start, reading starts
// again further back, 1 s, 2 s, 4 s, ... earlier, down to the file's start.
#pragma once

#include <cstdint>
#include <optional>

extern "C" {
#include <libavformat/avformat.h>
}

#include "base/failure.h"
#include "video/track_timeline.h"

namespace trimbay {

class RangeSeek {
 public:
  RangeSeek(AVFormatContext& input, int streamIndex, const TrackTimeline& timeline)
      : input_(&input), streamIndex_(streamIndex), timeline_(&timeline) {}

  // Goes to the keyframe at or before the range start, when the range does
  // not start at 0. If seeking fails the file is read from its beginning,
  // and the pictures before the start are passed over.
  void begin();

  // Whether the first picture after a seek, at `timestamp`, or the end of the
  // file when it is nothing, shows that the seek landed too late. If so, the
  // input is placed further back (true): what was decoded before is to be
  // forgotten. Fails with the demuxer's text when the input cannot be read
  // from further back.
  Expected<bool> landedLate(std::optional<std::int64_t> timestamp);

 private:
  AVFormatContext* input_;
  int streamIndex_;
  const TrackTimeline* timeline_;
  bool verifying_ = false;   // the next picture is the first after a seek
  std::int64_t target_ = 0;  // where the last seek went, in the track's time base
  int seeksBack_ = 0;
};

}  // namespace trimbay
