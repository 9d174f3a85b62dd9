// Turning the raw outputs of UltraFace (RFB-320, trained on faces in every
// pose) into face boxes, for an input of any size: its box priors, which its
// own graph fixes for 320 × 240, are laid out here for the size it runs at.
#pragma once

#include <span>
#include <vector>

#include "engine/faces/blazeface_decoding.h"

namespace trimbay {

struct UltraFacePrior {
  double centreX, centreY, width, height;  // fractions of the input
};

// The priors of a `width` × `height` input, in the order of the model's
// outputs: for each stride (8, 16, 32, 64), each cell of its map (rows, then
// columns; the map is the input divided by the stride, rounded up), each of
// the stride's box sizes.
std::vector<UltraFacePrior> ultraFacePriors(int width, int height);

// Every prior whose face probability (the softmax of its two raw scores) is
// at least `minScore`, as a box in pixels of the input scaled by `scale`
// (picture pixels per input pixel), without eyes.
std::vector<ScoredBox> decodeUltraFace(std::span<const UltraFacePrior> priors,
                                       std::span<const float> scores,
                                       std::span<const float> offsets, int width, int height,
                                       double scale, float minScore);

}  // namespace trimbay
