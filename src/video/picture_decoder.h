// The track's decoder and its pictures: reads the track's packets, decodes
// them, and gives each picture with its time, noticing a file cut off before
// the range ends.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/failure.h"
#include "video/av_handles.h"
#include "video/cut_short_check.h"
#include "video/track_timeline.h"

namespace trimbay {

// The largest picture decoded (8192 × 8192): a header claiming more is not
// believed, and the decoder refuses to allocate for it.
#ifdef TRIMBAY_FUZZING
// Fuzzing explores inputs, not memory: small pictures only.
inline constexpr std::int64_t kMostPixels = std::int64_t{1024} * 1024;
#else
inline constexpr std::int64_t kMostPixels = std::int64_t{8192} * 8192;
#endif

class PictureDecoder {
 public:
  // Opens the decoder of `input`'s track `streamIndex`, whose pictures lie on
  // `timeline`; both must outlive it. Fails with "cannot read <path>" or
  // "cannot decode <path>: <description>".
  static Expected<PictureDecoder> open(AVFormatContext& input, int streamIndex,
                                       const TrackTimeline& timeline, const std::string& path);

  // Decodes the next picture into picture() and gives its time in the
  // track's time base; nothing once the pictures have ended. Fails with the
  // demuxer's or decoder's text when reading stops early. Damaged data in one
  // packet is concealed by the decoder and is no failure.
  Expected<std::optional<std::int64_t>> next();
  // The picture decoded last; the caller may take its reference.
  AVFrame& picture() { return *decoded_; }

  // Forgets pictures and packets, for reading from another place.
  void restart();

 private:
  PictureDecoder(AVFormatContext& input, int streamIndex, const TrackTimeline& timeline);
  AVStream& stream() const { return *input_->streams[streamIndex_]; }
  // Feeds the decoder one packet of the track, or tells it that input ended.
  Expected<void> feed();
  // The time of a picture that carries none (raw H.264 and HEVC streams from
  // cameras carry no timestamps): one frame after the last picture at the
  // track's nominal rate, or the track's start for the first. Nothing when
  // the track states no rate either.
  std::optional<std::int64_t> countedTime() const;

  AVFormatContext* input_;
  int streamIndex_;
  const TrackTimeline* timeline_;
  av::CodecContextPtr decoder_;
  av::PacketPtr packet_;
  av::FramePtr decoded_;
  bool flushed_ = false;  // the decoder has been told that input ended
  CutShortCheck cutShort_;
  // The time of the last picture decoded, given or counted on.
  std::int64_t lastPictureTime_ = AV_NOPTS_VALUE;
};

}  // namespace trimbay
