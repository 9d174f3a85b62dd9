// What the analysis loop pulls its pictures from.
#pragma once

#include <optional>
#include <string>

#include "base/failure.h"
#include "video/display_rotation.h"
#include "video/picture.h"

namespace trimbay {

struct DecodedFrame {
  // At the decode size; or, while `unscaled` is set, only the picture as
  // decoded (`picture.source()`) until FrameSource::scale.
  Picture picture;
  // Presentation time on the file's timeline, in seconds.
  double presentationTime = 0;
  // How long the picture is shown, in seconds; 0 when the file does not say.
  double duration = 0;
  // How the stored picture is turned for display.
  DisplayRotation rotation = DisplayRotation::upright;
  // How wide one stored pixel is shown, over how high: 64/45 for a PAL DVD's
  // 16:9 picture, 4/3 for HDV, 1 for square pixels.
  double pixelAspect = 1;
  // The luma of a picture not yet scaled, alive as long as `picture`.
  std::optional<UnscaledLuma> unscaled = std::nullopt;
};

// How reading ended when it did not end well. The description is the
// decoder's or demuxer's own text, when it gave one.
struct ReadFailure {
  std::optional<std::string> description;
};

class FrameSource {
 public:
  virtual ~FrameSource() = default;
  // The next picture of the range, in presentation order, or nothing once the
  // range is exhausted or reading has failed.
  virtual std::optional<DecodedFrame> nextFrame() = 0;
  // Asked once after nextFrame() has returned nothing.
  virtual std::optional<ReadFailure> readFailure() = 0;
  // Brings a frame that came unscaled to the decode size, on the thread that
  // pulls the frames; nothing to do for one that came scaled. A failure ends
  // reading: the caller pulls no more frames, and readFailure() says why.
  virtual Expected<void> scale(DecodedFrame& frame) {
    static_cast<void>(frame);
    return {};
  }
};

}  // namespace trimbay
