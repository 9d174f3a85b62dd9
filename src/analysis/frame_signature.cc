#include "analysis/frame_signature.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace trimbay {

Signature signature(const Picture& picture) {
  std::optional<LumaPlane> plane = readLumaPlane(picture);
  if (!plane) return {};
  return signature(*plane);
}

Signature signature(const DecodedFrame& frame) {
  return frame.unscaled ? signature(*frame.unscaled) : signature(frame.picture);
}

Signature signature(const LumaPlane& plane) {
  const std::int64_t w = plane.width;
  const std::int64_t h = plane.height;
  Signature entries(kSignatureRows * kSignatureColumns, 0.0f);
  for (std::int64_t i = 0; i < kSignatureRows; ++i) {
    const std::int64_t y0 = i * h / kSignatureRows;
    const std::int64_t y1 = (i + 1) * h / kSignatureRows;
    for (std::int64_t j = 0; j < kSignatureColumns; ++j) {
      const std::int64_t x0 = j * w / kSignatureColumns;
      const std::int64_t x1 = (j + 1) * w / kSignatureColumns;
      std::int64_t sum = 0;
      std::int64_t count = 0;
      for (std::int64_t y = y0; y < y1; y += 4) {
        const std::uint8_t* row = plane.base + y * plane.bytesPerRow;
        for (std::int64_t x = x0; x < x1; x += 4) {
          sum += row[x];
          ++count;
        }
      }
      if (count >= 1) {
        entries[i * kSignatureColumns + j] = static_cast<float>(sum) / static_cast<float>(count);
      }
    }
  }
  return entries;
}

Signature signature(const UnscaledLuma& luma) {
  const PlaneView& plane = luma.plane;
  const std::int64_t w = luma.width;
  const std::int64_t h = luma.height;
  if (plane.base == nullptr || plane.width <= 0 || plane.height <= 0 || w <= 0 || h <= 0) {
    return {};
  }
  // The decoded pixels [first, end) that pixel i of n covers, of `size`.
  auto covered = [](std::int64_t i, std::int64_t n, std::int64_t size) {
    const std::int64_t first = std::min(i * size / n, size - 1);
    const std::int64_t end = std::max(first + 1, std::min((i + 1) * size / n, size));
    return std::pair{first, end};
  };
  Signature entries(kSignatureRows * kSignatureColumns, 0.0f);
  for (std::int64_t i = 0; i < kSignatureRows; ++i) {
    const std::int64_t y0 = i * h / kSignatureRows;
    const std::int64_t y1 = (i + 1) * h / kSignatureRows;
    for (std::int64_t j = 0; j < kSignatureColumns; ++j) {
      const std::int64_t x0 = j * w / kSignatureColumns;
      const std::int64_t x1 = (j + 1) * w / kSignatureColumns;
      double sum = 0;
      std::int64_t count = 0;
      for (std::int64_t y = y0; y < y1; y += 4) {
        const auto [top, bottom] = covered(y, h, plane.height);
        for (std::int64_t x = x0; x < x1; x += 4) {
          const auto [left, right] = covered(x, w, plane.width);
          std::int64_t area = 0;
          for (std::int64_t row = top; row < bottom; ++row) {
            const std::uint8_t* at = plane.base + row * plane.bytesPerRow;
            for (std::int64_t column = left; column < right; ++column) area += at[column];
          }
          sum += static_cast<double>(area) / static_cast<double>((bottom - top) * (right - left));
          ++count;
        }
      }
      if (count >= 1) {
        double mean = sum / static_cast<double>(count);
        if (luma.fullRange) mean = 16 + mean * 219 / 255;
        entries[i * kSignatureColumns + j] = static_cast<float>(mean);
      }
    }
  }
  return entries;
}

}  // namespace trimbay
