#include "video/video_source.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <thread>

#include "video/av_handles.h"
#include "video/bounded_queue.h"
#include "video/display_filter.h"
#include "video/nv12_scaler.h"
#include "video/source_picture.h"
#include "video/time_range.h"
#include "video/track_loader.h"

namespace trimbay {

namespace {
constexpr AVRational kRangeClock{1, TimeRange::kTimescale};
// What a file that ends before the pictures its index lists is told by.
constexpr const char* kCutShort =
    "the file is cut short: its index lists pictures that are not there";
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
  TimeRange range;

  av::CodecContextPtr decoder;
  av::PacketPtr packet;
  av::FramePtr decoded;
  std::optional<Nv12Scaler> scaler;
  int decodeWidth = 0;  // the size pictures are scaled to
  int decodeHeight = 0;
  Scaling scaling = Scaling::every;
  // Scales the pictures that come unscaled, on the thread that pulls them.
  std::optional<Nv12Scaler> requestScaler;
  bool scalingFailed = false;

  // Decoding runs ahead on a thread of its own and hands pictures over here.
  BoundedQueue<DecodedFrame> ready{kPicturesAhead};
  std::thread decoding;

  bool flushed = false;  // the decoder has been told that input ended
  bool lastPacketDamaged = false;
  // The latest decoding time read of the track, in its time base.
  std::int64_t lastDecodingTime = AV_NOPTS_VALUE;
  // The time of the last picture decoded, in the track's time base, given or
  // counted on from the one before.
  std::int64_t lastPictureTime = AV_NOPTS_VALUE;
  // Every picture the decoder gave, those before the range included.
  std::atomic<std::int64_t> picturesDecoded{0};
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
  // Whether the demuxer's index lists a picture of the range after the last
  // packet read: the file then ended before the range did.
  bool indexListsMissingPictures();
  // How long `frame` is shown, in seconds.
  double showingTime(const AVFrame& frame) const;
  // The time of a picture that carries none (raw H.264 and HEVC streams from
  // cameras carry no timestamps): one frame after the last picture at the
  // track's nominal rate, or the track's start for the first. Nothing when
  // the track states no rate either.
  std::optional<std::int64_t> countedTime() const;
  // The next picture of the range, decoded and converted; nothing at the end.
  std::optional<DecodedFrame> decodeNext();
  // `picture`, at `timestamp`, as the run's frame when it lies in the range;
  // nothing when it does not (after the range, reading ends) or cannot be
  // converted (reading fails). Lets go of the picture.
  std::optional<DecodedFrame> deliver(AVFrame& picture, std::int64_t timestamp);

  // Deinterlacing and tone mapping, for the pictures that need them. The
  // filter follows the pictures: a picture that needs other filters than the
  // one before (a broadcast whose programme turns interlaced or HDR after an
  // advertisement), or that changes size or format under a filter, waits
  // while the pictures in the filter come out, and then goes through the
  // filter it needs, or none.
  std::optional<DisplayFilter> filter;
  av::FramePtr filtered;
  bool filterChecked = false;  // a picture has been looked at
  bool filterFlushed = false;  // the filter has been told that pictures ended
  DisplayNeeds needs;          // what the pictures going through need
  av::FramePtr waiting;        // a picture waiting for the filter to empty
  // Whether any picture was interlaced: from then on every picture goes
  // through the deinterlacer, which passes progressive ones untouched, so a
  // stream that mixes the two is not set up afresh at each change.
  bool seenInterlaced = false;
  // Sets up what `picture` needs; false when that fails (the run has failed).
  bool startFilterFor(const AVFrame& picture, const DisplayNeeds& wanted);

  // Containers without an index (transport streams) seek by searching for a
  // time, and may land after the keyframe that the range start needs: the
  // decoder then shows nothing until a later keyframe. So the first picture
  // after a seek is checked; if it comes after the range start, reading
  // starts again further back, 1 s, 2 s, 4 s, ... earlier, down to the file's
  // start.
  bool verifyingSeek = false;
  std::int64_t seekTarget = 0;  // in the stream's time base
  int seeksBack = 0;
  // Whether the first picture after a seek, at `timestamp`, or the end of the
  // file when it is nothing, shows that the seek landed too late; if so, the
  // file is read again from further back.
  bool landedLate(std::optional<std::int64_t> timestamp);

