// Two measures of the mouth, from the inner-lip outline in coordinates
// normalised to the face box.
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
