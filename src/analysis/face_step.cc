#include "analysis/face_step.h"

#include "analysis/mouth_measures.h"
#include "analysis/picture_band.h"
#include "report/round_thousandths.h"

namespace trimbay {

Face faceRecord(const Picture& picture, const FaceObservation& observation) {
  const NormalizedRect& box = observation.boundingBox;
  Band band = pictureBand(picture, box);
  Face face;
  face.x = box.minX();
  face.y = 1 - box.maxY();
  face.w = box.width;
  face.h = box.height;
  face.mouth = mouthOpenness(observation);
  face.lip = lipGap(observation);
  face.top = roundThousandths(band.top);
  face.bottom = roundThousandths(band.bottom);
  face.conf = static_cast<double>(observation.confidence);
  return face;
}

FaceStepResult measureFaces(const Picture& picture, DisplayRotation rotation,
                            VisionServices& vision) {
  FaceStepResult result;
  result.handler = vision.makeHandler(picture, rotation);
  FaceRequest request;
  // A failed detection is dropped: the frame lists whatever the request holds.
  result.handler->perform(request);
  if (request.results) {
    result.faces.reserve(request.results->size());
    for (const FaceObservation& observation : *request.results) {
      result.faces.push_back(faceRecord(picture, observation));
    }
  }
  return result;
}

}  // namespace trimbay
