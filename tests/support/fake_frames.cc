/*
 * Builds pictures in memory and plays them back as decoded frames. flatFrames makes its pictures
 * through flatPicture and makePicture and gives them evenly spaced times; FakeFrameSource then
 * hands frames out in order.
 */
#include "support/fake_frames.h"

#include <memory>

namespace trimbay::test {

Picture makePicture(std::int64_t width, std::int64_t height,
                    const std::function<std::uint8_t(std::int64_t, std::int64_t)>& luma,
                    std::int64_t bytesPerRow) {
  if (bytesPerRow < width) bytesPerRow = width;
  // At least one byte, so that even an empty plane has memory behind it.
  auto bytes = std::make_shared<std::vector<std::uint8_t>>(
      static_cast<std::size_t>(bytesPerRow * height + bytesPerRow * ((height + 1) / 2) + 1), 255);
  for (std::int64_t y = 0; y < height; ++y) {
    for (std::int64_t x = 0; x < width; ++x) (*bytes)[y * bytesPerRow + x] = luma(x, y);
  }
  const std::uint8_t* base = bytes->data();
  PlaneView lumaPlane{base, width, height, bytesPerRow};
  // Chroma follows the last luma row with the same row length, its size halved and rounded up: a
  // 32 × 18 picture has chroma from byte 576, 16 × 9.
  PlaneView chromaPlane{base + bytesPerRow * height, (width + 1) / 2, (height + 1) / 2,
                        bytesPerRow};
  return Picture(lumaPlane, chromaPlane, bytes);
}

Picture flatPicture(std::int64_t width, std::int64_t height, std::uint8_t luma) {
  return makePicture(width, height, [luma](std::int64_t, std::int64_t) { return luma; });
}

Picture unreadablePicture() {
  return Picture(PlaneView{nullptr, 64, 36, 64}, PlaneView{}, nullptr);
}

std::optional<DecodedFrame> FakeFrameSource::nextFrame() {
  if (next_ >= frames_.size()) return std::nullopt;
  // The frame is moved out, so a source plays once; a second run needs a new one.
  return std::move(frames_[next_++]);
}

std::vector<DecodedFrame> flatFrames(int count, double fps,
                                     const std::function<std::uint8_t(int)>& luma, double first) {
  std::vector<DecodedFrame> frames;
  for (int i = 0; i < count; ++i) {
    // Computing each time from i avoids adding up rounding errors.
    frames.push_back({flatPicture(32, 18, luma(i)), first + i / fps});
  }
  return frames;
}

}  // namespace trimbay::test
