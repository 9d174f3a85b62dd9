/*
 * Asks the frame's vision for faces and turns each observation into a report record, combining its
 * box and mouth measures with a brightness band read from the picture itself. The tracks go
 * through to the vision call, which is the only place here that uses them.
 */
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
  // The observation measures y from the bottom and the record from the top, so the box's upper
  // edge at 0.75 becomes 0.25.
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

std::vector<Face> measureFaces(const Picture& picture, FrameVision& vision) {
  // Starts with no earlier faces to follow, and is discarded after the call.
  FaceTracks fresh;
  return measureFaces(picture, vision, fresh);
}

std::vector<Face> measureFaces(const Picture& picture, FrameVision& vision, FaceTracks& tracks) {
  std::vector<Face> faces;
  // A failed detection is dropped: the frame lists no faces.
  Expected<std::vector<FaceObservation>> found = vision.faces(tracks);
  if (!found) return faces;
  faces.reserve(found->size());
  for (const FaceObservation& observation : *found) {
    faces.push_back(faceRecord(picture, observation));
  }
  return faces;
}

}  // namespace trimbay
