/*
 * Scales decoded pictures to the pool's size in NV12 with libswscale. scale() first has
 * prepareScaler() fit the cached context to the picture's size, format and range, then writes into
 * a pooled frame that the returned Picture keeps alive. The context and `sourceRange_` carry over
 * between calls, so one scaler serves one thread at a time.
 */
#include "video/nv12_scaler.h"

namespace trimbay {

bool isFullRange(const AVFrame& frame) {
  // The YUVJ formats mean full range by themselves, whatever `color_range` says. For the others an
  // unspecified range counts as video range.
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

bool Nv12Scaler::prepareScaler(const AVFrame& decoded) {
  SwsContext* previous = scaler_.get();
  SwsContext* context = sws_getCachedContext(
      scaler_.release(), decoded.width, decoded.height, static_cast<AVPixelFormat>(decoded.format),
      pool_->width(), pool_->height(), AV_PIX_FMT_NV12, SWS_BILINEAR, nullptr, nullptr, nullptr);
  scaler_.reset(context);
  if (context == nullptr) return false;

  // Whatever the source range, the output is video range.
  int range = isFullRange(decoded) ? 1 : 0;
  if (context != previous || range != sourceRange_) {
    int* inverseTable = nullptr;
    int* table = nullptr;
    int sourceRange = 0, targetRange = 0, brightness = 0, contrast = 0, saturation = 0;
    // The current settings are read first so that only the two ranges change; the 0 for the target
    // is video range.
    if (sws_getColorspaceDetails(context, &inverseTable, &sourceRange, &table, &targetRange,
                                 &brightness, &contrast, &saturation) >= 0) {
      sws_setColorspaceDetails(context, inverseTable, range, table, 0, brightness, contrast,
                               saturation);
    }
    sourceRange_ = range;
  }
  return true;
}

std::optional<Picture> Nv12Scaler::scale(const AVFrame& decoded) {
  if (decoded.width <= 0 || decoded.height <= 0) return std::nullopt;
  if (!prepareScaler(decoded)) return std::nullopt;
  std::shared_ptr<AVFrame> output = pool_->acquire();
  if (!output) return std::nullopt;
  int rows = sws_scale(scaler_.get(), decoded.data, decoded.linesize, 0, decoded.height,
                       output->data, output->linesize);
  if (rows <= 0) return std::nullopt;
  const int width = pool_->width();
  const int height = pool_->height();
  PlaneView luma{output->data[0], width, height, output->linesize[0]};
  // Chroma halves are rounded up so that odd sizes keep their last column and row: 1919 × 1079
  // gives 960 × 540.
  PlaneView chroma{output->data[1], (width + 1) / 2, (height + 1) / 2, output->linesize[1]};
  return Picture(luma, chroma, std::move(output));
}

}  // namespace trimbay