  // Stops the decoding thread, if it runs, and waits for it.
  void stopDecoding() {
    ready.close();
    if (decoding.joinable()) decoding.join();
  }
};

VideoSource::VideoSource() : state_(std::make_unique<State>()) {}
VideoSource::~VideoSource() { state_->stopDecoding(); }

Expected<void> VideoSource::open(const std::string& path) {
  return openWith([&path] { return openFileIo(path); }, path);
}

Expected<void> VideoSource::openBytes(std::span<const std::uint8_t> bytes,
                                      const std::string& name) {
  return openWith([bytes] { return openMemoryIo(bytes); }, name);
}

Expected<void> VideoSource::openWith(const std::function<IoPtr()>& openIo,
                                     const std::string& path) {
  // The tool's standard error carries its own messages only.
  av_log_set_level(AV_LOG_QUIET);
  state_->path = path;
  state_->track = loadTrackInBackground(openIo);
  if (state_->track.streamIndex < 0 || !(state_->track.naturalWidth > 0)) {
    return Failure{"no video track in " + path};
  }
  return {};
}

Expected<void> VideoSource::beginDecoding(double start, double end, double decodeLimit,
                                          Scaling scaling) {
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

  // A raw stream's pictures are timed by its frame rate alone.
  if ((s.track.input->iformat->flags & AVFMT_NOTIMESTAMPS) != 0 && !statedRate(s.stream())) {
    return cannotDecode("its pictures carry no time and it states no frame rate");
  }

  s.decodeWidth = static_cast<int>(std::max<std::int64_t>(size->width, 2));
  s.decodeHeight = static_cast<int>(std::max<std::int64_t>(size->height, 2));
  s.scaler.emplace(s.decodeWidth, s.decodeHeight);
  s.scaling = scaling;
  if (scaling == Scaling::onRequest) s.requestScaler.emplace(s.decodeWidth, s.decodeHeight);

  const AVFormatContext& input = *s.track.input;
  if ((input.iformat->flags & AVFMT_TS_DISCONT) != 0) {
    // The video track's own first picture, not the file's first packet of
    // any kind: audio often starts a little earlier.
    std::int64_t first = s.stream().start_time;
    if (first == AV_NOPTS_VALUE && input.start_time != AV_NOPTS_VALUE) {
      first = av_rescale_q(input.start_time, AV_TIME_BASE_Q, s.stream().time_base);
    }
    // A start beyond any real clock is not believed.
    if (first != AV_NOPTS_VALUE && first > -(std::int64_t{1} << 62) &&
        first < (std::int64_t{1} << 62)) {
      s.timelineStart = first;
    }
  }
  s.range = makeTimeRange(start, end);
  if (s.range.start > 0) {
    // Start at the keyframe at or before the range start, on the file's own
    // clock. If seeking fails the file is read from its beginning, and the
    // pictures before the start are passed over below.
    std::int64_t target =
        av_rescale_q_rnd(s.range.start, kRangeClock, s.stream().time_base, AV_ROUND_DOWN);
    if (!__builtin_add_overflow(target, s.timelineStart, &target) &&
        av_seek_frame(s.track.input.get(), s.track.streamIndex, target, AVSEEK_FLAG_BACKWARD) >=
            0) {
      s.seekTarget = target;
      s.verifyingSeek = true;
    }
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
  return {};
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
      // Cut exactly between two pictures, the file ends cleanly; its index
      // still lists what is gone.
      if (indexListsMissingPictures()) {
        fail(kCutShort);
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
    if (packet->dts != AV_NOPTS_VALUE &&
        (lastDecodingTime == AV_NOPTS_VALUE || packet->dts > lastDecodingTime)) {
      lastDecodingTime = packet->dts;
    }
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

bool VideoSource::State::indexListsMissingPictures() {
  AVStream* indexed = track.input->streams[track.streamIndex];
  const int count = avformat_index_get_entries_count(indexed);
  // Entries are in decoding order: look back from the last one.
  for (int i = count - 1; i >= 0; --i) {
    const AVIndexEntry* entry = avformat_index_get_entry(indexed, i);
    if (entry == nullptr) continue;
    if (lastDecodingTime != AV_NOPTS_VALUE && entry->timestamp <= lastDecodingTime) break;
    if ((entry->flags & AVINDEX_DISCARD_FRAME) != 0) continue;
    if (place(entry->timestamp) != Place::after) return true;
  }
  return false;
}

double VideoSource::State::showingTime(const AVFrame& frame) const {
  const AVRational base = stream().time_base;
  if (frame.pkt_duration > 0 && base.num > 0 && base.den > 0) {
    return static_cast<double>(frame.pkt_duration) * base.num / base.den;
  }
  return track.frameRate > 0 ? 1.0 / static_cast<double>(track.frameRate) : 0;
}

std::optional<std::int64_t> VideoSource::State::countedTime() const {
  if (lastPictureTime == AV_NOPTS_VALUE) {
    return stream().start_time != AV_NOPTS_VALUE ? stream().start_time : timelineStart;
  }
  const std::optional<AVRational> rate = statedRate(stream());
  if (!rate) return std::nullopt;
  const std::int64_t step = av_rescale_q(1, av_inv_q(*rate), stream().time_base);
  std::int64_t next = 0;
  if (step <= 0 || __builtin_add_overflow(lastPictureTime, step, &next)) return std::nullopt;
  return next;
}

bool VideoSource::State::landedLate(std::optional<std::int64_t> timestamp) {
  if (!verifyingSeek) return false;
  verifyingSeek = false;
  const AVRational base = stream().time_base;
  if (timestamp) {
    if (__builtin_sub_overflow(*timestamp, timelineStart, &*timestamp)) return false;
    if (av_compare_ts(*timestamp, base, range.start, kRangeClock) <= 0) return false;
  }
  // The earliest place to go back to: the track's first picture.
  const std::int64_t first =
      stream().start_time != AV_NOPTS_VALUE ? stream().start_time : timelineStart;
  if (seekTarget <= first || seeksBack >= 30) return false;
  const std::int64_t back =
      av_rescale_q(std::int64_t{TimeRange::kTimescale} << seeksBack++, kRangeClock, base);
  seekTarget = seekTarget - back > first ? seekTarget - back : first;
  avcodec_flush_buffers(decoder.get());
  flushed = false;
  lastPacketDamaged = false;
  lastDecodingTime = AV_NOPTS_VALUE;
  lastPictureTime = AV_NOPTS_VALUE;
  // Pictures in the filter are from before the new place.
  filter.reset();
  filterChecked = false;
  filterFlushed = false;
  waiting.reset();
  seenInterlaced = false;
  // Back at the start, the file is read from its first byte where the
  // container allows: a time search may again land past the first keyframe.
  int rc = seekTarget > first ? -1 : av_seek_frame(track.input.get(), -1, 0, AVSEEK_FLAG_BYTE);
  if (rc < 0) {
    rc = av_seek_frame(track.input.get(), track.streamIndex, seekTarget, AVSEEK_FLAG_BACKWARD);
  }
  if (rc < 0) {
    // What was read so far does not hold the range start, and the file
    // cannot be read from further back.
    fail(av::errorText(rc));
    return false;
  }
  verifyingSeek = seekTarget > first;
  return true;
}

std::optional<DecodedFrame> VideoSource::nextFrame() { return state_->ready.pop(); }

bool VideoSource::State::startFilterFor(const AVFrame& picture, const DisplayNeeds& wanted) {
  filterChecked = true;
  needs = wanted;
  if (!wanted.filters) return true;
  Expected<DisplayFilter> made = DisplayFilter::make(picture, stream().time_base, *wanted.filters);
  if (!made) {
    fail(made.failure().message);
    return false;
  }
  filter.emplace(std::move(*made));
  if (!filtered) filtered.reset(av_frame_alloc());
  if (!filtered) {
    fail("cannot set up the picture filter");
    return false;
  }
  return true;
}

std::optional<DecodedFrame> VideoSource::State::decodeNext() {
  State& s = *this;
  while (!s.finished && s.decoder) {
    // Pictures out of the display filter come first.
    if (s.filter) {
      Expected<bool> got = s.filter->receive(s.filtered.get());
      if (!got) {
        s.fail(got.failure().message);
        break;
      }
      if (*got) {
        const std::int64_t timestamp = s.filtered->pts;
        if (std::optional<DecodedFrame> frame = s.deliver(*s.filtered, timestamp)) return frame;
        continue;
      }
      if (s.filterFlushed) {
        if (!s.waiting) {
          s.finished = true;
          break;
        }
        // The filter is empty: the waiting picture goes on as it needs.
        av::FramePtr next = std::move(s.waiting);
        s.filter.reset();
        s.filterFlushed = false;
        if (!s.startFilterFor(*next, s.needs)) break;
        if (s.filter) {
          Expected<void> sent = s.filter->send(next.get());
          if (!sent) {
            s.fail(sent.failure().message);
            break;
          }
          continue;
        }
        const std::int64_t timestamp = next->pts;
        if (std::optional<DecodedFrame> frame = s.deliver(*next, timestamp)) return frame;
        continue;
      }
    }
    int rc = avcodec_receive_frame(s.decoder.get(), s.decoded.get());
    if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) {
      if (rc == AVERROR(EAGAIN) && !s.flushed && s.feedDecoder()) continue;
      if (!s.failure && s.landedLate(std::nullopt)) continue;
      if (s.filter && !s.failure && !s.filterFlushed) {
        // The last pictures are still in the filter.
        s.filterFlushed = true;
        if (Expected<void> sent = s.filter->send(nullptr); !sent) s.fail(sent.failure().message);
        continue;
      }
      s.finished = true;
      break;
    }
    if (rc == AVERROR_INVALIDDATA) continue;
    if (rc < 0) {
      s.fail(av::errorText(rc));
      break;
    }

    ++s.picturesDecoded;
    std::int64_t timestamp = s.decoded->best_effort_timestamp;
    if (timestamp == AV_NOPTS_VALUE) {
      std::optional<std::int64_t> counted = s.countedTime();
      if (!counted) {
        s.fail("its pictures carry no time");
        break;
      }
      timestamp = *counted;
    }
    s.lastPictureTime = timestamp;
    if (s.landedLate(timestamp)) {
      av_frame_unref(s.decoded.get());
      continue;
    }
    // Whether the picture needs deinterlacing or tone mapping, and whether
    // that is what the pictures before it needed.
    const AVFieldOrder order = s.stream().codecpar->field_order;
    s.seenInterlaced = s.seenInterlaced || s.decoded->interlaced_frame ||
                       (order != AV_FIELD_UNKNOWN && order != AV_FIELD_PROGRESSIVE);
    const DisplayNeeds wanted =
        displayNeeds(*s.decoded, s.seenInterlaced, s.decodeWidth, s.decodeHeight);
    if (!s.filterChecked || wanted != s.needs) {
      if (s.filter) {
        // The pictures in the filter come out first.
        s.decoded->pts = timestamp;
        s.waiting.reset(av_frame_alloc());
        if (!s.waiting) {
          s.fail("cannot set up the picture filter");
          break;
        }
        av_frame_move_ref(s.waiting.get(), s.decoded.get());
        s.needs = wanted;
        s.filterFlushed = true;
        if (Expected<void> sent = s.filter->send(nullptr); !sent) s.fail(sent.failure().message);
        continue;
      }
      if (!s.startFilterFor(*s.decoded, wanted)) break;
    }
    if (s.filter) {
      s.decoded->pts = timestamp;
      Expected<void> sent = s.filter->send(s.decoded.get());
      av_frame_unref(s.decoded.get());
      if (!sent) {
        s.fail(sent.failure().message);
        break;
      }
      continue;
    }
    if (std::optional<DecodedFrame> frame = s.deliver(*s.decoded, timestamp)) return frame;
  }
  return std::nullopt;
}

std::optional<DecodedFrame> VideoSource::State::deliver(AVFrame& picture, std::int64_t timestamp) {
  State::Place place = this->place(timestamp);
  if (place == State::Place::after) {
    // Pictures come in presentation order: the range is complete.
    av_frame_unref(&picture);
    finished = true;
    return std::nullopt;
  }
  if (place == State::Place::before) {
    av_frame_unref(&picture);
    return std::nullopt;
  }
  const double duration = showingTime(picture);
  // The container's word on the pixels' shape, else the stream's.
  const AVRational shape = av_guess_sample_aspect_ratio(
      track.input.get(), track.input->streams[track.streamIndex], &picture);
  const double pixelAspect =
      shape.num > 0 && shape.den > 0 ? static_cast<double>(shape.num) / shape.den : 1;
  if (scaling == Scaling::onRequest && !filter) {
    // A reference to the decoder's picture, scaled only if asked for.
    std::optional<SourcePicture> source = SourcePicture::referencing(picture);
    std::optional<UnscaledLuma> luma =
        source ? source->luma(decodeWidth, decodeHeight) : std::nullopt;
    if (luma) {
      av_frame_unref(&picture);
      Picture unscaled;
      unscaled.keepSource(std::make_shared<const SourcePicture>(std::move(*source)));
      return DecodedFrame{std::move(unscaled), seconds(timestamp), duration,
                          track.rotation,      pixelAspect,        luma};
    }
  }
  std::optional<Picture> scaled = scaler->scale(picture);
  // The stored picture is kept beside the scaled one when it is larger and
  // straight from the decoder (a display filter's pictures are already at the
  // decode size).
  if (scaled && !filter && picture.width > scaled->lumaView().width) {
    if (std::optional<SourcePicture> source = SourcePicture::referencing(picture)) {
      scaled->keepSource(std::make_shared<const SourcePicture>(std::move(*source)));
    }
  }
  av_frame_unref(&picture);
  if (!scaled) {
    fail("cannot convert picture");
    return std::nullopt;
  }
  return DecodedFrame{std::move(*scaled), seconds(timestamp), duration,
                      track.rotation,     pixelAspect,        std::nullopt};
}

Expected<void> VideoSource::scale(DecodedFrame& frame) {
  if (!frame.unscaled) return {};
  State& s = *state_;
  const std::shared_ptr<const SourcePicture> source = frame.picture.source();
  std::optional<Picture> scaled =
      source && s.requestScaler ? s.requestScaler->scale(source->frame()) : std::nullopt;
  if (!scaled) {
    s.scalingFailed = true;
    return Failure{"cannot convert picture"};
  }
  // The picture as decoded stays with the scaled one when it is larger, as
  // with pictures scaled on decoding.
  if (source->width() > scaled->lumaView().width) scaled->keepSource(source);
  frame.picture = std::move(*scaled);
  frame.unscaled.reset();
  return {};
}

std::optional<ReadFailure> VideoSource::readFailure() {
  state_->stopDecoding();
  if (!state_->failure && state_->scalingFailed) return ReadFailure{"cannot convert picture"};
  return state_->failure;
}

NaturalSize VideoSource::naturalSize() const {
  return {state_->track.naturalWidth, state_->track.naturalHeight};
}
float VideoSource::frameRate() const { return state_->track.frameRate; }
double VideoSource::assetDuration() const { return state_->track.assetDuration; }
DisplayRotation VideoSource::rotation() const { return state_->track.rotation; }
double VideoSource::pixelAspect() const { return state_->track.pixelAspect; }
std::int64_t VideoSource::picturesDecoded() const { return state_->picturesDecoded; }

}  // namespace trimbay
