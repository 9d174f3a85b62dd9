/*
 * Finds the lines of text in an RGB picture with a neural network that gives each pixel a
 * probability of being text. A picture is resized to sides the network takes, run through the
 * session, and its probability map is cut into rotated boxes, which are scaled back to the
 * picture's pixels, joined where one line came out in pieces, and sorted for reading. detect()
 * does this for a whole picture; detectPart() pads a small one first so that it is not stretched.
 * Both go through detectLines(), with OpenCV's exceptions caught around it.
 */
#include "engine/text/text_detector.h"

#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>

#include "engine/runtime/model_input.h"
#include "engine/runtime/opencv_errors.h"
#include "engine/text/line_crop.h"

namespace trimbay {

namespace {

constexpr int kMaxCandidates = 1000;
// In pixels of the probability map, not of the picture: this one is tested before a box is grown,
// the next one after.
constexpr float kSmallestSide = 3;
constexpr float kSmallestExpandedSide = 5;
// Limits for joining pieces: the ratio of their heights, the rows they share as a part of the
// lower one's height, and the gap between them as a part of the higher one's.
constexpr double kSameLineHeights = 1.3;
constexpr double kSameRowShare = 0.7;
constexpr double kMostSplitGap = 0.6;

// Mean probability inside the rotated rectangle.
double meanInside(const cv::Mat& probabilities, const cv::RotatedRect& box) {
  const cv::Rect bounds =
      box.boundingRect() & cv::Rect(0, 0, probabilities.cols, probabilities.rows);
  if (bounds.empty()) return 0;
  cv::Point2f corners[4];
  box.points(corners);
  std::vector<cv::Point> polygon;
  for (const cv::Point2f& c : corners) {
    // Corners are moved to the coordinates of `bounds`, as the mask covers only that rectangle.
    // The mask leaves out the background in the corners of a turned box's upright bounds, which
    // would lower its mean.
    polygon.emplace_back(static_cast<int>(std::lround(c.x)) - bounds.x,
                         static_cast<int>(std::lround(c.y)) - bounds.y);
  }
  cv::Mat mask(bounds.size(), CV_8UC1, cv::Scalar(0));
  cv::fillPoly(mask, std::vector<std::vector<cv::Point>>{polygon}, cv::Scalar(1));
  return cv::mean(probabilities(bounds), mask)[0];
}

}  // namespace

cv::Size detectorInputSize(int width, int height, int longest) {
  // The scale stops at 1, so a small picture is not enlarged beyond the rounding to 32. With
  // `longest` 960, 1920 × 1080 is halved to 960 × 540, and 540 / 32 = 16.9 rounds to 17, giving
  // 960 × 544.
  const double scale = std::min(1.0, static_cast<double>(longest) / std::max(width, height));
  auto side = [&](int length) {
    return std::max(32, static_cast<int>(std::lround(length * scale / 32)) * 32);
  };
  return {side(width), side(height)};
}

std::vector<DetectedLine> linesFromProbabilities(const cv::Mat& probabilities) {
  // OpenCV's functions rather than its matrix expressions, which share state
  // between the threads that build them: lines are found on several at once.
  cv::Mat mask;
  cv::compare(probabilities, TextDetector::kPixelThreshold, mask, cv::CMP_GT);
  std::vector<std::vector<cv::Point>> contours;
  cv::findContours(mask, contours, cv::RETR_LIST, cv::CHAIN_APPROX_SIMPLE);
  if (contours.size() > kMaxCandidates) contours.resize(kMaxCandidates);

  std::vector<DetectedLine> lines;
  for (const std::vector<cv::Point>& contour : contours) {
    const cv::RotatedRect box = cv::minAreaRect(contour);
    if (std::min(box.size.width, box.size.height) < kSmallestSide) continue;
    const double score = meanInside(probabilities, box);
    if (score < TextDetector::kBoxThreshold) continue;
    // The network marks a shrunk core of each line: grow the box back by
    // area × ratio / perimeter on every side.
    const double area = static_cast<double>(box.size.width) * box.size.height;
    const double perimeter = 2.0 * (box.size.width + box.size.height);
    // For a long thin box this nears half its height times the ratio: 100 × 10 gives 1000 / 220,
    // about 4.5 times kUnclipRatio, on each side.
    const float grow = static_cast<float>(area * TextDetector::kUnclipRatio / perimeter);
    const cv::RotatedRect grown(
        box.center, cv::Size2f(box.size.width + 2 * grow, box.size.height + 2 * grow), box.angle);
    if (std::min(grown.size.width, grown.size.height) < kSmallestExpandedSide) continue;
    const cv::Rect2f bounds = grown.boundingRect2f();
    // The score is that of the core before growing. The box may reach past the map's edge here;
    // detectLines() clips it.
    lines.push_back({cv::Rect2d(bounds.x, bounds.y, bounds.width, bounds.height),
                     static_cast<float>(score), turnedLine(grown)});
  }
  return lines;
}

namespace {

bool pieceOfOneLine(const cv::Rect2d& a, const cv::Rect2d& b) {
  const double lower = std::min(a.height, b.height), higher = std::max(a.height, b.height);
  // Written as !(lower > 0) so that a NaN height is refused along with zero. Heights of 20 and 25
  // may be one line, 20 and 27 not.
  if (!(lower > 0) || higher > kSameLineHeights * lower) return false;
  const double shared = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
  if (shared < kSameRowShare * lower) return false;
  // Negative when the boxes overlap sideways, which passes. For heights of 20 and 25 the gap must
  // stay under 15 pixels.
  const double gap = std::max(a.x, b.x) - std::min(a.x + a.width, b.x + b.width);
  return gap < kMostSplitGap * higher;
}

}  // namespace

void joinSplitLines(std::vector<DetectedLine>& lines) {
  // Each join starts the search again, because the wider box may now reach a piece that was too
  // far from either half. It ends because every join removes a line.
  for (bool joined = true; joined;) {
    joined = false;
    for (std::size_t i = 0; i < lines.size() && !joined; ++i) {
      for (std::size_t j = i + 1; j < lines.size() && !joined; ++j) {
        // A join widens only the upright box, so a turned line's rotated rectangle would no longer
        // match it.
        if (lines[i].turned || lines[j].turned) continue;
        if (!pieceOfOneLine(lines[i].box, lines[j].box)) continue;
        const double wi = lines[i].box.area(), wj = lines[j].box.area();
        // Weighted by area: 3000 pixels at 0.9 and 1000 at 0.7 give 0.85. The floor of 1 keeps two
        // empty boxes from dividing by zero.
        lines[i].score = static_cast<float>((lines[i].score * wi + lines[j].score * wj) /
                                            std::max(wi + wj, 1.0));
        lines[i].box |= lines[j].box;
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(j));
        joined = true;
      }
    }
  }
}

