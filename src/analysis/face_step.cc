#include "analysis/face_step.h"

namespace trimbay {

FaceStepResult measureFaces(const Picture& picture, VisionServices& vision) {
  FaceStepResult result;
  result.handler = vision.makeHandler(picture);
  FaceRequest request;
  result.handler->perform(request);
  // The measures of each face (box, mouth, band, confidence) arrive with the
  // face engine; until then no engine reports a face.
  return result;
}

}  // namespace trimbay
