/*
 * Lays each lower point and the upper point one index further on, as only the upper line includes
 * the corners, evenly about the corners' mean height.
 */
#include "engine/faces/lip_opening.h"

#include <algorithm>

namespace trimbay {

std::vector<PixelPoint> lipOpening(std::span<const PixelPoint> upper,
                                   std::span<const PixelPoint> lower) {
  std::vector<PixelPoint> opening(upper.begin(), upper.end());
  if (upper.size() < 2 || lower.size() + 2 != upper.size()) {
    opening.insert(opening.end(), lower.begin(), lower.end());
    return opening;
  }
  const double level = (upper.front().y + upper.back().y) / 2;
  opening.front().y = level;
  opening.back().y = level;
  for (std::size_t i = 0; i < lower.size(); ++i) {
    // With the level at 50, an upper y of 48 and a lower y of 54 leave a gap of 6, laid out at 47
    // and 53.
    const double gap = std::max(0.0, lower[i].y - upper[i + 1].y);
    opening[i + 1].y = level - gap / 2;
    opening.push_back({lower[i].x, level + gap / 2});
  }
  return opening;
}

}  // namespace trimbay
