#include "video/video_source.h"

#include <algorithm>
#include <climits>

#include <thread>

#include "video/av_handles.h"
#include "video/bounded_queue.h"
#include "video/nv12_scaler.h"
#include "video/time_range.h"
#include "video/track_loader.h"

namespace trimbay {

namespace {
constexpr AVRational kRangeClock{1, TimeRange::kTimescale};
// Pictures decoded ahead of the one in the run's hand.
constexpr std::size_t kPicturesAhead = 3;
// The decoder's own threads. The analysis takes the other core.
constexpr int kDecoderThreads = 2;
// The largest picture decoded (8192 × 8192): a header claiming more is not
// believed, and the decoder refuses to allocate for it.
#ifdef TRIMBAY_FUZZING
// Fuzzing explores inputs, not memory: small pictures only.
constexpr std::int64_t kMaxPixels = std::int64_t{1024} * 1024;
#else
constexpr std::int64_t kMaxPixels = std::int64_t{8192} * 8192;
#endif
}  // namespace

struct VideoSource::State {
  std::string path;
  LoadedTrack track;
  DecodeSize decodeSize;
  TimeRange range;

  av::CodecContextPtr decoder;
  av::PacketPtr packet;
  av::FramePtr decoded;
  std::optional<Nv12Scaler> scaler;

  // Decoding runs ahead on a thread of its own and hands pictures over here.
  BoundedQueue<DecodedFrame> ready{kPicturesAhead};
  std::thread decoding;

  bool flushed = false;  // the decoder has been told that input ended
  bool lastPacketDamaged = false;
  bool finished = false;  // no more frames will be handed out
  std::optional<ReadFailure> failure;

  const AVStream& stream() const { return *track.input->streams[track.streamIndex]; }

  void fail(std::optional<std::string> description) {
    failure = ReadFailure{std::move(description)};
    finished = true;
  }

  // The decoded picture's verdict against the range.
  enum class Place { before, inside, after };
  Place place(std::int64_t timestamp) const {
    AVRational base = stream().time_base;
    // A time that cannot be put on the timeline is passed over.
    if (__builtin_sub_overflow(timestamp, timelineStart, &timestamp)) return Place::before;
    if (av_compare_ts(timestamp, base, range.start, kRangeClock) < 0) return Place::before;
    if (av_compare_ts(timestamp, base, range.end(), kRangeClock) >= 0) return Place::after;
    return Place::inside;
  }

  double seconds(std::int64_t timestamp) const {
    AVRational base = stream().time_base;
    return static_cast<double>(timestamp - timelineStart) * base.num / base.den;
  }

  // Transport and program streams carry a broadcast clock that starts wherever
  // the recording began; their timeline is counted from the file's start.
  // Other containers start at 0 already.
  std::int64_t timelineStart = 0;

  // Feeds the decoder one packet of the track; false when reading has ended.
  bool feedDecoder();
  // The next picture of the range, decoded and converted; nothing at the end.
  std::optional<DecodedFrame> decodeNext();

