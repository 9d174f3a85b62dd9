// The face step of a sampled frame.
#pragma once

#include <memory>
#include <vector>

#include "analysis/vision.h"
#include "report/records.h"

namespace trimbay {

struct FaceStepResult {
  std::vector<Face> faces;
  // The frame's handler, kept for the text step of the same frame.
  std::unique_ptr<FrameHandler> handler;
};

// Makes the frame's handler, performs face detection on it and returns one Face
// per detected face, in the detector's order. A failed detection is not an
// error: the frame then lists the faces the request holds, none meaning none.
// On a rotated track the faces are found on the upright picture; their boxes
// come back on the stored one.
FaceStepResult measureFaces(const Picture& picture, DisplayRotation rotation,
                            VisionServices& vision);

// The record of one detected face: its box turned to a top-left origin, the
// mouth measures, the picture band (rounded to thousandths) and the confidence.
Face faceRecord(const Picture& picture, const FaceObservation& observation);

}  // namespace trimbay
