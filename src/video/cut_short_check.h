// Noticing a file cut off before the range ends: what its index promised is
// not there, so the range cannot be read whole.
#pragma once

#include <optional>
#include <string>

extern "C" {
#include <libavformat/avformat.h>
}

#include "video/track_timeline.h"

namespace trimbay {

// What a file that ends before the pictures its index lists is told by.
inline constexpr const char* kCutShort =
    "the file is cut short: its index lists pictures that are not there";

class CutShortCheck {
 public:
  // Each packet of the track, as it is read.
  void note(const AVPacket& packet);
  // At the end of the input: why the range cannot be read whole, when it
  // cannot. A file cut short ends in a damaged packet; cut exactly between
  // two pictures, it ends cleanly, but its index still lists what is gone.
  std::optional<std::string> atEnd(AVStream& stream, const TrackTimeline& timeline) const;
  // For reading from another place.
  void restart() { *this = CutShortCheck{}; }

 private:
  bool lastPacketDamaged_ = false;
  // The latest decoding time read of the track, in its time base.
  std::int64_t lastDecodingTime_ = AV_NOPTS_VALUE;
};

}  // namespace trimbay
