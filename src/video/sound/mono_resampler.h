// Decoded sound mixed down to one channel of floats at one rate.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "video/av_handles.h"

namespace trimbay {

class MonoResampler {
 public:
  explicit MonoResampler(int rate) : rate_(rate) {}

  // The samples of `decoded`, in [-1, 1], valid until the next call; nothing
  // when they cannot be converted. A stream whose sound changes its layout,
  // rate or format on the way gets a resampler for the new one.
  std::optional<std::span<const float>> convert(const AVFrame& decoded);

 private:
  int rate_;
  av::ResamplerPtr resampler_;
  int inRate_ = 0;
  int inFormat_ = -1;
  av::ChannelLayout inLayout_;
  std::vector<float> out_;
};

}  // namespace trimbay
