#include "video/video_source.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <thread>

#include "video/bounded_queue.h"
#include "video/display_stage.h"
#include "video/picture_decoder.h"
#include "video/range_seek.h"
#include "video/track_loader.h"
#include "video/track_timeline.h"

namespace trimbay {

namespace {
// Pictures decoded ahead of the one in the run's hand: three, or as many
// as kAheadBytes of the decoder's pictures hold, at least one (a 2160p
// picture in 4:2:0 is 12 MB).
constexpr std::size_t kPicturesAhead = 3;
constexpr double kAheadBytes = 16 << 20;

std::size_t picturesAhead(double width, double height) {
  const double each = std::max(width * height * 1.5, 1.0);
  return std::clamp<std::size_t>(static_cast<std::size_t>(kAheadBytes / each), 1, kPicturesAhead);
}
}  // namespace

// Wires the parts: the decoder gives pictures, the seek checks where they
// start, the display stage filters them, and delivery makes them frames; all
// on a thread of its own, which hands frames over through a short queue.
struct VideoSource::State {
  std::string path;
  LoadedTrack track;

  std::optional<TrackTimeline> timeline;
  std::optional<PictureDecoder> decoder;
  std::optional<RangeSeek> seek;
  std::optional<DisplayStage> display;
  std::optional<FrameDelivery> delivery;

  BoundedQueue<DecodedFrame> ready{kPicturesAhead};
  std::thread decoding;
  // Every picture the decoder gave, those before the range included.
  std::atomic<std::int64_t> picturesDecoded{0};
  bool finished = false;  // no more frames will be handed out
  std::optional<ReadFailure> failure;

  AVStream& stream() const { return *track.input->streams[track.streamIndex]; }

  // Ends reading with `description`; false, for a step that has failed.
  bool fail(std::string description) {
    failure = ReadFailure{std::move(description)};
    finished = true;
    return false;
  }

  // The next frame of the range; nothing at the end, or when reading fails.
  std::optional<DecodedFrame> decodeNext();
  // Takes the decoder's next picture to the display stage; false when
  // reading has stopped.
  bool decodeOne();
  // `picture` as the run's frame when it lies in the range; nothing when it
  // does not (after the range, reading ends) or cannot be converted (reading
  // fails). Lets go of the picture.
  std::optional<DecodedFrame> deliver(AVFrame& picture);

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
  auto size = computeDecodeSize(s.track.naturalWidth, s.track.naturalHeight, decodeLimit);
  // Pictures are at least 2 × 2: the scaler cannot produce an empty one.
  if (!size || size->width > INT_MAX || size->height > INT_MAX ||
      !(s.track.naturalWidth * s.track.naturalHeight <= static_cast<double>(kMostPixels))) {
    return Failure{"cannot decode " + s.path + ": picture size out of range"};
  }
  const int width = static_cast<int>(std::max<std::int64_t>(size->width, 2));
  const int height = static_cast<int>(std::max<std::int64_t>(size->height, 2));

  AVFormatContext& input = *s.track.input;
  s.timeline.emplace(input, s.stream(), makeTimeRange(start, end));
  Expected<PictureDecoder> decoder =
      PictureDecoder::open(input, s.track.streamIndex, *s.timeline, s.path);
  if (!decoder) return decoder.failure();
  s.decoder.emplace(std::move(*decoder));
  s.display.emplace(s.stream().time_base, s.stream().codecpar->field_order, width, height);
  s.delivery.emplace(width, height, scaling);
  s.seek.emplace(input, s.track.streamIndex, *s.timeline);
  s.seek->begin();
  s.ready.setCapacity(picturesAhead(s.track.naturalWidth, s.track.naturalHeight));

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

std::optional<DecodedFrame> VideoSource::State::decodeNext() {
  while (!finished) {
    // Pictures out of the display stage come first.
    Expected<AVFrame*> shown = display->take();
    if (!shown) {
      fail(shown.failure().message);
      break;
    }
    if (*shown != nullptr) {
      if (std::optional<DecodedFrame> frame = deliver(**shown)) return frame;
      continue;
    }
    if (display->done()) {
      finished = true;
      break;
    }
    if (!decodeOne()) break;
  }
  return std::nullopt;
}

bool VideoSource::State::decodeOne() {
  Expected<std::optional<std::int64_t>> timestamp = decoder->next();
  if (!timestamp) return fail(timestamp.failure().message);
  if (*timestamp) ++picturesDecoded;
  // The first picture after a seek, or the end, may show that the seek
  // landed too late.
  Expected<bool> late = seek->landedLate(*timestamp);
  if (!late) return fail(late.failure().message);
  if (*late) {
    // What was decoded is from before the new place.
    if (*timestamp) av_frame_unref(&decoder->picture());
    decoder->restart();
    display->restart();
    return true;
  }
  if (!*timestamp) {
    // The last pictures are still in the display filter.
    if (Expected<void> ended = display->end(); !ended) return fail(ended.failure().message);
    return true;
  }
  AVFrame& picture = decoder->picture();
  picture.pts = **timestamp;
  if (Expected<void> put = display->put(picture); !put) return fail(put.failure().message);
  return true;
}

std::optional<DecodedFrame> VideoSource::State::deliver(AVFrame& picture) {
  const std::int64_t timestamp = picture.pts;
  const TrackTimeline::Place place = timeline->place(timestamp);
  if (place != TrackTimeline::Place::inside) {
    // Pictures come in presentation order: after the range, it is complete.
    av_frame_unref(&picture);
    if (place == TrackTimeline::Place::after) finished = true;
    return std::nullopt;
  }
  const AVRational base = stream().time_base;
  FrameTiming timing;
  timing.presentationTime = timeline->seconds(timestamp);
  if (picture.pkt_duration > 0 && base.num > 0 && base.den > 0) {
    timing.duration = static_cast<double>(picture.pkt_duration) * base.num / base.den;
  } else if (track.frameRate > 0) {
    timing.duration = 1.0 / static_cast<double>(track.frameRate);
  }
  timing.rotation = track.rotation;
  // The container's word on the pixels' shape, else the stream's.
  const AVRational shape = av_guess_sample_aspect_ratio(track.input.get(), &stream(), &picture);
  timing.pixelAspect =
      shape.num > 0 && shape.den > 0 ? static_cast<double>(shape.num) / shape.den : 1;
  std::optional<DecodedFrame> frame = delivery->frame(picture, display->filtered(), timing);
  if (!frame) fail("cannot convert picture");
  return frame;
}

std::optional<DecodedFrame> VideoSource::nextFrame() { return state_->ready.pop(); }

Expected<void> VideoSource::scale(DecodedFrame& frame) {
  if (!state_->delivery) return {};
  return state_->delivery->scale(frame);
}

std::optional<ReadFailure> VideoSource::readFailure() {
  state_->stopDecoding();
  if (!state_->failure && state_->delivery && state_->delivery->scalingFailed()) {
    return ReadFailure{"cannot convert picture"};
  }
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
