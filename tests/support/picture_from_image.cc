/*
 * Converts BGR images to NV12 pictures by way of OpenCV's planar I420, and fits images of other
 * proportions into a frame of a given size.
 */
#include "support/picture_from_image.h"

#include <algorithm>
#include <memory>
#include <opencv2/imgproc.hpp>
#include <vector>

namespace trimbay::test {

Picture pictureFromImage(const cv::Mat& bgr) {
  const int width = bgr.cols;
  const int height = bgr.rows;
  cv::Mat i420;
  cv::cvtColor(bgr, i420, cv::COLOR_BGR2YUV_I420);
  auto bytes = std::make_shared<std::vector<std::uint8_t>>(width * height * 3 / 2);
  const std::uint8_t* y = i420.ptr<std::uint8_t>();
  // I420 holds the whole U plane and then V, each a quarter of the luma's size: at 640 × 360, U
  // starts at byte 230400 and V at 288000.
  const std::uint8_t* u = y + width * height;
  const std::uint8_t* v = u + width * height / 4;
  std::copy(y, y + width * height, bytes->data());
  std::uint8_t* uv = bytes->data() + width * height;
  for (int i = 0; i < width * height / 4; ++i) {
    uv[2 * i] = u[i];
    uv[2 * i + 1] = v[i];
  }
  return Picture(PlaneView{bytes->data(), width, height, width},
                 PlaneView{uv, width / 2, height / 2, width}, bytes);
}

cv::Mat letterboxed(const cv::Mat& image, int width, int height) {
  // The smaller ratio keeps both sides inside the frame: 1920 × 1080 into 640 × 640 scales by 1/3
  // to 640 × 360, with 140 black rows above and below.
  const double scale =
      std::min(static_cast<double>(width) / image.cols, static_cast<double>(height) / image.rows);
  cv::Mat scaled;
  cv::resize(image, scaled, cv::Size(), scale, scale, cv::INTER_AREA);
  cv::Mat frame(height, width, image.type(), cv::Scalar::all(0));
  scaled.copyTo(frame(
      cv::Rect((width - scaled.cols) / 2, (height - scaled.rows) / 2, scaled.cols, scaled.rows)));
  return frame;
}

}  // namespace trimbay::test