  // Stops the decoding thread, if it runs, and waits for it.
  void stopDecoding() {
    ready.close();
    if (decoding.joinable()) decoding.join();
  }
};

VideoSource::VideoSource() : state_(std::make_unique<State>()) {}
VideoSource::~VideoSource() { state_->stopDecoding(); }

std::optional<Failure> VideoSource::open(const std::string& path) {
  return openWith([&path] { return openFileIo(path); }, path);
}

std::optional<Failure> VideoSource::openBytes(std::span<const std::uint8_t> bytes,
                                              const std::string& name) {
  return openWith([bytes] { return openMemoryIo(bytes); }, name);
}

std::optional<Failure> VideoSource::openWith(const std::function<IoPtr()>& openIo,
                                             const std::string& path) {
  // The tool's standard error carries its own messages only.
  av_log_set_level(AV_LOG_QUIET);
  state_->path = path;
  state_->track = loadTrackInBackground(openIo);
  if (state_->track.streamIndex < 0 || !(state_->track.naturalWidth > 0)) {
    return Failure{"no video track in " + path};
  }
  return std::nullopt;
}

std::optional<Failure> VideoSource::beginDecoding(double start, double end, double decodeLimit) {
  State& s = *state_;
  auto cannotDecode = [&](const std::string& description) {
    return Failure{"cannot decode " + s.path + ": " + description};
  };

  auto size = computeDecodeSize(s.track.naturalWidth, s.track.naturalHeight, decodeLimit);
  // Pictures are at least 2 × 2: the scaler cannot produce an empty one.
  if (!size || size->width > INT_MAX || size->height > INT_MAX ||
      !(s.track.naturalWidth * s.track.naturalHeight <= static_cast<double>(kMaxPixels))) {
    return cannotDecode("picture size out of range");
  }
  s.decodeSize = *size;

  const AVCodecParameters& parameters = *s.stream().codecpar;
  const AVCodec* codec = avcodec_find_decoder(parameters.codec_id);
  if (codec == nullptr) return cannotDecode(av::errorText(AVERROR_DECODER_NOT_FOUND));

  s.decoder.reset(avcodec_alloc_context3(codec));
  s.packet.reset(av_packet_alloc());
  s.decoded.reset(av_frame_alloc());
  if (!s.decoder || !s.packet || !s.decoded) return Failure{"cannot read " + s.path};

  int rc = avcodec_parameters_to_context(s.decoder.get(), &parameters);
  if (rc < 0) return cannotDecode(av::errorText(rc));
  s.decoder->pkt_timebase = s.stream().time_base;
  s.decoder->thread_count = kDecoderThreads;
  s.decoder->max_pixels = kMaxPixels;
  s.decoder->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
  rc = avcodec_open2(s.decoder.get(), codec, nullptr);
  if (rc < 0) return cannotDecode(av::errorText(rc));

  s.scaler.emplace(static_cast<int>(std::max<std::int64_t>(size->width, 2)),
                   static_cast<int>(std::max<std::int64_t>(size->height, 2)));

  const AVFormatContext& input = *s.track.input;
  if ((input.iformat->flags & AVFMT_TS_DISCONT) != 0 && input.start_time != AV_NOPTS_VALUE) {
    const std::int64_t start = av_rescale_q(input.start_time, AV_TIME_BASE_Q, s.stream().time_base);
    // A start beyond any real clock is not believed.
    if (start > -(std::int64_t{1} << 62) && start < (std::int64_t{1} << 62))
      s.timelineStart = start;
  }
  s.range = makeTimeRange(start, end);
  if (s.range.start > 0) {
    // Start at the keyframe at or before the range start. If seeking fails the
    // file is read from its beginning, and the pictures before the start are
    // passed over below.
    std::int64_t target =
        av_rescale_q_rnd(s.range.start, kRangeClock, s.stream().time_base, AV_ROUND_DOWN);
    av_seek_frame(s.track.input.get(), s.track.streamIndex, target, AVSEEK_FLAG_BACKWARD);
  }

  // Everything the thread touches was set up above and is left alone by this
  // thread until the queue is closed; the queue orders its writes (the
  // failure included) before the run reads them.
  s.decoding = std::thread([&s] {
    while (std::optional<DecodedFrame> frame = s.decodeNext()) {
      if (!s.ready.push(std::move(*frame))) break;
    }
    s.ready.close();
  });
  return std::nullopt;
}

bool VideoSource::State::feedDecoder() {
  while (true) {
    int rc = av_read_frame(track.input.get(), packet.get());
    if (rc == AVERROR_EOF) {
      if (track.input->pb != nullptr && track.input->pb->error < 0) {
        fail(av::errorText(track.input->pb->error));
        return false;
      }
      // A file cut short ends in a damaged packet: what the index promised is
      // not there, so the range cannot be read whole.
      if (lastPacketDamaged) {
        fail(av::errorText(AVERROR_INVALIDDATA));
        return false;
      }
      avcodec_send_packet(decoder.get(), nullptr);
      flushed = true;
      return true;
    }
    if (rc < 0) {
      fail(av::errorText(rc));
      return false;
    }
    if (packet->stream_index != track.streamIndex) {
      av_packet_unref(packet.get());
      continue;
    }
    lastPacketDamaged = (packet->flags & AV_PKT_FLAG_CORRUPT) != 0;
    rc = avcodec_send_packet(decoder.get(), packet.get());
    av_packet_unref(packet.get());
    // Damaged data in one packet is concealed by the decoder; anything else
    // stops reading.
    if (rc < 0 && rc != AVERROR(EAGAIN) && rc != AVERROR_INVALIDDATA) {
      fail(av::errorText(rc));
      return false;
    }
    return true;
  }
}

std::optional<DecodedFrame> VideoSource::nextFrame() { return state_->ready.pop(); }

std::optional<DecodedFrame> VideoSource::State::decodeNext() {
  State& s = *this;
  while (!s.finished && s.decoder) {
    int rc = avcodec_receive_frame(s.decoder.get(), s.decoded.get());
    if (rc == AVERROR(EAGAIN)) {
      if (s.flushed || !s.feedDecoder()) s.finished = true;
      continue;
    }
    if (rc == AVERROR_EOF) {
      s.finished = true;
      break;
    }
    if (rc == AVERROR_INVALIDDATA) continue;
    if (rc < 0) {
      s.fail(av::errorText(rc));
      break;
    }

    std::int64_t timestamp = s.decoded->best_effort_timestamp;
    State::Place place = timestamp == AV_NOPTS_VALUE ? State::Place::before : s.place(timestamp);
    if (place == State::Place::after) {
      // Pictures come in presentation order: the range is complete.
      av_frame_unref(s.decoded.get());
      s.finished = true;
      break;
    }
    if (place == State::Place::before) {
      av_frame_unref(s.decoded.get());
      continue;
    }
    std::optional<Picture> picture = s.scaler->scale(*s.decoded);
    av_frame_unref(s.decoded.get());
    if (!picture) {
      s.fail("cannot convert picture");
      break;
    }
    return DecodedFrame{std::move(*picture), s.seconds(timestamp)};
  }
  return std::nullopt;
}

std::optional<ReadFailure> VideoSource::readFailure() {
  state_->stopDecoding();
  return state_->failure;
}

NaturalSize VideoSource::naturalSize() const {
  return {state_->track.naturalWidth, state_->track.naturalHeight};
}
float VideoSource::frameRate() const { return state_->track.frameRate; }
double VideoSource::assetDuration() const { return state_->track.assetDuration; }
DecodeSize VideoSource::decodeSize() const { return state_->decodeSize; }

}  // namespace trimbay
