// Converts decoded pictures of any layout and size to NV12 (8-bit 4:2:0,
// bi-planar, video range) at a fixed size.
#pragma once

#include <memory>
#include <optional>

#include "video/av_handles.h"
#include "video/picture.h"

namespace trimbay {

class Nv12Scaler {
 public:
  Nv12Scaler(int width, int height) : width_(width), height_(height) {}

  // The picture scaled to the target size, or nothing when it cannot be
  // converted. The output memory is reused once no earlier picture holds it.
  std::optional<Picture> scale(const AVFrame& decoded);

 private:
  bool prepareScaler(const AVFrame& decoded);
  bool prepareOutput();

  int width_;
  int height_;
  av::ScalerPtr scaler_;
  int sourceRange_ = -1;
  std::shared_ptr<AVFrame> output_;
};

}  // namespace trimbay
