/*
 * Walks from the row of the face's centre upward, then downward, through a narrow strip of luma
 * until enough dark rows follow one another; what lies between the two runs is the band. The
 * picture overload only obtains the luma plane and hands it on. A plane that cannot be read, a
 * strip that is too narrow or edges that meet all give the default band.
 */
#include "analysis/picture_band.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace trimbay {

namespace {

constexpr double kStripHalfWidth = 0.12;
constexpr std::int64_t kNarrowestStrip = 9;
constexpr std::int64_t kColumnStep = 3;
constexpr std::int64_t kDarkMean = 36;  // a row is dark when its mean is below this

// trunc(v) as an int64, held inside [low, high] (also for values that are not
// finite or beyond the int64 range).
std::int64_t truncatedWithin(double v, std::int64_t low, std::int64_t high) {
  // The negated tests send NaN to `low`, and only values strictly inside the range reach the cast.
  if (!(v > static_cast<double>(low))) return low;
  if (!(v < static_cast<double>(high))) return high;
  return static_cast<std::int64_t>(v);
}

class DarkRows {
 public:
  DarkRows(const LumaPlane& plane, std::int64_t left, std::int64_t right)
      : plane_(plane), left_(left), right_(right) {}

  bool dark(std::int64_t row) const {
    const std::uint8_t* samples = plane_.base + row * plane_.bytesPerRow;
    std::int64_t sum = 0;
    std::int64_t count = 0;
    for (std::int64_t x = left_; x < right_; x += kColumnStep) {
      sum += samples[x];
      ++count;
    }
    // Comparing with 36 times the count avoids a division that would truncate the mean.
    return sum < kDarkMean * count;
  }

 private:
  const LumaPlane& plane_;
  std::int64_t left_;
  std::int64_t right_;
};

}  // namespace

Band pictureBand(const Picture& picture, const NormalizedRect& face) {
  std::optional<LumaPlane> plane = readLumaPlane(picture);
  if (!plane) return {};
  return pictureBand(*plane, face);
}

Band pictureBand(const LumaPlane& plane, const NormalizedRect& face) {
  const std::int64_t W = plane.width;
  const std::int64_t H = plane.height;
  if (H <= 0 || W <= 0) return {};

  const double cx = face.x + face.width / 2;
  const double cy = face.y + face.height / 2;
  const std::int64_t xL =
      std::max<std::int64_t>(0, truncatedWithin((cx - kStripHalfWidth) * W, 0, W));
  const std::int64_t xR =
      std::min<std::int64_t>(W, truncatedWithin((cx + kStripHalfWidth) * W, 0, W));
  if (xR - xL < kNarrowestStrip) return {};

  const std::int64_t yC =
      std::min(H - 1, std::max<std::int64_t>(0, truncatedWithin((1 - cy) * H, 0, H - 1)));
  const std::int64_t m = H >= 84 ? std::max<std::int64_t>(3, H / 28) : 3;
  const DarkRows rows(plane, xL, xR);

  std::int64_t top = 0;
  for (std::int64_t r = yC, run = 0; r >= 0; --r) {
    run = rows.dark(r) ? run + 1 : 0;
    if (run == m) {
      // With H = 360, m is 12: starting at row 180 with rows 0 to 44 dark, the run fills at r = 33
      // and top becomes 45, the first row below the bar.
      top = r + m;
      break;
    }
  }
  std::int64_t bottom = H;
  for (std::int64_t r = yC, run = 0; r < H; ++r) {
    run = rows.dark(r) ? run + 1 : 0;
    if (run == m) {
      bottom = r - m + 1;
      break;
    }
  }
  // A centre inside a dark area that fills both runs gives top = yC + 1 and bottom = yC.
  if (top >= bottom) return {};
  return {static_cast<double>(top) / static_cast<double>(H),
          static_cast<double>(bottom) / static_cast<double>(H)};
}

}  // namespace trimbay
