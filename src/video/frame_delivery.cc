#include "video/frame_delivery.h"

#include "video/source_picture.h"

namespace trimbay {

FrameDelivery::FrameDelivery(int width, int height, Scaling scaling)
    : width_(width), height_(height), scaling_(scaling), scaler_(width, height) {
  if (scaling == Scaling::onRequest) requestScaler_.emplace(width, height);
}

std::optional<DecodedFrame> FrameDelivery::frame(AVFrame& picture, bool filtered,
                                                 const FrameTiming& timing) {
  auto made = [&timing](Picture content, std::optional<UnscaledLuma> luma) {
    return DecodedFrame{std::move(content), timing.presentationTime, timing.duration,
                        timing.rotation,    timing.pixelAspect,      luma};
  };
  if (scaling_ == Scaling::onRequest && !filtered) {
    // A reference to the decoder's picture, scaled only if asked for.
    std::optional<SourcePicture> source = SourcePicture::referencing(picture);
    std::optional<UnscaledLuma> luma = source ? source->luma(width_, height_) : std::nullopt;
    if (luma) {
      av_frame_unref(&picture);
      Picture unscaled;
      unscaled.keepSource(std::make_shared<const SourcePicture>(std::move(*source)));
      return made(std::move(unscaled), luma);
    }
  }
  std::optional<Picture> scaled = scaler_.scale(picture);
  // The stored picture is kept beside the scaled one when it is larger and
  // straight from the decoder (a display filter's pictures are already at the
  // decode size).
  if (scaled && !filtered && picture.width > scaled->lumaView().width) {
    if (std::optional<SourcePicture> source = SourcePicture::referencing(picture)) {
      scaled->keepSource(std::make_shared<const SourcePicture>(std::move(*source)));
    }
  }
  av_frame_unref(&picture);
  if (!scaled) return std::nullopt;
  return made(std::move(*scaled), std::nullopt);
}

Expected<void> FrameDelivery::scale(DecodedFrame& frame) {
  if (!frame.unscaled) return {};
  const std::shared_ptr<const SourcePicture> source = frame.picture.source();
  std::optional<Picture> scaled =
      source && requestScaler_ ? requestScaler_->scale(source->frame()) : std::nullopt;
  if (!scaled) {
    scalingFailed_ = true;
    return Failure{"cannot convert picture"};
  }
  // The picture as decoded stays with the scaled one when it is larger, as
  // with pictures scaled on decoding.
  if (source->width() > scaled->lumaView().width) scaled->keepSource(source);
  frame.picture = std::move(*scaled);
  frame.unscaled.reset();
  return {};
}

}  // namespace trimbay
