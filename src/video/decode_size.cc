#include "video/decode_size.h"

#include <algorithm>
#include <cmath>

namespace trimbay {

namespace {

// 2 × round(half), or nothing when that is not a representable int64.
std::optional<std::int64_t> twiceRounded(double half) {
  double rounded = std::round(half);
  // 2^62 keeps the doubling inside the int64 range.
  if (!std::isfinite(rounded) || std::fabs(rounded) >= 4611686018427387904.0) return std::nullopt;
  return 2 * static_cast<std::int64_t>(rounded);
}

}  // namespace

std::optional<DecodeSize> computeDecodeSize(double naturalWidth, double naturalHeight,
                                            double decodeLimit) {
  if (!std::isfinite(naturalWidth) || !std::isfinite(naturalHeight)) return std::nullopt;
  // The order of operations matters: quotient, then product, then the half.
  double scale = std::min(decodeLimit / naturalWidth, 1.0);
  auto width = twiceRounded(naturalWidth * scale * 0.5);
  auto height = twiceRounded(scale * naturalHeight * 0.5);
  if (!width || !height) return std::nullopt;
  return DecodeSize{*width, *height};
}

}  // namespace trimbay
