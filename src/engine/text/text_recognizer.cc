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
  if (!recognizer.readBatch({cv::Mat(kHeight, kNarrowestInput, CV_8UC3, cv::Scalar::all(0))})) {
    return Failure{"cannot load model " + modelPath + ": not the text recognition model for " +
                   keysPath};
  }
  return recognizer;
}

Expected<std::vector<DecodedLine>> TextRecognizer::readCrops(const std::vector<cv::Mat>& crops) {
  return catchingOpenCv([&] { return readLines(crops); });
}

Expected<std::vector<DecodedLine>> TextRecognizer::readLines(const std::vector<cv::Mat>& crops) {
  // Lines of similar shape go through the network together.
  std::vector<std::size_t> order(crops.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return crops[a].cols * crops[b].rows < crops[b].cols * crops[a].rows;
  });
  std::vector<DecodedLine> lines(crops.size());
  for (std::size_t start = 0; start < order.size(); start += kBatch) {
    std::vector<cv::Mat> batch;
    const std::size_t end = std::min(order.size(), start + kBatch);
    for (std::size_t i = start; i < end; ++i) batch.push_back(crops[order[i]]);
    Expected<std::vector<DecodedLine>> read = readBatch(batch);
    if (!read) return read.failure();
    for (std::size_t i = start; i < end; ++i) lines[order[i]] = std::move((*read)[i - start]);
  }
  return lines;
}

Expected<std::vector<DecodedLine>> TextRecognizer::readBatch(const std::vector<cv::Mat>& crops) {
  // Each crop scaled to 48 rows with its aspect kept, and padded with zeros on
  // the right to the widest of the batch (at least 320).
  std::vector<int> widths;
  int inputWidth = kNarrowestInput;
  for (const cv::Mat& crop : crops) {
    const int width = std::clamp(
        static_cast<int>(std::ceil(static_cast<double>(kHeight) * crop.cols / crop.rows)), 1,
        kWidestInput);
    widths.push_back(width);
    inputWidth = std::max(inputWidth, width);
  }
  const std::size_t plane = static_cast<std::size_t>(kHeight) * inputWidth;
  input_.assign(crops.size() * 3 * plane, 0.0f);
  static const InputWriter writer(kTextRecognizerInput);
  cv::Mat scaled;
  for (std::size_t n = 0; n < crops.size(); ++n) {
    cv::resize(crops[n], scaled, cv::Size(widths[n], kHeight), 0, 0, cv::INTER_LINEAR);
    writer.write(scaled, input_.data() + n * 3 * plane, inputWidth, kHeight);
  }
  const onnx::InputTensor tensor{input_.data(),
                                 {static_cast<std::int64_t>(crops.size()), 3, kHeight, inputWidth}};
  Expected<std::vector<onnx::OutputTensor>> outputs = session_.run({&tensor, 1});
  if (!outputs) return outputs.failure();
  const onnx::OutputTensor& out = outputs->front();
  if (out.shape().size() != 3 || out.shape()[0] != static_cast<std::int64_t>(crops.size())) {
    return Failure{"unexpected text recogniser output"};
  }
  const std::size_t steps = static_cast<std::size_t>(out.shape()[1]);
  const std::size_t classes = static_cast<std::size_t>(out.shape()[2]);
  // A score for the blank, each key and the space.
  if (classes != keys_.size() + 2) return Failure{"unexpected text recogniser output"};
  std::vector<DecodedLine> lines;
  for (std::size_t n = 0; n < crops.size(); ++n) {
    lines.push_back(decodeCtc(out.values().subspan(n * steps * classes, steps * classes), steps,
                              classes, keys_));
    lines.back().stepWidth =
        static_cast<double>(inputWidth) / static_cast<double>(steps) * crops[n].cols / widths[n];
  }
  return lines;
}

}  // namespace trimbay
