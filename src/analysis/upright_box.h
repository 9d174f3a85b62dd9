// Boxes found on the upright picture of a rotated track, put back on the
// stored picture, so that every box of a report lies in the one frame that
// its `width` and `height` describe.
#pragma once

#include "analysis/vision.h"
#include "video/display_rotation.h"

namespace trimbay {

// `upright` is normalised to the upright picture (origin lower-left, y up);
// the result is the same area normalised to the stored picture, which the
// display turns by `rotation` to make it upright.
NormalizedRect storedBox(const NormalizedRect& upright, DisplayRotation rotation);

}  // namespace trimbay
