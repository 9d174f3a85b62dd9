#include "engine/engine_frame.h"

#include "engine/pixel_boxes.h"

namespace trimbay {

const Expected<cv::Mat>& EngineFrame::rgb() {
  std::call_once(converted_,
                 [this] { rgb_.emplace(uprightRgb(picture_, rotation_, pixelAspect_)); });
  return *rgb_;
}

Expected<std::vector<FaceObservation>> EngineFrame::faces() {
  const Expected<cv::Mat>& picture = rgb();
  if (!picture) return picture.failure();
  Expected<std::vector<FaceObservation>> found = engine_.faces(*picture);
  if (found) {
    for (FaceObservation& face : *found) face.boundingBox = storedBox(face.boundingBox, rotation_);
  }
  return found;
}

Expected<std::vector<TextObservation>> EngineFrame::texts(float minimumHeight) {
  const Expected<cv::Mat>& picture = rgb();
  if (!picture) return picture.failure();
  Expected<std::vector<TextObservation>> found = engine_.texts(*picture, minimumHeight);
  if (found) {
    for (TextObservation& line : *found) line.boundingBox = storedBox(line.boundingBox, rotation_);
  }
  return found;
}

}  // namespace trimbay
