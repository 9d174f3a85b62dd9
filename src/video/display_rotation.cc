/*
 * Reduces a display matrix to clockwise quarter turns by way of its angle in degrees.
 */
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

}  // namespace trimbay
