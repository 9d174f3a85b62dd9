#include "video/sound/sound_reader.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>

#include "video/av_handles.h"
#include "video/input_io.h"
#include "video/sound/mono_resampler.h"
#include "video/stream_decoder.h"
#include "video/track_loader.h"
#include "video/track_timeline.h"

namespace trimbay {

namespace {

// The seconds where the reports' clock starts, on the file's own clock: the
// zero of the video track's timeline (0 for a file without video).
double clockZero(const AVFormatContext& input) {
  const int video = chooseVideoStream(input);
  if (video < 0) return 0;
  return TrackTimeline(input, *input.streams[video], TimeRange{}).zeroSeconds();
}

// What of the sound decoded lies in [from, to], on the reports' clock, block
// by block.
class SoundWindow {
 public:
  SoundWindow(double from, double to, int rate) : from_(from), to_(to), rate_(rate) {}

  // The part of `samples`, the first at `at` seconds, that lies in the
  // window; the blocks must come in order and without gaps.
  std::span<const float> within(std::span<const float> samples, double at) {
    if (!started_) {
      // The first samples at or after `from`.
      const double skip = std::max(0.0, (from_ - at) * rate_);
      if (skip >= static_cast<double>(samples.size())) return {};
      samples = samples.subspan(static_cast<std::size_t>(skip));
      start_ = at + static_cast<double>(static_cast<std::size_t>(skip)) / rate_;
      started_ = true;
    }
    const double left = (to_ - start_) * rate_ - static_cast<double>(handed_);
    if (left <= 0) {
      full_ = true;
      return {};
    }
    if (static_cast<double>(samples.size()) > left) {
      samples = samples.first(static_cast<std::size_t>(left));
      full_ = true;
    }
    handed_ += static_cast<std::int64_t>(samples.size());
    return samples;
  }

  // Whether the window's end has been reached.
  bool full() const { return full_; }
  // The time of its first sample, once one was handed on.
  std::optional<double> start() const {
    return started_ && handed_ > 0 ? std::optional<double>(start_) : std::nullopt;
  }

 private:
  double from_, to_;
  int rate_;
  bool started_ = false;
  double start_ = 0;
  std::int64_t handed_ = 0;
  bool full_ = false;
};

}  // namespace

Expected<SoundStretch> readSound(const std::string& path, double from, double to, int rate,
                                 const std::function<bool(std::span<const float>)>& take) {
  const Failure unreadable{"cannot read the sound of " + path};
  std::error_code error;
  const std::string absolute = std::filesystem::absolute(path, error).string();
  IoPtr io = openFileIo(error ? path : absolute);
  if (!io) return unreadable;
  av::InputPtr input = openProbedInput(io.get());
  if (!input) return unreadable;
  const int index = av_find_best_stream(input.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  if (index < 0) return Failure{path + " has no sound track"};
  AVStream& stream = *input->streams[index];
  Expected<av::CodecContextPtr> decoder =
      openStreamDecoder(stream, avcodec_find_decoder(stream.codecpar->codec_id));
  if (!decoder) return unreadable;
  const double zero = clockZero(*input);
  const double base = av_q2d(stream.time_base);
  if (!(base > 0) || !std::isfinite(base) || !std::isfinite(zero)) return unreadable;
  // From a little before `from`: what comes before it is dropped.
  const double target = (zero + std::max(0.0, from - 1)) / base;
  if (from > 1 && std::abs(target) < 1e18) {
    av_seek_frame(input.get(), index, static_cast<std::int64_t>(target), AVSEEK_FLAG_BACKWARD);
  }

  av::PacketPtr packet(av_packet_alloc());
  av::FramePtr frame(av_frame_alloc());
  if (!packet || !frame) return unreadable;
  MonoResampler resampler(rate);
  SoundWindow window(from, to, rate);
  bool stopped = false;
  while (!window.full() && !stopped) {
    const int read = av_read_frame(input.get(), packet.get());
    if (read < 0) {
      avcodec_send_packet(decoder->get(), nullptr);  // drain
    } else if (packet->stream_index != index) {
      av_packet_unref(packet.get());
      continue;
    } else {
      // A damaged packet is skipped, as a player would.
      avcodec_send_packet(decoder->get(), packet.get());
      av_packet_unref(packet.get());
    }
    while (!window.full() && !stopped && avcodec_receive_frame(decoder->get(), frame.get()) == 0) {
      const std::optional<std::span<const float>> samples = resampler.convert(*frame);
      const std::int64_t stamp = frame->best_effort_timestamp;
      av_frame_unref(frame.get());
      if (!samples) return unreadable;
      const double at = stamp == AV_NOPTS_VALUE ? 0 : static_cast<double>(stamp) * base - zero;
      const std::span<const float> kept = window.within(*samples, at);
      if (!kept.empty() && !take(kept)) stopped = true;
    }
    if (read < 0) break;
  }
  if (!window.start()) return Failure{path + " has no sound in the range"};
  return SoundStretch{*window.start(), rate};
}

}  // namespace trimbay