void sortInReadingOrder(std::vector<DetectedLine>& lines) {
  // Sorted by top edge alone first: "on the same row" is not transitive, so it cannot serve as the
  // order of a sort. The pass below then moves a line left past its neighbours on the row: tops at
  // 100 and 104 with a height of 20 are one row, since 4 is under 10.
  std::stable_sort(lines.begin(), lines.end(),
                   [](const DetectedLine& a, const DetectedLine& b) { return a.box.y < b.box.y; });
  // Lines on one row: left to right.
  for (std::size_t i = 1; i < lines.size(); ++i) {
    for (std::size_t j = i; j > 0; --j) {
      const cv::Rect2d& upper = lines[j - 1].box;
      const cv::Rect2d& lower = lines[j].box;
      const bool sameRow = lower.y - upper.y < lower.height / 2;
      if (!sameRow || upper.x <= lower.x) break;
      std::swap(lines[j - 1], lines[j]);
    }
  }
}

Expected<TextDetector> TextDetector::load(std::shared_ptr<onnx::Runtime> runtime,
                                          const std::string& modelPath) {
  Expected<onnx::Session> session = onnx::Session::open(
      std::move(runtime), modelPath, 1, 1, "text detection", onnx::Session::Memory::asNeeded);
  if (!session) return session.failure();
  TextDetector detector(std::move(*session));
  // Its output must be a map of the input's size: run once on a black picture.
  if (!detector.detect(cv::Mat(64, 64, CV_8UC3, cv::Scalar::all(0)), 0)) {
    return Failure{"cannot load model " + modelPath + ": not the text detection model"};
  }
  return detector;
}

Expected<std::vector<DetectedLine>> TextDetector::detect(const cv::Mat& rgb, double minimumHeight,
                                                         int longest) {
  return catchingOpenCv([&] { return detectLines(rgb, minimumHeight, longest); });
}

