// The seam between the per-frame measurements and the engines that find faces
// and text. For each sampled frame the run makes one FrameHandler on the
// frame's picture; the face request is performed on it first and, when text is
// due, the text request after it, so both see the same picture.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "video/display_rotation.h"
#include "video/failure.h"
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

// Face detection with inner-lip landmarks. `results` is absent until the
// request has been performed, and may stay absent when performing fails.
struct FaceRequest {
  std::optional<std::vector<FaceObservation>> results;
};

enum class RecognitionLevel { accurate = 0, fast = 1 };

// Text recognition over the whole frame.
struct TextRequest {
  RecognitionLevel recognitionLevel = RecognitionLevel::accurate;
  bool usesLanguageCorrection = true;
  // Height of the smallest text to read, as a fraction of the frame height.
  float minimumTextHeight = 0;
  // Candidates wanted per line.
  int candidateCount = 1;
  std::optional<std::vector<TextObservation>> results;
};

// The per-frame handler. perform() runs synchronously and returns false when
// the request failed; the request's results are then whatever it holds.
class FrameHandler {
 public:
  virtual ~FrameHandler() = default;
  virtual bool perform(FaceRequest& request) = 0;
  virtual bool perform(TextRequest& request) = 0;
};

// Makes the handler for one frame's picture. The requests see the picture
// turned upright by `rotation`, and give their boxes on the stored picture.
class VisionServices {
 public:
  virtual ~VisionServices() = default;
  virtual std::unique_ptr<FrameHandler> makeHandler(const Picture& picture,
                                                    DisplayRotation rotation) = 0;
  // A fault of the installation found while working (a model that could not
  // be read), as opposed to a request that failed on one frame.
  virtual std::optional<Failure> fault() const { return std::nullopt; }
};

}  // namespace trimbay
