/*
 * Turns crops of single text lines into characters by running an ONNX model on each and decoding
 * its scores. Loading reads the keys, opens the session and hands out a recogniser only once a
 * trial crop has passed through the same path as real ones. Each crop is then scaled, padded, run
 * and decoded in turn. The input buffer is a member refilled for every line, so one instance must
 * not read on two threads at once.
 */
#include "engine/text/text_recognizer.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numeric>
#include <opencv2/imgproc.hpp>

#include "engine/runtime/model_input.h"
#include "engine/runtime/opencv_errors.h"

namespace trimbay {

Expected<TextRecognizer> TextRecognizer::load(std::shared_ptr<onnx::Runtime> runtime,
                                              const std::string& modelPath,
                                              const std::string& keysPath) {
  std::ifstream file(keysPath);
  if (!file) return Failure{"cannot load model " + keysPath + ": cannot open the file"};
  std::vector<std::string> keys;
  // Empty lines stay in the list, since the number of keys is checked against the model's classes.
  for (std::string key; std::getline(file, key);) {
    if (!key.empty() && key.back() == '\r') key.pop_back();
    keys.push_back(key);
  }
  Expected<onnx::Session> session =
      onnx::Session::open(std::move(runtime), modelPath, 1, 1, "text recognition");
  if (!session) return session.failure();
  TextRecognizer recognizer(std::move(*session), std::move(keys));
  // Its output must be a step of scores for each of the keys, run once on a
  // black line as lines will be run.
  if (!recognizer.readCrops({cv::Mat(kHeight, kNarrowestInput, CV_8UC3, cv::Scalar::all(0))})) {
    return Failure{"cannot load model " + modelPath + ": not the text recognition model for " +
                   keysPath};
  }
  return recognizer;
}

Expected<std::vector<DecodedLine>> TextRecognizer::readCrops(const std::vector<cv::Mat>& crops) {
  return catchingOpenCv([&]() -> Expected<std::vector<DecodedLine>> {
    std::vector<DecodedLine> lines;
    lines.reserve(crops.size());
    for (const cv::Mat& crop : crops) {
      Expected<DecodedLine> read = readLine(crop);
      // One failed crop fails the whole call, so a result that succeeds has one line per crop.
      if (!read) return read.failure();
      lines.push_back(std::move(*read));
    }
    return lines;
  });
}

Expected<DecodedLine> TextRecognizer::readLine(const cv::Mat& crop) {
  // The crop scaled to 48 rows with its aspect kept, and padded with zeros on
  // the right to at least 320.
  const int width =
      std::clamp(static_cast<int>(std::ceil(static_cast<double>(kHeight) * crop.cols / crop.rows)),
                 1, kWidestInput);
  // A crop 200 by 40 becomes 240 wide and is padded to 320; one 4000 by 40 would be 4800 and is
  // squeezed to 3200.
  const int inputWidth = std::max(kNarrowestInput, width);
  // Refilling with zeros also clears the previous line's pixels from the padding.
  input_.assign(static_cast<std::size_t>(3) * kHeight * inputWidth, 0.0f);
  static const InputWriter writer(kTextRecognizerInput);
  cv::Mat scaled;
  cv::resize(crop, scaled, cv::Size(width, kHeight), 0, 0, cv::INTER_LINEAR);
  writer.write(scaled, input_.data(), inputWidth, kHeight);
  const onnx::InputTensor tensor{input_.data(), {1, 3, kHeight, inputWidth}};
  Expected<std::vector<onnx::OutputTensor>> outputs = session_.run({&tensor, 1});
  if (!outputs) return outputs.failure();
  const onnx::OutputTensor& out = outputs->front();
  if (out.shape().size() != 3 || out.shape()[0] != 1) {
    return Failure{"unexpected text recogniser output"};
  }
  const std::size_t steps = static_cast<std::size_t>(out.shape()[1]);
  const std::size_t classes = static_cast<std::size_t>(out.shape()[2]);
  // A score for the blank, each key and the space.
  if (classes != keys_.size() + 2) return Failure{"unexpected text recogniser output"};
  DecodedLine line = decodeCtc(out.values().first(steps * classes), steps, classes, keys_);
  // Converts a step to crop pixels: with 40 steps, the 200 wide crop above gives 320 / 40 * 200 /
  // 240, about 6.7. The steps span the padding too, hence inputWidth.
  line.stepWidth = static_cast<double>(inputWidth) / static_cast<double>(steps) * crop.cols / width;
  return line;
}

}  // namespace trimbay
