/*
 * Turns one track's packets into pictures with times, through FFmpeg's send and receive calls.
 * next() asks the decoder for a picture and, while it has none ready, has feed() send one more
 * packet. When input ends, feed() puts the decoder into draining, and next() hands out the
 * pictures still inside before it reports the end. The time of the last picture is carried along
 * so that countedTime() can time one that comes without.
 */
#include "video/picture_decoder.h"

#include <string_view>

#include "video/stream_decoder.h"
#include "video/track_loader.h"

namespace trimbay {

namespace {
// The decoder's own threads. The analysis takes the other core.
constexpr int kDecoderThreads = 2;

// FFmpeg's own VP8 and VP9 decoders pass over the alpha plane that WebM
// carries beside the picture (a browser's or an editor's export with a
// transparent background); libvpx's decode it.
const AVCodec* decoderFor(const AVStream& stream) {
  const AVCodecID id = stream.codecpar->codec_id;
  const AVDictionaryEntry* alpha = av_dict_get(stream.metadata, "alpha_mode", nullptr, 0);
  if ((id == AV_CODEC_ID_VP8 || id == AV_CODEC_ID_VP9) && alpha != nullptr &&
      std::string_view(alpha->value) == "1") {
    // An FFmpeg built without libvpx has no such decoder; the picture is then decoded without its
    // alpha.
    if (const AVCodec* withAlpha =
            avcodec_find_decoder_by_name(id == AV_CODEC_ID_VP8 ? "libvpx" : "libvpx-vp9")) {
      return withAlpha;
    }
  }
  return avcodec_find_decoder(id);
}

}  // namespace

PictureDecoder::PictureDecoder(AVFormatContext& input, int streamIndex,
                               const TrackTimeline& timeline)
    : input_(&input), streamIndex_(streamIndex), timeline_(&timeline) {}

Expected<PictureDecoder> PictureDecoder::open(AVFormatContext& input, int streamIndex,
                                              const TrackTimeline& timeline,
                                              const std::string& path) {
  auto cannotDecode = [&](const std::string& description) {
    return Failure{"cannot decode " + path + ": " + description};
  };
  PictureDecoder made(input, streamIndex, timeline);
  made.packet_.reset(av_packet_alloc());
  made.decoded_.reset(av_frame_alloc());
  if (!made.packet_ || !made.decoded_) return Failure{"cannot read " + path};
  Expected<av::CodecContextPtr> decoder =
      openStreamDecoder(made.stream(), decoderFor(made.stream()), [&](AVCodecContext& context) {
        context.pkt_timebase = made.stream().time_base;
        context.thread_count = kDecoderThreads;
        // The limits and threads have to be set before the decoder is opened.
        context.max_pixels = kMostPixels;
        context.thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
      });
  if (!decoder) return cannotDecode(decoder.failure().message);
  made.decoder_ = std::move(*decoder);

  // A raw stream's pictures are timed by its frame rate alone.
  if ((input.iformat->flags & AVFMT_NOTIMESTAMPS) != 0 && !statedRate(made.stream())) {
    // countedTime() could time only the first picture of such a stream, so it is refused before
    // anything is decoded.
    return cannotDecode("its pictures carry no time and it states no frame rate");
  }
  return made;
}

Expected<std::optional<std::int64_t>> PictureDecoder::next() {
  while (true) {
    const int rc = avcodec_receive_frame(decoder_.get(), decoded_.get());
    if (rc == AVERROR(EAGAIN) && !flushed_) {
      if (Expected<void> fed = feed(); !fed) return fed.failure();
      continue;
    }
    // Once flushed, EAGAIN counts as the end too: feeding a drained decoder again would lead
    // nowhere.
    if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return std::optional<std::int64_t>{};
    // A damaged picture is passed over, and the loop asks for the one after it.
    if (rc == AVERROR_INVALIDDATA) continue;
    if (rc < 0) return Failure{av::errorText(rc)};

    std::int64_t timestamp = decoded_->best_effort_timestamp;
    if (timestamp == AV_NOPTS_VALUE) {
      const std::optional<std::int64_t> counted = countedTime();
      if (!counted) return Failure{"its pictures carry no time"};
      timestamp = *counted;
    }
    // Times the stream gives are kept as well as counted ones, so counting goes on from whichever
    // came last.
    lastPictureTime_ = timestamp;
    return std::optional<std::int64_t>{timestamp};
  }
}

Expected<void> PictureDecoder::feed() {
  while (true) {
    int rc = av_read_frame(input_, packet_.get());
    if (rc == AVERROR_EOF) {
      // av_read_frame() can report a read error as the end of the file; the io context still holds
      // the error. It is looked at first, so that its text is the one given.
      if (input_->pb != nullptr && input_->pb->error < 0) {
        return Failure{av::errorText(input_->pb->error)};
      }
      if (std::optional<std::string> cut = cutShort_.atEnd(stream(), *timeline_)) {
        return Failure{*cut};
      }
      // A null packet starts draining: pictures held back for reordering or by frame threads come
      // out.
      avcodec_send_packet(decoder_.get(), nullptr);
      flushed_ = true;
      return {};
    }
    if (rc < 0) return Failure{av::errorText(rc)};
    if (packet_->stream_index != streamIndex_) {
      av_packet_unref(packet_.get());
      continue;
    }
    // Noted before sending, as the packet is emptied right after.
    cutShort_.note(*packet_);
    // next() calls feed() only after the decoder has asked for input, so it has room for this
    // packet.
    rc = avcodec_send_packet(decoder_.get(), packet_.get());
    av_packet_unref(packet_.get());
    // Damaged data in one packet is concealed by the decoder; anything else
    // stops reading.
    if (rc < 0 && rc != AVERROR(EAGAIN) && rc != AVERROR_INVALIDDATA) {
      return Failure{av::errorText(rc)};
    }
    return {};
  }
}

std::optional<std::int64_t> PictureDecoder::countedTime() const {
  if (lastPictureTime_ == AV_NOPTS_VALUE) return timeline_->firstPicture();
  const std::optional<AVRational> rate = statedRate(stream());
  if (!rate) return std::nullopt;
  // At 25 pictures a second and a time base of 1/90000, the step is 3600.
  const std::int64_t step = av_rescale_q(1, av_inv_q(*rate), stream().time_base);
  std::int64_t next = 0;
  // A time base much coarser than a frame rounds the step to 0, which would give every counted
  // picture the same time; that and an overflow count as no time.
  if (step <= 0 || __builtin_add_overflow(lastPictureTime_, step, &next)) return std::nullopt;
  return next;
}

void PictureDecoder::restart() {
  // A drained decoder takes no more packets until it is flushed, so clearing `flushed_` alone
  // would not be enough.
  avcodec_flush_buffers(decoder_.get());
  flushed_ = false;
  cutShort_.restart();
  lastPictureTime_ = AV_NOPTS_VALUE;
}

}  // namespace trimbay
