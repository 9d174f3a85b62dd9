// Faces for the tests of who speaks: a face box at `x` whose mouth opens to
// `mouth`, and the opening of a face that talks (open and shut at each sample).
#pragma once

#include "report/records.h"

namespace trimbay::test {

inline Face faceWithMouth(double x, double mouth) {
  Face face;
  face.x = x, face.y = 0.3, face.w = 0.2, face.h = 0.3, face.mouth = mouth;
  return face;
}

inline double talkingMouth(int sample) { return sample % 2 ? 0.05 : 0.35; }

}  // namespace trimbay::test