Expected<std::vector<DetectedLine>> TextDetector::detectPart(const cv::Mat& rgb,
                                                             double minimumHeight, int longest) {
  if (std::max(rgb.cols, rgb.rows) > longest) return detect(rgb, minimumHeight, longest);
  return catchingOpenCv([&]() -> Expected<std::vector<DetectedLine>> {
    // Rounded up to multiples of 32, so that a padded part within `longest` keeps its scale: 300 ×
    // 50 becomes 320 × 64, where a plain resize would stretch its height by 1.28. Padding goes to
    // the right and bottom only, so boxes need no shift back.
    const int width = (rgb.cols + 31) / 32 * 32, height = (rgb.rows + 31) / 32 * 32;
    cv::Mat padded;
    cv::copyMakeBorder(rgb, padded, 0, height - rgb.rows, 0, width - rgb.cols, cv::BORDER_CONSTANT,
                       cv::mean(rgb));
    Expected<std::vector<DetectedLine>> lines = detectLines(padded, minimumHeight, longest);
    if (!lines) return lines;
    // Nothing in the padding: boxes end where the part does.
    const cv::Rect2d part(0, 0, rgb.cols, rgb.rows);
    std::vector<DetectedLine> inside;
    for (DetectedLine& line : *lines) {
      line.box &= part;
      // The height is tested again because detectLines() measured it with the padding included.
      if (line.box.width > 0 && line.box.height >= minimumHeight) inside.push_back(line);
    }
    return inside;
  });
}

Expected<std::vector<DetectedLine>> TextDetector::detectLines(const cv::Mat& rgb,
                                                              double minimumHeight, int longest) {
  const cv::Size size = detectorInputSize(rgb.cols, rgb.rows, longest);
  // resized_ and input_ are overwritten by each call, so one detector must not run two detections
  // at once.
  cv::resize(rgb, resized_, size, 0, 0, cv::INTER_LINEAR);

  static const InputWriter writer(kTextDetectorInput);
  input_.resize(3 * static_cast<std::size_t>(size.width) * size.height);
  writer.write(resized_, input_.data(), size.width, size.height);
  const onnx::InputTensor tensor{input_.data(), {1, 3, size.height, size.width}};
  Expected<std::vector<onnx::OutputTensor>> outputs = session_.run({&tensor, 1});
  if (!outputs) return outputs.failure();
  const onnx::OutputTensor& map = outputs->front();
  // Checked before the map is wrapped below: the matrix trusts the size it is given and would read
  // past the end of a smaller output.
  if (map.shape() != std::vector<std::int64_t>{1, 1, size.height, size.width}) {
    return Failure{"unexpected text detector output"};
  }
  // A view of the network's output without a copy: it is valid only while `outputs` lives, and is
  // only read, which the const_cast relies on.
  const cv::Mat probabilities(size.height, size.width, CV_32FC1,
                              const_cast<float*>(map.values().data()));

  // One scale for each axis, as the sides were rounded separately: 1920 × 1080 read at 960 × 544
  // gives 2 and about 1.985.
  const double scaleX = static_cast<double>(rgb.cols) / size.width;
  const double scaleY = static_cast<double>(rgb.rows) / size.height;
  const cv::Rect2d frame(0, 0, rgb.cols, rgb.rows);
  std::vector<DetectedLine> lines;
  for (const DetectedLine& line : linesFromProbabilities(probabilities)) {
    const cv::Rect2d& box = line.box;
    const cv::Rect2d scaled =
        cv::Rect2d(box.x * scaleX, box.y * scaleY, box.width * scaleX, box.height * scaleY) & frame;
    if (!(scaled.height >= minimumHeight && scaled.width > 0)) continue;
    std::optional<cv::RotatedRect> turned;
    if (line.turned) {
      // Its corners on the frame; the map keeps the frame's aspect within a
      // rounding, so the scaled rectangle stays one.
      cv::Point2f corners[4];
      line.turned->points(corners);
      std::vector<cv::Point2f> onFrame;
      for (const cv::Point2f& c : corners) {
        onFrame.emplace_back(static_cast<float>(c.x * scaleX), static_cast<float>(c.y * scaleY));
      }
      turned = cv::minAreaRect(onFrame);
    }
    lines.push_back({scaled, line.score, turned});
  }
  // Joined before sorting, since a join can change the left and top edges that the order depends
  // on. Pieces under minimumHeight are already gone and cannot take part.
  joinSplitLines(lines);
  sortInReadingOrder(lines);
  return lines;
}

}  // namespace trimbay
