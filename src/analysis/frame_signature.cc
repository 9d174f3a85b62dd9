#include "analysis/frame_signature.h"

#include <cstdint>

namespace trimbay {

Signature signature(const Picture& picture) {
  std::optional<LumaPlane> plane = readLumaPlane(picture);
  if (!plane) return {};
  return signature(*plane);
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

}  // namespace trimbay
