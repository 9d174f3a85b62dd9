#pragma once

#include <cstdint>
#include <optional>

namespace trimbay {

struct DecodeSize {
  std::int64_t width = 0;
  std::int64_t height = 0;
};

// The even picture size to decode at: the natural size scaled so that the width
// stays within `decodeLimit`, never scaled up, each side rounded to an even
// number (halves of the half away from zero). Nothing when the natural size is
// not finite or the result does not fit a signed 64-bit integer.
std::optional<DecodeSize> computeDecodeSize(double naturalWidth, double naturalHeight,
                                            double decodeLimit);

}  // namespace trimbay
