/*
 * Builds a codec context in FFmpeg's required order, and the owning pointer frees it on every
 * early return.
 */
#include "video/stream_decoder.h"

namespace trimbay {

Expected<av::CodecContextPtr> openStreamDecoder(
    const AVStream& stream, const AVCodec* codec,
    const std::function<void(AVCodecContext&)>& configure) {
  if (codec == nullptr) return Failure{av::errorText(AVERROR_DECODER_NOT_FOUND)};
  av::CodecContextPtr decoder(avcodec_alloc_context3(codec));
  if (!decoder) return Failure{av::errorText(AVERROR(ENOMEM))};
  int rc = avcodec_parameters_to_context(decoder.get(), stream.codecpar);
  if (rc < 0) return Failure{av::errorText(rc)};
  // Settings such as the thread count must be in place before the codec is opened.
  if (configure) configure(*decoder);
  rc = avcodec_open2(decoder.get(), codec, nullptr);
  if (rc < 0) return Failure{av::errorText(rc)};
  return decoder;
}

}  // namespace trimbay
