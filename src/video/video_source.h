// The video source: opens a file, loads its video track's properties on a
// background task, and decodes one time range of it into NV12 pictures at a
// reduced size, one picture at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "base/failure.h"
#include "video/decode_size.h"
#include "video/display_rotation.h"
#include "video/frame_delivery.h"
#include "video/frame_source.h"
#include "video/input_io.h"

namespace trimbay {

struct NaturalSize {
  double width = 0;
  double height = 0;
};

class VideoSource final : public FrameSource {
 public:
  VideoSource();
  ~VideoSource() override;
  VideoSource(const VideoSource&) = delete;
  VideoSource& operator=(const VideoSource&) = delete;

  // Opens `path` (an absolute file path) and loads the video track (cover art
  // and one-picture posters are passed over, a track marked default is
  // preferred, else the first), its
  // natural size, its nominal frame rate and the file's duration. A property
  // that cannot be loaded stays 0. Fails with "no video track in <path>" when
  // there is no video track or its width is not above 0.
  Expected<void> open(const std::string& path);
  // The same on bytes in memory, which must outlive the source; `name` stands
  // for the path in messages.
  Expected<void> openBytes(std::span<const std::uint8_t> bytes, const std::string& name);

  using Scaling = trimbay::Scaling;

  // Sets up decoding of [start, end) at the decode size for `decodeLimit`.
  // Fails with "cannot read <path>" or "cannot decode <path>: <description>".
  Expected<void> beginDecoding(double start, double end, double decodeLimit,
                               Scaling scaling = Scaling::every);

  std::optional<DecodedFrame> nextFrame() override;
  std::optional<ReadFailure> readFailure() override;
  Expected<void> scale(DecodedFrame& frame) override;

  NaturalSize naturalSize() const;
  float frameRate() const;
  // Not a number when the file states no duration.
  double assetDuration() const;
  DisplayRotation rotation() const;
  // How wide a stored pixel is shown over how high (1 for square pixels).
  double pixelAspect() const;
  // Pictures decoded so far, those passed over before the range included.
  std::int64_t picturesDecoded() const;

 private:
  Expected<void> openWith(const std::function<IoPtr()>& openIo, const std::string& path);

  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace trimbay
