// Two measures of the mouth, from the inner-lip outline in coordinates
// normalised to the face box.
//
// The outline is not the lips as drawn: the seam hands over the opening
// between them (see FaceLandmarks::innerLips), each pair of points keeping
// its gap around one level line through the corners. So the "height" both
// measures read is the widest gap between the lips, and a closed mouth that
// smiles or pouts reads as closed; on the lips as drawn these would be the
// plain ratio of the outline's extent, which reads that curve as an opening.
#pragma once

#include "analysis/vision.h"

namespace trimbay {

// Height over width of the inner-lip outline, capped at 2; 0 when the outline
// is missing, has fewer than 4 points, or is no wider than 0.0001.
double mouthOpenness(const FaceObservation& face);

// Height of the inner-lip outline as a fraction of the face box height, capped
// at 0.5; 0 when the outline is missing or has fewer than 4 points.
double lipGap(const FaceObservation& face);

}  // namespace trimbay
