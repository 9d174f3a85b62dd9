// The display filter, following the pictures. Each decoded picture goes
// through the filter it needs (deinterlacing, tone mapping), or none. A
// picture that needs other filters than the one before (a broadcast whose
// programme turns interlaced or HDR after an advertisement), or that changes
// size or format under a filter, waits while the pictures in the filter come
// out, and then goes through the filter it needs, or none.
#pragma once

#include <optional>

#include "base/failure.h"
#include "video/av_handles.h"
#include "video/display_filter.h"

namespace trimbay {

class DisplayStage {
 public:
  // For pictures whose times count in `timeBase`, of a stream whose
  // parameters state `fieldOrder`, shown at `width` × `height`.
  DisplayStage(AVRational timeBase, AVFieldOrder fieldOrder, int width, int height);

  // Hands a decoded picture over, its time in `pts`; takes its reference.
  Expected<void> put(AVFrame& picture);
  // No more pictures come: the last ones come out of the filter.
  Expected<void> end();
  // The next picture to show, or nothing while the stage waits for more
  // pictures or has given all. The caller takes its reference.
  Expected<AVFrame*> take();
  // Whether the picture take() gave last came through a filter (it is then at
  // the size it is shown at already).
  bool filtered() const { return lastFiltered_; }
  // Whether end() was called and every picture has come out.
  bool done() const { return ended_ && !filter_ && !havePassing_ && !waiting_; }

  // Forgets the pictures in the stage, for reading from another place.
  void restart();

 private:
  // Sets up what `picture` needs.
  Expected<void> startFor(const AVFrame& picture, const DisplayNeeds& wanted);
  // Sends `picture` on through the filter, or holds it to be taken as it is.
  Expected<void> pass(AVFrame& picture);

  AVRational timeBase_;
  bool interlacedStream_;  // as the stream's parameters state it
  int width_;
  int height_;

  std::optional<DisplayFilter> filter_;
  av::FramePtr filtered_;  // the last picture out of the filter
  av::FramePtr passing_;   // a picture that needs no filter, to be taken
  bool havePassing_ = false;
  av::FramePtr waiting_;   // a picture waiting for the filter to empty
  bool checked_ = false;   // a picture has been looked at
  bool flushing_ = false;  // the filter has been told that pictures ended
  bool ended_ = false;     // end() was called
  bool lastFiltered_ = false;
  DisplayNeeds needs_;  // what the pictures going through need
  // Whether any picture was interlaced: from then on every picture goes
  // through the deinterlacer, which passes progressive ones untouched, so a
  // stream that mixes the two is not set up afresh at each change.
  bool seenInterlaced_ = false;
};

}  // namespace trimbay
