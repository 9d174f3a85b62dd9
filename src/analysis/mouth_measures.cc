/*
 * Reduces the inner-lip points to the width and height of their bounding box, from which both
 * measures are taken. Each measure is capped, and a face without a usable outline gives 0, the
 * same value as a closed mouth.
 */
#include "analysis/mouth_measures.h"

#include <algorithm>
#include <optional>

namespace trimbay {

namespace {

constexpr std::size_t kFewestPoints = 4;
constexpr double kNarrowest = 0.0001;
constexpr double kOpennessCap = 2;
constexpr double kGapCap = 0.5;

struct Extent {
  double width;
  double height;
};

std::optional<Extent> innerLipExtent(const FaceObservation& face) {
  if (!face.landmarks || !face.landmarks->innerLips) return std::nullopt;
  const std::vector<NormalizedPoint>& points = *face.landmarks->innerLips;
  if (points.size() < kFewestPoints) return std::nullopt;
  // The extremes in x and y are sought separately and may come from different points.
  auto [minX, maxX] = std::minmax_element(points.begin(), points.end(),
                                          [](const auto& a, const auto& b) { return a.x < b.x; });
  auto [minY, maxY] = std::minmax_element(points.begin(), points.end(),
                                          [](const auto& a, const auto& b) { return a.y < b.y; });
  return Extent{maxX->x - minX->x, maxY->y - minY->y};
}

}  // namespace

double mouthOpenness(const FaceObservation& face) {
  std::optional<Extent> extent = innerLipExtent(face);
  // Keeps the division away from a zero or tiny width. Otherwise a width of 0.4 and a height of
  // 0.1 give 0.25.
  if (!extent || extent->width <= kNarrowest) return 0;
  return std::min(extent->height / extent->width, kOpennessCap);
}

double lipGap(const FaceObservation& face) {
  std::optional<Extent> extent = innerLipExtent(face);
  // Width plays no part here, so an outline too narrow for an openness can still have a gap.
  if (!extent) return 0;
  return std::min(extent->height, kGapCap);
}

}  // namespace trimbay
