#include "video/display_rotation.h"

#include <cmath>

extern "C" {
#include <libavutil/display.h>
}

namespace trimbay {

DisplayRotation rotationOfMatrix(const std::int32_t matrix[9]) {
  // FFmpeg gives the counter-clockwise angle in degrees, from -180 to 180.
  const double counterClockwise = av_display_rotation_get(matrix);
  if (!std::isfinite(counterClockwise)) return DisplayRotation::upright;
  const double clockwise = std::fmod(360.0 - counterClockwise, 360.0);
  const double quarters = std::round(clockwise / 90.0);
  if (std::fabs(clockwise - quarters * 90.0) > 0.5) return DisplayRotation::upright;
  // A counter-clockwise angle of 0.3 gives 359.7 clockwise, which rounds to 4 quarters; the
  // remainder wraps that to upright.
  return static_cast<DisplayRotation>(static_cast<int>(quarters) % 4);
}

PictureBox shownBox(const PictureBox& stored, DisplayRotation rotation) {
  const PictureBox& b = stored;
  switch (rotation) {
    case DisplayRotation::upright:
      return b;
    case DisplayRotation::clockwise90:
      // The stored picture's top row is the shown picture's right column.
      return {1 - b.y - b.h, b.x, b.h, b.w};
    case DisplayRotation::halfTurn:
      return {1 - b.x - b.w, 1 - b.y - b.h, b.w, b.h};
    case DisplayRotation::clockwise270:
      // The stored picture's top row is the shown picture's left column.
      return {b.y, 1 - b.x - b.w, b.h, b.w};
  }
  return b;
}

}  // namespace trimbay
