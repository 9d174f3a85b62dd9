// Delivering frames: a shown picture becomes the run's frame, scaled to the
// decode size now, or later on request.
#pragma once

#include <atomic>
#include <optional>

#include "base/failure.h"
#include "video/frame_source.h"
#include "video/nv12_scaler.h"

namespace trimbay {

// Whether every picture comes at the decode size, or only those scale() is
// asked for: a caller that looks at most pictures only for the cut rule saves
// scaling them. Pictures through the display filter, and those with no plane
// of 8-bit luma, come scaled either way.
enum class Scaling { every, onRequest };

// What a frame is told besides its picture.
struct FrameTiming {
  double presentationTime = 0;
  double duration = 0;
  DisplayRotation rotation = DisplayRotation::upright;
  double pixelAspect = 1;
};

class FrameDelivery {
 public:
  FrameDelivery(int width, int height, Scaling scaling);

  // `picture` as the run's frame; nothing when it cannot be converted. Lets
  // go of the picture. `filtered`: it came through the display filter, at
  // the decode size already.
  std::optional<DecodedFrame> frame(AVFrame& picture, bool filtered, const FrameTiming& timing);

  // Brings a frame that came unscaled to the decode size (on the thread that
  // pulls the frames). Fails with "cannot convert picture".
  Expected<void> scale(DecodedFrame& frame);
  // Whether a scale() failed.
  bool scalingFailed() const { return scalingFailed_; }

 private:
  int width_;
  int height_;
  Scaling scaling_;
  Nv12Scaler scaler_;  // on the decoding thread
  // Scales the pictures that come unscaled, on the thread that pulls them.
  std::optional<Nv12Scaler> requestScaler_;
  std::atomic<bool> scalingFailed_{false};
};

}  // namespace trimbay
