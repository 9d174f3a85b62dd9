// Fuzzes the video source on bytes in memory: opening, loading the track,
// setting up the decoder and decoding the first frames of whatever the input
// claims to be.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "analysis/frame_signature.h"
#include "video/video_source.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A few frames are enough to reach every stage; the picture size is capped
  // by the source itself.
  constexpr int kMostFrames = 24;
  trimbay::VideoSource source;
  if (!source.openBytes({data, size}, "input")) return 0;
  const double duration = source.assetDuration();
  const double end = duration > 0 && duration < 4 ? duration : 4;
  if (!source.beginDecoding(0, end, 320)) return 0;
  int frames = 0;
  while (std::optional<trimbay::DecodedFrame> frame = source.nextFrame()) {
    static_cast<void>(trimbay::signature(frame->picture));
    if (++frames == kMostFrames) break;
  }
  static_cast<void>(source.readFailure());
  return 0;
}
