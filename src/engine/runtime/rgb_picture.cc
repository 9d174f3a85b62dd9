/*
 * Turns a decoded picture's luma and chroma planes into one three-channel image, then stretches
 * and turns it for display. uprightRgb builds on colourPicture and passes its failure on
 * unchanged. The planes are wrapped rather than copied, and the conversion writes to memory of its
 * own, so the result does not depend on the picture's lifetime.
 */
#include "engine/runtime/rgb_picture.h"

#include <cmath>

#include <opencv2/imgproc.hpp>

#include "engine/runtime/opencv_errors.h"

namespace trimbay {

Expected<cv::Mat> colourPicture(const Picture& picture, ColourOrder order) {
  const PlaneView& luma = picture.lumaView();
  const PlaneView& chroma = picture.chromaView();
  if (luma.base == nullptr || chroma.base == nullptr) return Failure{"picture has no pixels"};
  // One chroma pair serves two by two luma pixels, so an odd last column or row is cut: 641
  // becomes 640. A width of 1 becomes 0 and fails below.
  const int width = static_cast<int>(luma.width & ~std::int64_t{1});
  const int height = static_cast<int>(luma.height & ~std::int64_t{1});
  if (width <= 0 || height <= 0) return Failure{"picture has no pixels"};
  return catchingOpenCv([&]() -> Expected<cv::Mat> {
    // cv::Mat takes only a non-const pointer, hence the cast; the planes are only read.
    const cv::Mat y(height, width, CV_8UC1, const_cast<std::uint8_t*>(luma.base),
                    static_cast<std::size_t>(luma.bytesPerRow));
    const cv::Mat uv(height / 2, width / 2, CV_8UC2, const_cast<std::uint8_t*>(chroma.base),
                     static_cast<std::size_t>(chroma.bytesPerRow));
    cv::Mat colour;
    cv::cvtColorTwoPlane(
        y, uv, colour, order == ColourOrder::rgb ? cv::COLOR_YUV2RGB_NV12 : cv::COLOR_YUV2BGR_NV12);
    return colour;
  });
}

Expected<cv::Mat> uprightRgb(const Picture& picture, DisplayRotation rotation, double pixelAspect) {
  Expected<cv::Mat> converted = colourPicture(picture, ColourOrder::rgb);
  if (!converted) return converted;
  // Read here because the image is moved from below.
  const int width = converted->cols, height = converted->rows;
  return catchingOpenCv([&]() -> Expected<cv::Mat> {
    cv::Mat rgb = std::move(*converted);
    // Anamorphic video: pixels shown wider (or taller) than they are stored.
    // Within a tenth of a percent they count as square.
    if (std::isfinite(pixelAspect) && pixelAspect > 0 && std::abs(pixelAspect - 1) > 0.001 &&
        pixelAspect < 10 && pixelAspect > 0.1) {
      // One side grows and neither shrinks: 720 × 480 at an aspect of 0.9 becomes 720 × 533.
      const cv::Size shown =
          pixelAspect > 1 ? cv::Size(static_cast<int>(std::lround(width * pixelAspect)), height)
                          : cv::Size(width, static_cast<int>(std::lround(height / pixelAspect)));
      cv::Mat stretched;
      cv::resize(rgb, stretched, shown, 0, 0, cv::INTER_LINEAR);
      rgb = stretched;
    }
    if (rotation == DisplayRotation::upright) return rgb;
    // The small decoded picture is turned, after conversion: a few hundred
    // microseconds at 640 × 360.
    cv::Mat turned;
    // Turning comes after the stretch because the aspect refers to the stored picture's axes,
    // which a quarter turn swaps.
    cv::rotate(rgb, turned,
               rotation == DisplayRotation::clockwise90 ? cv::ROTATE_90_CLOCKWISE
               : rotation == DisplayRotation::halfTurn  ? cv::ROTATE_180
                                                        : cv::ROTATE_90_COUNTERCLOCKWISE);
    return turned;
  });
}

}  // namespace trimbay
