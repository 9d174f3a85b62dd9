/*
 * Converts 8-bit RGB pictures into a model's float tensor by table lookup. The constructor works
 * out the result of all 256 sample values for each picture channel; write() then only looks values
 * up and places them by the form's channel order and layout.
 */
#include "engine/model_input.h"

#include <cstddef>

namespace trimbay {

InputWriter::InputWriter(const ModelInput& form) : form_(form) {
  // Every sample value through OpenCV's own conversion, as a whole picture
  // would go.
  cv::Mat ramp(1, 256, CV_8UC1);
  for (int s = 0; s < 256; ++s) ramp.at<std::uint8_t>(0, s) = static_cast<std::uint8_t>(s);
  for (int c = 0; c < 3; ++c) {
    const int model = form.bgr ? 2 - c : c;  // picture channel c's place in the model
    cv::Mat converted;
    // With mean 0.5 and deviation 0.5 the scale is 1/127.5 and the offset −1, so 0 becomes −1 and
    // 255 becomes 1.
    ramp.convertTo(converted, CV_32F, 1.0 / (255.0 * form.deviation[model]),
                   -form.mean[model] / form.deviation[model]);
    for (int s = 0; s < 256; ++s) values_[c][s] = converted.at<float>(0, s);
  }
}

void InputWriter::write(const cv::Mat& rgb, float* out, int width, int height) const {
  const std::size_t plane = static_cast<std::size_t>(width) * height;
  for (int y = 0; y < rgb.rows; ++y) {
    const cv::Vec3b* row = rgb.ptr<cv::Vec3b>(y);
    const std::size_t rowStart = static_cast<std::size_t>(y) * width;
    for (int x = 0; x < rgb.cols; ++x) {
      for (int c = 0; c < 3; ++c) {
        const int model = form_.bgr ? 2 - c : c;
        const float value = values_[c][row[x][c]];
        if (form_.layout == ModelInput::Layout::channelsLast) {
          out[(rowStart + x) * 3 + model] = value;
        } else {
          // In a 4 × 2 tensor a plane holds 8 values, so model channel 2 at x 1, y 1 lands at 16 +
          // 4 + 1 = 21.
          out[model * plane + rowStart + x] = value;
        }
      }
    }
  }
}

}  // namespace trimbay
