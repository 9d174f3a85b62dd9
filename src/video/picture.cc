#include "video/picture.h"

namespace trimbay {

std::optional<LumaPlane> readLumaPlane(const Picture& picture) {
  const PlaneView& luma = picture.lumaView();
  if (luma.base == nullptr) return std::nullopt;
  return luma;
}

}  // namespace trimbay
