// What a viewer sees of a decoded picture: pictures with an alpha plane
// as over black, interlaced pictures deinterlaced,
// one picture per frame at the frame's own time (bwdif), and HDR pictures
// (PQ or HLG) tone-mapped to SDR BT.709 (zscale and tonemap; an HLG picture
// graded brighter than BT.2408 darkened first), before anything
// is measured on them. Built on libavfilter for the pictures that need it,
// and built again when they come to need other filters; progressive SDR
// pictures without alpha never go through it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavutil/frame.h>
}

#include "base/failure.h"
#include "video/av_handles.h"

namespace trimbay {

// The filters a picture needs, as a libavfilter chain; nothing when it is
// shown as it is stored. Tone mapping works at `width` × `height`, the size
// the pictures are decoded to.
std::optional<std::string> displayFilters(const AVFrame& picture, bool interlacedStream, int width,
                                          int height);

// What a picture needs to be shown: its filters, and the shape of picture a
// filter set up for it takes in. Two pictures need the same when neither
// needs a filter, or both need the same filters on pictures of one shape.
struct DisplayNeeds {
  std::optional<std::string> filters;
  int width = 0;
  int height = 0;
  int format = -1;
  AVRational pixelAspect{0, 1};

  bool operator==(const DisplayNeeds& other) const {
    if (filters != other.filters) return false;
    return !filters ||
           (width == other.width && height == other.height && format == other.format &&
            pixelAspect.num == other.pixelAspect.num && pixelAspect.den == other.pixelAspect.den);
  }
};

// What `picture` needs (see displayFilters).
DisplayNeeds displayNeeds(const AVFrame& picture, bool interlacedStream, int width, int height);

class DisplayFilter {
 public:
  // Sets up the chain for pictures like `first`, whose times count in
  // `timeBase`. Fails with libavfilter's text.
  static Expected<DisplayFilter> make(const AVFrame& first, AVRational timeBase,
                                      const std::string& filters);

  // Hands a picture over (the filter takes its own reference), or nothing at
  // the end of the pictures, so that the last one comes out.
  Expected<void> send(AVFrame* picture);
  // The next picture out, into `out`, its time in the time base the pictures
  // came in; false while none is ready.
  Expected<bool> receive(AVFrame* out);

 private:
  av::FilterGraphPtr graph_;
  AVFilterContext* source_ = nullptr;  // owned by the graph
  AVFilterContext* sink_ = nullptr;    // likewise
  AVRational timeBase_{1, 1};          // of the pictures sent
  bool adjustsExposure_ = false;       // each HLG picture's exposure is set
  std::vector<float> signal_;          // the luma looked at for it
};

}  // namespace trimbay
