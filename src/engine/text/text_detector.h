// Where the lines of text are: the PP-OCRv4 detector (a differentiable-
// binarisation network) gives a text probability map, which is binarised and
// turned into one box per line.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <opencv2/core.hpp>

#include "engine/runtime/onnx_runtime.h"

namespace trimbay {

// A line of text where the detector found one, and the detector's mean text
// probability inside it (at least kBoxThreshold).
struct DetectedLine {
  cv::Rect2d box;
  float score = 0;
  // The line along its own axes, when it is turned (a sign filmed at an
  // angle): read from there, reported by `box`, its upright bounds.
  std::optional<cv::RotatedRect> turned;
};

class TextDetector {
 public:
  // The longest side the detector sees; smaller frames are not enlarged.
  static constexpr int kLongestSide = 960;
  static constexpr float kPixelThreshold = 0.3f;
  static constexpr float kBoxThreshold = 0.6f;
  static constexpr double kUnclipRatio = 1.5;

  static Expected<TextDetector> load(std::shared_ptr<onnx::Runtime> runtime,
                                     const std::string& modelPath);

  // One detector per thread: its buffers are its own. Another thread gets one
  // of its own from this, sharing the loaded model.
  TextDetector forAnotherThread() const { return TextDetector(session_); }
  TextDetector(TextDetector&&) noexcept = default;
  TextDetector& operator=(TextDetector&&) noexcept = default;
  TextDetector(const TextDetector&) = delete;
  TextDetector& operator=(const TextDetector&) = delete;

  // The lines of an RGB frame with axis-aligned boxes in frame pixels, at
  // least `minimumHeight` pixels high, in reading order: top to bottom, then
  // left to right. The frame is looked at with its longest side at most
  // `longest`.
  Expected<std::vector<DetectedLine>> detect(const cv::Mat& rgb, double minimumHeight,
                                             int longest = kLongestSide);
  // The same for a part of a picture, which may be small: where it fits
  // within `longest`, it is padded with its mean colour to the detector's
  // multiple of 32 pixels rather than scaled to it, so that its letters keep
  // their shape (a part 40 pixels high would otherwise be squeezed to 32).
  Expected<std::vector<DetectedLine>> detectPart(const cv::Mat& rgb, double minimumHeight,
                                                 int longest = kLongestSide);

 private:
  explicit TextDetector(onnx::Session session) : session_(std::move(session)) {}
  Expected<std::vector<DetectedLine>> detectLines(const cv::Mat& rgb, double minimumHeight,
                                                  int longest);

  onnx::Session session_;
  cv::Mat resized_;
  std::vector<float> input_;
};

// The detector's input size for a frame: each side scaled so that the longest
// is at most `longest`, then rounded to a multiple of 32 (at least 32).
cv::Size detectorInputSize(int width, int height, int longest);

// Lines from a probability map (values 0 to 1), boxes in map pixels.
std::vector<DetectedLine> linesFromProbabilities(const cv::Mat& probabilities);

// Joins the pieces of one line that the detector split: straight boxes on one
// row (sharing at least 0.7 of the lower one's height, heights within 1.3 of
// each other) that overlap or lie less than 0.6 of their height apart, about
// two spaces between words; lines meant apart (columns, captions side by
// side) lie further apart. The detector splits a line where its colour
// changes (a karaoke line lit word by word) or at a separator of a fast
// ticker, and each piece read alone doubles or strands the letters at the cut.
void joinSplitLines(std::vector<DetectedLine>& lines);

// Sorts lines top to bottom; lines on one row (their tops less than half the
// lower box's height apart) go left to right.
void sortInReadingOrder(std::vector<DetectedLine>& lines);

}  // namespace trimbay
