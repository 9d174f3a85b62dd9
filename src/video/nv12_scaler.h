// Converts decoded pictures of any layout and size to NV12 (8-bit 4:2:0,
// bi-planar, video range) at a fixed size.
#pragma once

#include <memory>
#include <optional>

#include "video/av_handles.h"
#include "video/picture.h"
#include "video/picture_pool.h"

namespace trimbay {

// Whether a picture's samples run from 0 to 255 (JPEG's range) rather than
// video range.
bool isFullRange(const AVFrame& frame);

class Nv12Scaler {
 public:
  Nv12Scaler(int width, int height) : pool_(PicturePool::make(width, height)) {}

  // The picture scaled to the target size, or nothing when it cannot be
  // converted. Output buffers come from a pool and are reused once no picture
  // holds them.
  std::optional<Picture> scale(const AVFrame& decoded);

 private:
  bool prepareScaler(const AVFrame& decoded);

  std::shared_ptr<PicturePool> pool_;
  av::ScalerPtr scaler_;
  int sourceRange_ = -1;
};

}  // namespace trimbay
