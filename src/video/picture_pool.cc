/*
 * Lends out NV12 frames of one size and takes them back when their last holder lets go. The lock
 * covers only the free list, so frames can come back from another thread.
 */
#include "video/picture_pool.h"

namespace trimbay {

std::shared_ptr<PicturePool> PicturePool::make(int width, int height) {
  // The pool has to live in a shared_ptr because acquire() calls shared_from_this().
  return std::shared_ptr<PicturePool>(new PicturePool(width, height));
}

std::shared_ptr<AVFrame> PicturePool::acquire() {
  av::FramePtr frame;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!free_.empty()) {
      // A reused frame still holds its old samples, so the borrower has to overwrite them.
      frame = std::move(free_.back());
      free_.pop_back();
    }
  }
  if (!frame) {
    frame.reset(av_frame_alloc());
    if (!frame) return nullptr;
    frame->format = AV_PIX_FMT_NV12;
    frame->width = width_;
    frame->height = height_;
    if (av_frame_get_buffer(frame.get(), 0) < 0) return nullptr;
  }
  // The deleter keeps the pool alive for as long as the buffer is out.
  return std::shared_ptr<AVFrame>(frame.release(),
                                  [pool = shared_from_this()](AVFrame* f) { pool->release(f); });
}

void PicturePool::release(AVFrame* frame) {
  av::FramePtr owned(frame);
  std::lock_guard<std::mutex> lock(mutex_);
  free_.push_back(std::move(owned));
}

}  // namespace trimbay
