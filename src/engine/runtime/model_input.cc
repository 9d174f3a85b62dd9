#include "engine/runtime/model_input.h"

#include <cstddef>
#include <vector>

namespace trimbay {

InputWriter::InputWriter(const ModelInput& form) : form_(form) {
  for (int c = 0; c < 3; ++c) {
    scale_[c] = 1.0 / (255.0 * form.deviation[c]);
    offset_[c] = -form.mean[c] / form.deviation[c];
  }
  // The picture as it is, each sample converted by OpenCV in one pass.
  whole_ = form.layout == ModelInput::Layout::channelsLast && !form.bgr && scale_[0] == scale_[1] &&
           scale_[1] == scale_[2] && offset_[0] == offset_[1] && offset_[1] == offset_[2];
}

void InputWriter::write(const cv::Mat& rgb, float* out, int width, int height) const {
  const bool channelsLast = form_.layout == ModelInput::Layout::channelsLast;
  if (whole_) {
    cv::Mat tensor(rgb.rows, rgb.cols, CV_32FC3, out, static_cast<std::size_t>(width) * 3 * 4);
    rgb.convertTo(tensor, CV_32FC3, scale_[0], offset_[0]);
    return;
  }
  // Channel by channel, into the model's planes, or into its order.
  const std::size_t plane = static_cast<std::size_t>(width) * height;
  std::vector<cv::Mat> converted(3);
  cv::Mat samples;
  for (int c = 0; c < 3; ++c) {
    const int model = form_.bgr ? 2 - c : c;  // picture channel c's place in the model
    cv::extractChannel(rgb, samples, c);
    if (channelsLast) {
      samples.convertTo(converted[model], CV_32F, scale_[model], offset_[model]);
    } else {
      cv::Mat tensor(rgb.rows, rgb.cols, CV_32F, out + model * plane,
                     static_cast<std::size_t>(width) * 4);
      samples.convertTo(tensor, CV_32F, scale_[model], offset_[model]);
    }
  }
  if (channelsLast) {
    cv::Mat tensor(rgb.rows, rgb.cols, CV_32FC3, out, static_cast<std::size_t>(width) * 3 * 4);
    cv::merge(converted, tensor);
  }
}

}  // namespace trimbay
