// NV12 picture buffers of one size, reused: a picture handed out returns its
// buffer to the pool when its last copy is gone, on whatever thread that is.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "video/av_handles.h"
#include "video/picture.h"

namespace trimbay {

class PicturePool : public std::enable_shared_from_this<PicturePool> {
 public:
  static std::shared_ptr<PicturePool> make(int width, int height);

  // A buffer no picture uses, or nullptr when none can be allocated. It goes
  // back to the pool when the returned pointer's last copy is released.
  std::shared_ptr<AVFrame> acquire();

  int width() const { return width_; }
  int height() const { return height_; }

 private:
  PicturePool(int width, int height) : width_(width), height_(height) {}
  void release(AVFrame* frame);

  int width_;
  int height_;
  std::mutex mutex_;
  std::vector<av::FramePtr> free_;
};

}  // namespace trimbay
