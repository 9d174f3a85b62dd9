// What a sampled frame's analysis needs from the engine that finds faces and
// text, and what the engine gives back: the one seam between the rules of
// this folder and the models behind them.
//
// For each sampled frame the run asks for one FrameVision on the frame's
// picture; the face step asks it for faces and, when text is due, the text
// step asks it for lines, so both see the same picture.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/failure.h"
#include "video/display_rotation.h"
#include "video/picture.h"

namespace trimbay {

// A rectangle normalised to the frame (0 to 1 across each side), with the
// origin at the lower-left corner and y growing upward.
struct NormalizedRect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;

  double minX() const { return x; }
  double maxY() const { return y + height; }
};

// A point normalised to a face box, origin at the box's lower-left corner.
struct NormalizedPoint {
  double x = 0;
  double y = 0;
};

struct FaceLandmarks {
  // The inner-lip outline; absent when the engine found none.
  std::optional<std::vector<NormalizedPoint>> innerLips;
};

struct FaceObservation {
  NormalizedRect boundingBox;
  float confidence = 0;  // 0 to 1
  std::optional<FaceLandmarks> landmarks;
};

struct RecognizedText {
  std::string string;
  float confidence = 0;  // 0 to 1
};

struct TextObservation {
  NormalizedRect boundingBox;
  // Candidate readings of the line, best first.
  std::vector<RecognizedText> candidates;
};

// One frame's picture in the engine's hands. A failure is that frame's
// alone: the frame then counts as having nothing.
class FrameVision {
 public:
  virtual ~FrameVision() = default;
  // The faces with their inner lips, in the detector's order.
  virtual Expected<std::vector<FaceObservation>> faces() = 0;
  // The lines of text at least `minimumHeight` of the frame high. Readings
  // are asked for in the order of the video, and the engine may report a line
  // as it read it before while it stays as it was; `afresh` asks it to forget
  // the earlier readings first.
  virtual Expected<std::vector<TextObservation>> texts(float minimumHeight, bool afresh) = 0;
};

class Vision {
 public:
  virtual ~Vision() = default;
  // The engine for one frame's picture, which it sees as it is displayed:
  // its pixels `pixelAspect` times as wide as they are high, then turned
  // upright by `rotation`. Every box comes back on the stored picture. A
  // failure here is a fault of the installation (a model that cannot be
  // read), and ends the run.
  virtual Expected<std::unique_ptr<FrameVision>> frame(const Picture& picture,
                                                       DisplayRotation rotation,
                                                       double pixelAspect) = 0;
};

}  // namespace trimbay
