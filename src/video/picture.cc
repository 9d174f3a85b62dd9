/*
 * Measures the memory a picture holds and gives guarded access to its luma plane.
 */
#include "video/picture.h"

#include "video/source_picture.h"

namespace trimbay {

namespace {

std::size_t planeBytes(const PlaneView& plane) {
  if (plane.base == nullptr || plane.height <= 0) return 0;
  // A plane stored bottom-up has a negative stride: -1984 over 1080 rows still counts as 2142720
  // bytes.
  const std::int64_t row = plane.bytesPerRow < 0 ? -plane.bytesPerRow : plane.bytesPerRow;
  return static_cast<std::size_t>(row * plane.height);
}

}  // namespace

std::size_t Picture::heldBytes() const {
  return planeBytes(luma_) + planeBytes(chroma_) + (source_ ? source_->heldBytes() : 0);
}

std::optional<LumaPlane> readLumaPlane(const Picture& picture) {
  const PlaneView& luma = picture.lumaView();
  if (luma.base == nullptr) return std::nullopt;
  return luma;
}

}  // namespace trimbay
