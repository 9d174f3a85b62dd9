/*
 * Keeps a decoded frame alive by holding a reference to its buffers, and reads pixels from it on
 * request. The held frame is not changed after construction: `luma` describes its first plane as
 * it lies, while `scaled` crops a second reference and converts that to NV12. This is what lets
 * several threads scale parts of one picture at the same time.
 */
#include "video/source_picture.h"

#include <algorithm>

extern "C" {
#include <libavutil/pixdesc.h>
}

#include "video/nv12_scaler.h"

namespace trimbay {

std::optional<SourcePicture> SourcePicture::referencing(const AVFrame& decoded) {
  av::FramePtr frame(av_frame_clone(&decoded));
  if (!frame) return std::nullopt;
  return SourcePicture(std::move(frame));
}

std::size_t SourcePicture::heldBytes() const {
  std::size_t bytes = 0;
  // Buffers count at their full allocated size, which can exceed the visible pixels; planes that
  // share a buffer share one entry.
  for (const AVBufferRef* buffer : frame_->buf) {
    if (buffer != nullptr) bytes += buffer->size;
  }
  return bytes;
}

std::optional<UnscaledLuma> SourcePicture::luma(std::int64_t width, std::int64_t height) const {
  const AVPixFmtDescriptor* layout =
      av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame_->format));
  // In these layouts the first component is a colour, a palette index, loose bits, a hardware
  // surface or a float, not a byte of luma.
  constexpr std::uint64_t kNotLuma = AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL |
                                     AV_PIX_FMT_FLAG_BITSTREAM | AV_PIX_FMT_FLAG_HWACCEL |
                                     AV_PIX_FMT_FLAG_FLOAT;
  if (layout == nullptr || (layout->flags & kNotLuma) != 0 || layout->nb_components < 1) {
    return std::nullopt;
  }
  const AVComponentDescriptor& y = layout->comp[0];
  // Demands one byte per sample, tightly packed in plane 0. NV12 and planar 4:2:0 pass; YUYV fails
  // with a step of 2, and 10-bit layouts fail on depth.
  if (y.plane != 0 || y.step != 1 || y.offset != 0 || y.shift != 0 || y.depth != 8) {
    return std::nullopt;
  }
  if (frame_->data[0] == nullptr || frame_->width <= 0 || frame_->height <= 0) return std::nullopt;
  UnscaledLuma luma;
  luma.plane = {frame_->data[0], frame_->width, frame_->height, frame_->linesize[0]};
  luma.fullRange = isFullRange(*frame_);
  luma.width = width;
  luma.height = height;
  return luma;
}

std::optional<Picture> SourcePicture::scaled(Part part, int width, int height) const {
  if (width < 2 || height < 2) return std::nullopt;
  // A corner at (101, 51) becomes (100, 50) with the size unchanged. The corner must be settled
  // before the size is clamped: in a picture 1920 wide, left 1900 and width 100 leave a width of
  // 20.
  part.left = std::clamp(part.left - part.left % 2, 0, frame_->width);
  part.top = std::clamp(part.top - part.top % 2, 0, frame_->height);
  part.width = std::clamp(part.width, 0, frame_->width - part.left);
  part.height = std::clamp(part.height, 0, frame_->height - part.top);
  if (part.width < 2 || part.height < 2) return std::nullopt;
  // The part is the frame cropped: its planes' pointers moved, no copy.
  av::FramePtr cropped(av_frame_clone(frame_.get()));
  if (!cropped) return std::nullopt;
  cropped->crop_left = static_cast<std::size_t>(part.left);
  cropped->crop_top = static_cast<std::size_t>(part.top);
  // Cropping is given as margins, not as a size: 1920 wide, left 100 and width 200 give 1620 on
  // the right.
  cropped->crop_right = static_cast<std::size_t>(frame_->width - part.left - part.width);
  cropped->crop_bottom = static_cast<std::size_t>(frame_->height - part.top - part.height);
  // Without the unaligned flag the left edge could be moved to suit pointer alignment, and the
  // part would shift.
  if (av_frame_apply_cropping(cropped.get(), AV_FRAME_CROP_UNALIGNED) < 0) return std::nullopt;
  // A scaler of its own: parts are scaled rarely, on any thread.
  Nv12Scaler scaler(width, height);
  return scaler.scale(*cropped);
}

}  // namespace trimbay
