// Reading the text of one line: the PP-OCRv4 recogniser (CTC) on the line's
// crop, 48 pixels high.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "engine/runtime/onnx_runtime.h"
#include "engine/text/ctc_decoding.h"

namespace trimbay {

class TextRecognizer {
 public:
  static constexpr int kHeight = 48;
  static constexpr int kNarrowestInput = 320;
  static constexpr int kWidestInput = 3200;
  // Two characters whose peaks are this many line heights (box heights) apart
  // split a detected line in two: a run of background between two runs of
  // text that the detector took for one. Measured on subtitles, captions,
  // slides and printed pages: across word spaces and wide letters, peaks are
  // at most 1.35 heights apart.
  static constexpr double kSplitGapHeights = 2;

  static Expected<TextRecognizer> load(std::shared_ptr<onnx::Runtime> runtime,
                                       const std::string& modelPath, const std::string& keysPath);

  // The same model, with buffers of its own.
  TextRecognizer forAnotherThread() const { return TextRecognizer(session_, keys_); }

  // The text of each RGB crop of one line, in their order. Lines go through
  // the network one at a time. Measured against batches of six (lines of
  // similar shape padded to the widest): one at a time is 15% faster on the
  // 2160p benchmark clip and its peak memory 50 MB lower (372 against 422
  // MB), since the padding and the activations of six wide lines cost more
  // than the calls saved.
  Expected<std::vector<DecodedLine>> readCrops(const std::vector<cv::Mat>& crops);

 private:
  TextRecognizer(onnx::Session session, std::vector<std::string> keys)
      : session_(std::move(session)), keys_(std::move(keys)) {}
  Expected<DecodedLine> readLine(const cv::Mat& crop);

  onnx::Session session_;
  std::vector<std::string> keys_;
  std::vector<float> input_;
};

}  // namespace trimbay
