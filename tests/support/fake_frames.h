// Hand-made pictures and a frame source that plays them, so the frame loop and
// the measurements run without any video file.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "video/frame_source.h"

namespace trimbay::test {

// A width × height picture whose luma at (x, y) is `luma(x, y)`; rows are padded
// to `bytesPerRow` (at least the width) with bytes of 255.
Picture makePicture(std::int64_t width, std::int64_t height,
                    const std::function<std::uint8_t(std::int64_t, std::int64_t)>& luma,
                    std::int64_t bytesPerRow = 0);
Picture flatPicture(std::int64_t width, std::int64_t height, std::uint8_t luma);
// A picture whose luma plane has no memory behind it.
Picture unreadablePicture();

class FakeFrameSource final : public FrameSource {
 public:
  explicit FakeFrameSource(std::vector<DecodedFrame> frames,
                           std::optional<ReadFailure> failure = std::nullopt)
      : frames_(std::move(frames)), failure_(std::move(failure)) {}

  std::optional<DecodedFrame> nextFrame() override;
  std::optional<ReadFailure> readFailure() override { return failure_; }

 private:
  std::vector<DecodedFrame> frames_;
  std::size_t next_ = 0;
  std::optional<ReadFailure> failure_;
};

// `count` flat frames at `fps`, from time `first`, with the luma of frame i
// given by `luma(i)`.
std::vector<DecodedFrame> flatFrames(int count, double fps,
                                     const std::function<std::uint8_t(int)>& luma,
                                     double first = 0);

}  // namespace trimbay::test
