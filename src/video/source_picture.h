// A decoded picture as the file stores it, before it is scaled to the decode
// size: a reference to the decoder's own buffers, no copy. The frames whose
// text is read keep it, so that small letters can be read at the file's own
// resolution; every other frame lets it go at once.
#pragma once

#include <optional>

#include "video/av_handles.h"
#include "video/picture.h"

namespace trimbay {

class SourcePicture {
 public:
  // Takes a new reference to `decoded`'s buffers; nothing when it cannot.
  static std::optional<SourcePicture> referencing(const AVFrame& decoded);

  int width() const { return frame_->width; }
  int height() const { return frame_->height; }
  const AVFrame& frame() const { return *frame_; }
  // The size of the decoder's buffers it holds.
  std::size_t heldBytes() const;

  // Its luma plane, to be scaled to `width` × `height`; nothing when the
  // picture's layout has no plane of 8-bit luma samples (RGB, packed 4:2:2,
  // more than 8 bits).
  std::optional<UnscaledLuma> luma(std::int64_t width, std::int64_t height) const;

  // A part of the picture in its own pixels, from (left, top), `width` ×
  // `height`; the corner is taken to even pixels, as the chroma planes ask.
  struct Part {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
  };

  // `part` of the picture scaled to `width` × `height` in NV12, or nothing
  // when it cannot be converted. Safe to call from several threads at once.
  std::optional<Picture> scaled(Part part, int width, int height) const;

 private:
  explicit SourcePicture(av::FramePtr frame) : frame_(std::move(frame)) {}
  av::FramePtr frame_;
};

}  // namespace trimbay
