// How much two boxes overlap. A box is a corner and its size along two axes;
// which corner and which way the axes point does not matter, so long as both
// boxes are given alike.
#pragma once

#include <algorithm>

namespace trimbay {

struct BoxExtent {
  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;
};

// The area both boxes cover.
inline double overlapArea(const BoxExtent& a, const BoxExtent& b) {
  const double left = std::max(a.left, b.left);
  const double top = std::max(a.top, b.top);
  const double right = std::min(a.left + a.width, b.left + b.width);
  const double bottom = std::min(a.top + a.height, b.top + b.height);
  return std::max(0.0, right - left) * std::max(0.0, bottom - top);
}

// Intersection over union; 0 when either box is empty.
inline double intersectionOverUnion(const BoxExtent& a, const BoxExtent& b) {
  if (!(a.width > 0 && a.height > 0 && b.width > 0 && b.height > 0)) return 0;
  const double overlap = overlapArea(a, b);
  const double united = a.width * a.height + b.width * b.height - overlap;
  return united > 0 ? overlap / united : 0;
}

// The part of `box` that `by` covers, 0 to 1; 0 when either is empty.
inline double partCovered(const BoxExtent& box, const BoxExtent& by) {
  if (!(box.width > 0 && box.height > 0 && by.width > 0 && by.height > 0)) return 0;
  return overlapArea(box, by) / (box.width * box.height);
}

}  // namespace trimbay
