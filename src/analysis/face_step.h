// The face step of a sampled frame.
#pragma once

#include <vector>

#include "analysis/vision.h"
#include "report/records.h"

namespace trimbay {

// One Face per face the engine finds on the frame, in the detector's order,
// following the faces of `tracks` (see FrameVision::faces). A detection that
// fails on this frame is not an error: the frame then has no faces.
std::vector<Face> measureFaces(const Picture& picture, FrameVision& vision, FaceTracks& tracks);
// The same on a frame of its own, whose faces the detector finds.
std::vector<Face> measureFaces(const Picture& picture, FrameVision& vision);

// The record of one detected face: its box turned to a top-left origin, the
// mouth measures, the picture band (rounded to thousandths) and the confidence.
Face faceRecord(const Picture& picture, const FaceObservation& observation);

}  // namespace trimbay
