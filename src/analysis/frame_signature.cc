/*
 * Reduces a picture to one mean luma per grid cell, sampling every fourth pixel in both
 * directions. A frame that carries unscaled luma is measured straight from it, and other frames
 * from their scaled picture. Both ways share one grid walk over the scaled size, so their entries
 * describe the same cells and can be compared.
 */
#include "analysis/frame_signature.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace trimbay {

namespace {

// The pixels of one cell of the grid, at the decode size: rows [y0, y1),
// columns [x0, x1).
struct CellBounds {
  std::int64_t y0, y1, x0, x1;
};

// Calls `read(cell, bounds)` for each cell of the grid over a picture of
// `width` × `height`, row by row.
template <typename Read>
void forEachCell(std::int64_t width, std::int64_t height, Read read) {
  for (std::int64_t i = 0; i < kSignatureRows; ++i) {
    for (std::int64_t j = 0; j < kSignatureColumns; ++j) {
      // Each cell ends where the next begins, so integer division leaves no gap or overlap: at
      // height 100 the rows split into [0, 11), [11, 22) and so on to [88, 100). A picture with
      // fewer rows than the grid gives some empty cells.
      read(static_cast<std::size_t>(i * kSignatureColumns + j),
           CellBounds{i * height / kSignatureRows, (i + 1) * height / kSignatureRows,
                      j * width / kSignatureColumns, (j + 1) * width / kSignatureColumns});
    }
  }
}

}  // namespace

Signature signature(const Picture& picture) {
  std::optional<LumaPlane> plane = readLumaPlane(picture);
  if (!plane) return {};
  return signature(*plane);
}

Signature signature(const DecodedFrame& frame) {
  return frame.unscaled ? signature(*frame.unscaled) : signature(frame.picture);
}

Signature signature(const LumaPlane& plane) {
  Signature entries(kSignatureRows * kSignatureColumns, 0.0f);
  forEachCell(plane.width, plane.height, [&](std::size_t cell, const CellBounds& b) {
    std::int64_t sum = 0;
    std::int64_t count = 0;
    // Sampling starts at the cell's own corner, not at a multiple of four: rows [11, 22) are read
    // at 11, 15 and 19.
    for (std::int64_t y = b.y0; y < b.y1; y += 4) {
      const std::uint8_t* row = plane.base + y * plane.bytesPerRow;
      for (std::int64_t x = b.x0; x < b.x1; x += 4) {
        sum += row[x];
        ++count;
      }
    }
    // An empty cell has no samples and keeps its 0, which also avoids dividing by zero.
    if (count >= 1) entries[cell] = static_cast<float>(sum) / static_cast<float>(count);
  });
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
    // Scaling 1920 columns to 640, pixel 1 covers [3, 6). When the decoded plane is the smaller
    // one the range could be empty, so it is held inside the plane and at least one pixel long;
    // the area divided by below is therefore never 0.
    const std::int64_t first = std::min(i * size / n, size - 1);
    const std::int64_t end = std::max(first + 1, std::min((i + 1) * size / n, size));
    return std::pair{first, end};
  };
  Signature entries(kSignatureRows * kSignatureColumns, 0.0f);
  // The grid is laid over the scaled size, not the plane's, so the same sample positions are used
  // as for the scaled picture.
  forEachCell(w, h, [&](std::size_t cell, const CellBounds& b) {
    double sum = 0;
    std::int64_t count = 0;
    for (std::int64_t y = b.y0; y < b.y1; y += 4) {
      const auto [top, bottom] = covered(y, h, plane.height);
      for (std::int64_t x = b.x0; x < b.x1; x += 4) {
        const auto [left, right] = covered(x, w, plane.width);
        std::int64_t area = 0;
        for (std::int64_t row = top; row < bottom; ++row) {
          const std::uint8_t* at = plane.base + row * plane.bytesPerRow;
          for (std::int64_t column = left; column < right; ++column) area += at[column];
        }
        // Averaged per sample first, so each sample weighs the same even where rounding makes its
        // block a pixel larger.
        sum += static_cast<double>(area) / static_cast<double>((bottom - top) * (right - left));
        ++count;
      }
    }
    if (count >= 1) {
      double mean = sum / static_cast<double>(count);
      // Full-range luma is moved to video range, 0 to 16 and 255 to 235, to match the scaled
      // pictures.
      if (luma.fullRange) mean = 16 + mean * 219 / 255;
      entries[cell] = static_cast<float>(mean);
    }
  });
  return entries;
}

}  // namespace trimbay
