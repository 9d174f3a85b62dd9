/*
 * Converts each decoded frame to mono floats, keeping one resampler across calls and rebuilding it
 * when the sound's rate, format or layout changes.
 */
#include "video/sound/mono_resampler.h"

namespace trimbay {

std::optional<std::span<const float>> MonoResampler::convert(const AVFrame& decoded) {
  if (resampler_ && (decoded.sample_rate != inRate_ || decoded.format != inFormat_ ||
                     av_channel_layout_compare(&decoded.ch_layout, &inLayout_.get()) != 0)) {
    resampler_.reset();
  }
  if (!resampler_) {
    AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
    SwrContext* raw = nullptr;
    // FFmpeg 5.1 takes the layouts as pointers to change, and changes neither.
    const int rc = swr_alloc_set_opts2(
        &raw, &mono, AV_SAMPLE_FMT_FLT, rate_, const_cast<AVChannelLayout*>(&decoded.ch_layout),
        static_cast<AVSampleFormat>(decoded.format), decoded.sample_rate, 0, nullptr);
    av::ResamplerPtr made(raw);
    if (rc < 0 || swr_init(made.get()) < 0) return std::nullopt;
    // Kept only once it has initialised, so after a failure above the next call builds a new one.
    resampler_ = std::move(made);
    inRate_ = decoded.sample_rate;
    inFormat_ = decoded.format;
    if (!inLayout_.copyFrom(decoded.ch_layout)) return std::nullopt;
  }
  // An upper bound, counting samples the resampler still holds from earlier calls: 1024 samples
  // from 48000 to 16000 Hz make about 341, and the room may be larger. The span returned therefore
  // covers `made` samples, not the whole buffer.
  const int room = swr_get_out_samples(resampler_.get(), decoded.nb_samples);
  if (room < 0) return std::nullopt;
  out_.resize(static_cast<std::size_t>(room));
  std::uint8_t* planes[] = {reinterpret_cast<std::uint8_t*>(out_.data())};
  const int made =
      swr_convert(resampler_.get(), planes, static_cast<int>(out_.size()),
                  const_cast<const std::uint8_t**>(decoded.extended_data), decoded.nb_samples);
  if (made < 0) return std::nullopt;
  return std::span<const float>(out_.data(), static_cast<std::size_t>(made));
}

}  // namespace trimbay
