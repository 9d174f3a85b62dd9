// How each model takes its picture, declared once, and the one routine that
// puts an 8-bit RGB picture into a model's input tensor that way.
#pragma once

#include <array>
#include <opencv2/core.hpp>

namespace trimbay {

struct ModelInput {
  // The tensor's order: channels last (NHWC) or first (NCHW).
  enum class Layout { channelsLast, channelsFirst };
  Layout layout = Layout::channelsLast;
  // Whether the channels go in B, G, R order rather than R, G, B.
  bool bgr = false;
  // Each sample s (0 to 255) goes in as (s / 255 − mean) / deviation, for the
  // channels in the model's order.
  std::array<double, 3> mean{0, 0, 0};
  std::array<double, 3> deviation{1, 1, 1};
};

// BlazeFace: NHWC, RGB, in [−1, 1].
inline constexpr ModelInput kFaceDetectorInput{
    ModelInput::Layout::channelsLast, false, {0.5, 0.5, 0.5}, {0.5, 0.5, 0.5}};
// UltraFace: NCHW, RGB, (sample − 127) / 128.
inline constexpr ModelInput kPoseFaceDetectorInput{ModelInput::Layout::channelsFirst,
                                                   false,
                                                   {127.0 / 255, 127.0 / 255, 127.0 / 255},
                                                   {128.0 / 255, 128.0 / 255, 128.0 / 255}};
// The face meshes: NHWC, RGB, in [0, 1].
inline constexpr ModelInput kFaceMeshInput{
    ModelInput::Layout::channelsLast, false, {0, 0, 0}, {1, 1, 1}};
// PP-OCR's detector: NCHW, B, G, R, with the means and deviations of the
// pictures it was trained on.
inline constexpr ModelInput kTextDetectorInput{
    ModelInput::Layout::channelsFirst, true, {0.485, 0.456, 0.406}, {0.229, 0.224, 0.225}};
// PP-OCR's recogniser: NCHW, B, G, R, in [−1, 1].
inline constexpr ModelInput kTextRecognizerInput{
    ModelInput::Layout::channelsFirst, true, {0.5, 0.5, 0.5}, {0.5, 0.5, 0.5}};

class InputWriter {
 public:
  explicit InputWriter(const ModelInput& form);

  // Writes `rgb` (8-bit, three channels) into the top left of one picture of
  // the tensor at `out`, `width` × `height` samples a channel; the rest of
  // that picture is left as it is. `rgb` must fit.
  void write(const cv::Mat& rgb, float* out, int width, int height) const;

 private:
  ModelInput form_;
  // Each sample goes in as sample · scale + offset, for the channels in the
  // model's order: OpenCV's own conversion.
  std::array<double, 3> scale_;
  std::array<double, 3> offset_;
  // Whether the whole picture converts in one pass: channels last, in the
  // picture's order, the same scale and offset for all three.
  bool whole_ = false;
};

}  // namespace trimbay
