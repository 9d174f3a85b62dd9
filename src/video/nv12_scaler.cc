#include "video/nv12_scaler.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace trimbay {

namespace {

bool isFullRange(const AVFrame& frame) {
  switch (frame.format) {
    case AV_PIX_FMT_YUVJ420P:
    case AV_PIX_FMT_YUVJ422P:
    case AV_PIX_FMT_YUVJ444P:
    case AV_PIX_FMT_YUVJ440P:
    case AV_PIX_FMT_YUVJ411P:
      return true;
    default:
      return frame.color_range == AVCOL_RANGE_JPEG;
  }
}

}  // namespace

bool Nv12Scaler::prepareScaler(const AVFrame& decoded) {
  SwsContext* previous = scaler_.get();
  SwsContext* context = sws_getCachedContext(
      scaler_.release(), decoded.width, decoded.height, static_cast<AVPixelFormat>(decoded.format),
      width_, height_, AV_PIX_FMT_NV12, SWS_BILINEAR, nullptr, nullptr, nullptr);
  scaler_.reset(context);
  if (context == nullptr) return false;

  // Whatever the source range, the output is video range.
  int range = isFullRange(decoded) ? 1 : 0;
  if (context != previous || range != sourceRange_) {
    int* inverseTable = nullptr;
    int* table = nullptr;
    int sourceRange = 0, targetRange = 0, brightness = 0, contrast = 0, saturation = 0;
    if (sws_getColorspaceDetails(context, &inverseTable, &sourceRange, &table, &targetRange,
                                 &brightness, &contrast, &saturation) >= 0) {
      sws_setColorspaceDetails(context, inverseTable, range, table, 0, brightness, contrast,
                               saturation);
    }
    sourceRange_ = range;
  }
  return true;
}

bool Nv12Scaler::prepareOutput() {
  // Reuse the buffer unless a picture handed out earlier still points into it.
  if (output_ && output_.use_count() == 1) return true;
  av::FramePtr frame(av_frame_alloc());
  if (!frame) return false;
  frame->format = AV_PIX_FMT_NV12;
  frame->width = width_;
  frame->height = height_;
  if (av_frame_get_buffer(frame.get(), 0) < 0) return false;
  output_ = std::shared_ptr<AVFrame>(frame.release(), av::FrameDeleter{});
  return true;
}

std::optional<Picture> Nv12Scaler::scale(const AVFrame& decoded) {
  if (decoded.width <= 0 || decoded.height <= 0) return std::nullopt;
  if (!prepareScaler(decoded) || !prepareOutput()) return std::nullopt;
  int rows = sws_scale(scaler_.get(), decoded.data, decoded.linesize, 0, decoded.height,
                       output_->data, output_->linesize);
  if (rows <= 0) return std::nullopt;
  PlaneView luma{output_->data[0], width_, height_, output_->linesize[0]};
  PlaneView chroma{output_->data[1], (width_ + 1) / 2, (height_ + 1) / 2, output_->linesize[1]};
  return Picture(luma, chroma, output_);
}

}  // namespace trimbay
