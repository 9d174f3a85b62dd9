/*
 * Reads one audio stream start to end on the calling thread: demuxer, decoder, resampler, then
 * `take`. Opening and seeking come first; after that a single loop feeds packets to the decoder
 * and passes each decoded frame to the `convert` lambda, which resamples it and trims it to the
 * range. Loop and lambda share `start`, `handed`, `more` and `stopped`: the first two fix the
 * position in the output, the last two end the loop. Times are taken relative to the video
 * timeline's zero, so that sound and pictures share one clock.
 */
#include "video/sound_reader.h"

#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include "video/av_handles.h"
#include "video/input_io.h"
#include "video/track_loader.h"
#include "video/track_timeline.h"

namespace trimbay {

namespace {

struct ResamplerDeleter {
  // swr_free takes the address of the pointer and nulls it; here that is the parameter's own copy.
  void operator()(SwrContext* context) const { swr_free(&context); }
};
using ResamplerPtr = std::unique_ptr<SwrContext, ResamplerDeleter>;

// The seconds where the reports' clock starts, on the file's own clock: the
// zero of the video track's timeline (0 for a file without video).
double clockZero(const AVFormatContext& input) {
  const int video = chooseVideoStream(input);
  // The empty range passed below plays no part, since the timeline's zero depends only on the
  // container and the stream.
  if (video < 0) return 0;
  return TrackTimeline(input, *input.streams[video], TimeRange{}).zeroSeconds();
}

}  // namespace

Expected<SoundStretch> readSound(const std::string& path, double from, double to, int rate,
                                 const std::function<bool(std::span<const float>)>& take) {
  const Failure unreadable{"cannot read the sound of " + path};
  std::error_code error;
  const std::string absolute = std::filesystem::absolute(path, error).string();
  IoPtr io = openFileIo(error ? path : absolute);
  if (!io) return unreadable;
  // Declared after `io`, so on each return the demuxer is closed before the input it reads from.
  av::InputPtr input = openDemuxer(io.get(), "");
  if (!input || avformat_find_stream_info(input.get(), nullptr) < 0) return unreadable;
  const int index = av_find_best_stream(input.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  if (index < 0) return Failure{path + " has no sound track"};
  AVStream& stream = *input->streams[index];
  const AVCodec* codec = avcodec_find_decoder(stream.codecpar->codec_id);
  av::CodecContextPtr decoder(avcodec_alloc_context3(codec));
  // avcodec_alloc_context3 accepts a null codec, so both results can be checked together here.
  if (codec == nullptr || !decoder ||
      avcodec_parameters_to_context(decoder.get(), stream.codecpar) < 0 ||
      avcodec_open2(decoder.get(), codec, nullptr) < 0) {
    return unreadable;
  }
  const double zero = clockZero(*input);
  const double base = av_q2d(stream.time_base);
  // `!(base > 0)` also turns away NaN, which a 0/0 time base gives; the division by `base` below
  // relies on this.
  if (!(base > 0) || !std::isfinite(base) || !std::isfinite(zero)) return unreadable;
  // From a little before `from`: what comes before it is dropped below.
  const double target = (zero + std::max(0.0, from - 1)) / base;
  // For `from` = 10, a zero of 0 and a base of 1/48000, the target is 9 s, or 432000. The 1e18
  // bound keeps the cast within 64 bits. The seek's result is not needed: wherever reading begins,
  // samples before `from` are skipped in `convert`.
  if (from > 1 && std::abs(target) < 1e18) {
    av_seek_frame(input.get(), index, static_cast<std::int64_t>(target), AVSEEK_FLAG_BACKWARD);
  }

  ResamplerPtr resampler;
  int inRate = 0, inFormat = -1;
  AVChannelLayout inLayout{};
  // A channel layout may own heap memory, so this guard frees whatever `inLayout` holds on every
  // way out.
  const std::unique_ptr<AVChannelLayout, void (*)(AVChannelLayout*)> freeLayout(
      &inLayout, av_channel_layout_uninit);
  AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
  av::PacketPtr packet(av_packet_alloc());
  av::FramePtr frame(av_frame_alloc());
  if (!packet || !frame) return unreadable;
  std::optional<double> start;  // of the first sample handed on
  std::int64_t handed = 0;
  std::vector<float> out;
  bool more = true, stopped = false;

  // Converts one decoded frame and hands on what lies in [from, to].
  auto convert = [&](AVFrame& decoded) {
    // A stream whose sound changes its layout or rate on the way gets a
    // resampler for the new one.
    if (resampler && (decoded.sample_rate != inRate || decoded.format != inFormat ||
                      av_channel_layout_compare(&decoded.ch_layout, &inLayout) != 0)) {
      resampler.reset();
    }
    if (!resampler) {
      SwrContext* raw = nullptr;
      if (swr_alloc_set_opts2(&raw, &mono, AV_SAMPLE_FMT_FLT, rate, &decoded.ch_layout,
                              static_cast<AVSampleFormat>(decoded.format), decoded.sample_rate, 0,
                              nullptr) < 0 ||
          swr_init(raw) < 0) {
        // Until reset(raw) below nothing owns `raw`, so a failed setup must free it by hand.
        swr_free(&raw);
        return false;
      }
      resampler.reset(raw);
      inRate = decoded.sample_rate;
      inFormat = decoded.format;
      av_channel_layout_uninit(&inLayout);
      if (av_channel_layout_copy(&inLayout, &decoded.ch_layout) < 0) return false;
    }
    const std::int64_t stamp = decoded.best_effort_timestamp;
    // Only frames up to the one that sets `start` are placed by their timestamp; later ones are
    // placed by counting samples in `handed`.
    const double at = stamp == AV_NOPTS_VALUE ? 0 : static_cast<double>(stamp) * base - zero;
    // An upper bound that includes samples the resampler still holds; `made` is the true count.
    const int room = swr_get_out_samples(resampler.get(), decoded.nb_samples);
    if (room < 0) return false;
    out.resize(static_cast<std::size_t>(room));
    std::uint8_t* planes[] = {reinterpret_cast<std::uint8_t*>(out.data())};
    const int made =
        swr_convert(resampler.get(), planes, static_cast<int>(out.size()),
                    const_cast<const std::uint8_t**>(decoded.extended_data), decoded.nb_samples);
    if (made < 0) return false;
    std::span<const float> samples(out.data(), static_cast<std::size_t>(made));
    if (!start) {
      // The first samples at or after `from`.
      const double skip = std::max(0.0, (from - at) * rate);
      // With `from` = 10, `at` = 9.96875 and a rate of 16000, `skip` is 500: a block of 1024 keeps
      // its last 524 samples and `start` becomes 10. At `at` = 9.75 `skip` is 4000, so the whole
      // block is passed over. A fractional skip is cut down, which can put `start` less than one
      // sample before `from`. Sound that begins after `from` has a skip of 0 and starts at its own
      // time.
      if (skip >= static_cast<double>(samples.size())) return true;
      samples = samples.subspan(static_cast<std::size_t>(skip));
      start = at + static_cast<double>(static_cast<std::size_t>(skip)) / rate;
    }
    // With `to` = 12, `start` = 10, a rate of 16000 and 31500 samples handed on, 500 are left, so
    // a block of 1024 is cut to 500 and reading ends.
    const double left = (to - *start) * rate - static_cast<double>(handed);
    if (left <= 0) {
      more = false;
      // Reaching the end is not a failure: false from this lambda means unreadable sound, and
      // `more` alone ends the loop.
      return true;
    }
    if (static_cast<double>(samples.size()) > left) {
      samples = samples.first(static_cast<std::size_t>(left));
      more = false;
    }
    handed += static_cast<std::int64_t>(samples.size());
    // A block can be empty while the resampler is still filling, or when less than one sample is
    // left; `take` is not called for it.
    if (!samples.empty() && !take(samples)) stopped = true;
    return true;
  };

  while (more && !stopped) {
    const int read = av_read_frame(input.get(), packet.get());
    if (read < 0) {
      // A read error is treated like the end of the file: the null packet makes the decoder give
      // up the frames it still holds, the inner loop collects them, and then the outer loop
      // breaks.
      avcodec_send_packet(decoder.get(), nullptr);  // drain
    } else if (packet->stream_index != index) {
      av_packet_unref(packet.get());
      continue;
    } else {
      // A damaged packet is skipped, as a player would.
      avcodec_send_packet(decoder.get(), packet.get());
      av_packet_unref(packet.get());
    }
    // Emptying the decoder after each packet leaves it ready to accept the next one.
    while (more && !stopped && avcodec_receive_frame(decoder.get(), frame.get()) == 0) {
      const bool converted = convert(*frame);
      av_frame_unref(frame.get());
      if (!converted) return unreadable;
    }
    if (read < 0) break;
  }
  // `start` can be set with nothing handed on, as when the sound first begins after `to`. A stop
  // asked for by `take` still counts as success.
  if (!start || handed == 0) return Failure{path + " has no sound in the range"};
  return SoundStretch{*start, rate};
}

}  // namespace trimbay
