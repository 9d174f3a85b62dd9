// The picture band a face sits in: between the nearest runs of near-black rows
// above and below the face's centre, found in a strip of the luma plane 0.24 of
// the frame wide centred on the face. Letterbox and pillarbox bars, split
// screens and picture-in-picture borders all show up as such runs.
#pragma once

#include "analysis/vision.h"
#include "video/picture.h"

namespace trimbay {

struct Band {
  // Fractions of the frame height from the top row: either top < bottom, or
  // exactly (0, 1) when no band can be told.
  double top = 0;
  double bottom = 1;
};

// `face` is normalised to the frame, origin at the lower left.
Band pictureBand(const Picture& picture, const NormalizedRect& face);
Band pictureBand(const LumaPlane& plane, const NormalizedRect& face);

}  // namespace trimbay
