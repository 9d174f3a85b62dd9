/*
 * Lays out box priors over four grids and turns the model's raw scores and offsets into scored
 * boxes around them. Scores and offsets are matched to priors by index alone, so the loop order of
 * stride, row, column and size must stay as it is. Both functions need the same width and height,
 * because the priors are fractions of the input and decoding multiplies them back into pixels.
 */
#include "engine/faces/ultraface_decoding.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace trimbay {

namespace {

// The model's box sizes, in input pixels, by stride.
struct Level {
  int stride;
  std::vector<double> sizes;
};
const std::array<Level, 4> kLevels{
    {{8, {10, 16, 24}}, {16, {32, 48}}, {32, {64, 96}}, {64, {128, 192, 256}}}};
// How the offsets scale: the centres by a tenth of the prior's size, the
// sizes' logarithms by a fifth.
constexpr double kCentreVariance = 0.1;
constexpr double kSizeVariance = 0.2;

}  // namespace

std::vector<UltraFacePrior> ultraFacePriors(int width, int height) {
  std::vector<UltraFacePrior> priors;
  for (const Level& level : kLevels) {
    // Rounding up keeps a partly covered cell: a width of 330 at stride 8 gives 42 columns, the
    // first centred at 0.5 / 42.
    const int columns = (width + level.stride - 1) / level.stride;
    const int rows = (height + level.stride - 1) / level.stride;
    for (int y = 0; y < rows; ++y) {
      for (int x = 0; x < columns; ++x) {
        for (const double size : level.sizes) {
          priors.push_back({(x + 0.5) / columns, (y + 0.5) / rows, size / width, size / height});
        }
      }
    }
  }
  return priors;
}

std::vector<ScoredBox> decodeUltraFace(std::span<const UltraFacePrior> priors,
                                       std::span<const float> scores,
                                       std::span<const float> offsets, int width, int height,
                                       double scale, float minScore) {
  std::vector<ScoredBox> boxes;
  // Arrays too short for the priors give no boxes, which keeps the indexing below in bounds.
  if (scores.size() < 2 * priors.size() || offsets.size() < 4 * priors.size()) return boxes;
  for (std::size_t k = 0; k < priors.size(); ++k) {
    // The softmax of two: the face's share.
    const double face = 1 / (1 + std::exp(static_cast<double>(scores[2 * k]) - scores[2 * k + 1]));
    // The negated test also drops a NaN score.
    if (!(face >= minScore)) continue;
    const UltraFacePrior& p = priors[k];
    const float* o = &offsets[4 * k];
    const double cx = p.centreX + o[0] * kCentreVariance * p.width;
    const double cy = p.centreY + o[1] * kCentreVariance * p.height;
    // Capping the exponent at 10 keeps a huge offset from overflowing the size to infinity.
    const double w = p.width * std::exp(std::min(o[2] * kSizeVariance, 10.0));
    const double h = p.height * std::exp(std::min(o[3] * kSizeVariance, 10.0));
    ScoredBox box;
    box.left = (cx - w / 2) * width * scale;
    box.top = (cy - h / 2) * height * scale;
    box.width = w * width * scale;
    box.height = h * height * scale;
    box.score = static_cast<float>(face);
    boxes.push_back(box);
  }
  return boxes;
}

}  // namespace trimbay
