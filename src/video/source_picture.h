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
