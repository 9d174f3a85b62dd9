/*
 * Answers questions about one frame by passing its upright RGB picture to the engine and turning
 * the boxes found back to the stored picture's orientation. Text goes through three steps, each
 * doing the one before if it has not been done: finding the lines, locating them with the stream,
 * then reading them. The picture and the lines are each computed under a once_flag, so threads
 * that ask together share one result. The located lines have no such guard, so locateTexts and
 * texts belong to one thread at a time.
 */
#include "engine/engine_frame.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/pixel_boxes.h"
#include "video/source_picture.h"

namespace trimbay {

namespace {

// The even number of pixels nearest `size`, at least 2.
int evenPixels(double size) { return std::max(2, 2 * static_cast<int>(std::lround(size / 2))); }

}  // namespace

const Expected<cv::Mat>& EngineFrame::rgb() {
  // A failed conversion is kept like a good one, so later callers get the same failure without
  // another try.
  std::call_once(converted_,
                 [this] { rgb_.emplace(uprightRgb(picture_, rotation_, pixelAspect_)); });
  return *rgb_;
}

FinerPicture EngineFrame::finer(const cv::Size& upright) {
  const std::shared_ptr<const SourcePicture>& source = picture_.source();
  const PlaneView& luma = picture_.lumaView();
  // Without a source or a usable luma size there is no finer picture to offer, and the empty value
  // says so. The check also keeps the divisions below from dividing by zero.
  if (!source || luma.width <= 0 || luma.height <= 0) return {};
  FinerPicture finer;
  const double scaleX = static_cast<double>(source->width()) / static_cast<double>(luma.width);
  const double scaleY = static_cast<double>(source->height()) / static_cast<double>(luma.height);
  // The smaller ratio is the limit, so that neither side is enlarged: a 3840 x 2160 source decoded
  // at 1920 x 1080 gives 2.
  finer.largest = std::min(scaleX, scaleY);
  // The function holds its own share of the source but only a pointer to this frame, for the
  // rotation and pixel aspect, so it must not be called once the frame is gone.
  finer.at = [this, source, upright, scaleX, scaleY](double scale,
                                                     const cv::Rect& region) -> Expected<cv::Mat> {
    // The region on the stored picture, in its own pixels.
    const NormalizedRect stored = storedBox(normalizedBox(cv::Rect2d(region), upright), rotation_);
    const double width = source->width(), height = source->height();
    SourcePicture::Part part;
    part.left = static_cast<int>(std::floor(stored.x * width));
    // Normalised boxes measure y upward from the bottom, pixel rows downward from the top: a box
    // whose top edge is at 0.75 starts a quarter of the way down, at row 540 of 2160.
    part.top = static_cast<int>(std::floor((1 - stored.maxY()) * height));
    // Rounding the start down can leave the far edge short: from 10.9, a width of 5.0 ends at
    // 15.9, but 10 + 5 is 15. The 2 extra pixels cover that.
    part.width = static_cast<int>(std::ceil(stored.width * width)) + 2;
    part.height = static_cast<int>(std::ceil(stored.height * height)) + 2;
    // At `scale` times the decoded picture's pixels.
    const double shrink = scale / std::min(scaleX, scaleY);
    std::optional<Picture> scaled =
        source->scaled(part, evenPixels(part.width * shrink), evenPixels(part.height * shrink));
    if (!scaled) return Failure{"cannot convert picture"};
    return uprightRgb(*scaled, rotation_, pixelAspect_);
  };
  return finer;
}

Expected<std::vector<FaceObservation>> EngineFrame::faces(FaceTracks& tracks) {
  const Expected<cv::Mat>& picture = rgb();
  if (!picture) {
    // The tracks are emptied, so that the next frame does not follow faces from before the gap.
    tracks = {};
    return picture.failure();
  }
  Expected<std::vector<FaceObservation>> found = engine_.faces(*picture, tracks);
  if (found) {
    for (FaceObservation& face : *found) face.boundingBox = storedBox(face.boundingBox, rotation_);
  }
  return found;
}

const Expected<std::vector<DetectedLine>>& EngineFrame::lines(float minimumHeight) {
  // The first caller's minimumHeight decides; a later call with another height gets the same
  // lines. Their boxes stay upright, as the stream's locate works on the upright picture.
  std::call_once(found_, [this, minimumHeight] {
    const Expected<cv::Mat>& picture = rgb();
    lines_.emplace(picture ? engine_.findLines(*picture, minimumHeight)
                           : Expected<std::vector<DetectedLine>>(picture.failure()));
  });
  return *lines_;
}

void EngineFrame::findTexts(float minimumHeight) { static_cast<void>(lines(minimumHeight)); }

void EngineFrame::locateTexts(float minimumHeight, TextStream& stream) {
  auto* own = dynamic_cast<EngineTextStream*>(&stream);
  const Expected<cv::Mat>& picture = rgb();
  // texts() says why it cannot read, leaving the stream as it was.
  if (own == nullptr || !picture || located_) return;
  located_.emplace(own->reader().locate(*picture, minimumHeight, finer(picture->size()),
                                        [this, minimumHeight] { return lines(minimumHeight); }));
}

Expected<std::vector<TextObservation>> EngineFrame::texts(float minimumHeight, TextStream& stream) {
  auto* own = dynamic_cast<EngineTextStream*>(&stream);
  if (own == nullptr) return Failure{"a text stream of another engine"};
  const Expected<cv::Mat>& picture = rgb();
  if (!picture) return picture.failure();
  // Does nothing if the lines are already located. The two checks above are the ones locateTexts
  // makes, so located_ is filled by the time it is read below.
  locateTexts(minimumHeight, stream);
  Expected<std::vector<TextObservation>> found =
      own->reader().readLocated(*picture, finer(picture->size()), *located_);
  if (found) {
    for (TextObservation& line : *found) line.boundingBox = storedBox(line.boundingBox, rotation_);
  }
  return found;
}

}  // namespace trimbay
