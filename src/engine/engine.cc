#include "engine/engine.h"

#include <algorithm>
#include <cmath>
#include <future>
#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include "engine/diacritics.h"
#include "engine/opencv_errors.h"
#include "engine/pixel_boxes.h"
#include "engine/text_confidence.h"

namespace trimbay {

namespace {

// The line read in `box`, cut where a wide run of background separates two
// runs of text, each part with its own box in frame pixels.
std::vector<std::pair<cv::Rect2d, DecodedLine>> splitLine(const cv::Rect2d& box,
                                                          const DecodedLine& whole) {
  if (!(whole.stepWidth > 0)) return {{box, whole}};
  // Steps are measured on the crop scaled to the recogniser's height.
  const auto wideGap = static_cast<std::size_t>(
      std::ceil(TextRecognizer::kSplitGapHeights * box.height / whole.stepWidth));
  std::vector<DecodedLine> parts = splitAtGaps(whole, std::max<std::size_t>(wideGap, 1));
  if (parts.size() == 1) return {{box, whole}};
  std::vector<std::pair<cv::Rect2d, DecodedLine>> lines;
  for (DecodedLine& part : parts) {
    // From a little before the first character's step to a little after the
    // last one's: a character spans a few steps around its peak.
    const double left = box.x + (static_cast<double>(part.firstStep) - 2) * whole.stepWidth;
    const double right = box.x + (static_cast<double>(part.lastStep) + 3) * whole.stepWidth;
    const cv::Rect2d partBox(cv::Point2d(std::max(left, box.x), box.y),
                             cv::Point2d(std::min(right, box.x + box.width), box.y + box.height));
    lines.emplace_back(partBox, std::move(part));
  }
  return lines;
}

}  // namespace

Expected<Engine> Engine::load(const ModelPaths& paths) {
  // Frames are analysed one at a time beside the decoder: no thread pools.
  cv::setNumThreads(1);
  std::future<Expected<LipLandmarks>> landmarks =
      std::async(std::launch::async, LipLandmarks::load, paths.landmarks);

  Expected<std::shared_ptr<onnx::Runtime>> runtime = onnx::Runtime::load(paths.runtimeLibrary);
  if (!runtime) return runtime.failure();
  Expected<FaceDetector> faces = FaceDetector::load(*runtime, paths.faceDetector);
  if (!faces) return faces.failure();
  Expected<TextDetector> text = TextDetector::load(*runtime, paths.textDetector);
  if (!text) return text.failure();
  Expected<TextRecognizer> reader =
      TextRecognizer::load(*runtime, paths.textRecognizer, paths.textKeys);
  if (!reader) return reader.failure();
  Expected<LatinReader> latin = LatinReader::load(paths.latinText);
  if (!latin) return latin.failure();
  Expected<LipLandmarks> lips = landmarks.get();
  if (!lips) return lips.failure();
  return Engine(std::move(*faces), std::move(*lips), std::move(*text), std::move(*reader),
                std::move(*latin));
}

Expected<std::vector<FaceObservation>> Engine::faces(const cv::Mat& rgb) {
  Expected<std::vector<ScoredBox>> boxes = faceDetector_.detect(rgb);
  if (!boxes) return boxes.failure();
  std::vector<FaceObservation> faces;
  if (boxes->empty()) return faces;

  const Expected<void> grey = catchingOpenCv([&]() -> Expected<void> {
    cv::cvtColor(rgb, grey_, cv::COLOR_RGB2GRAY);
    return {};
  });
  if (!grey) return grey.failure();
  for (const ScoredBox& scored : *boxes) {
    const cv::Rect2d box(scored.left, scored.top, scored.width, scored.height);
    Expected<bool> confirmed = faceVerifier_.isFace(grey_, box);
    if (!confirmed) return confirmed.failure();
    if (!*confirmed) continue;
    Expected<LipLandmarks::InnerLips> points = landmarks_.innerLips(grey_, box);
    if (!points) return points.failure();
    FaceObservation face;
    face.boundingBox = normalizedBox(box, rgb.size());
    face.confidence = scored.score;
    std::vector<NormalizedPoint> lips;
    for (const cv::Point2d& p : *points) lips.push_back(pointInBox(p, box));
    face.landmarks = FaceLandmarks{std::move(lips)};
    faces.push_back(std::move(face));
  }
  return faces;
}

Expected<std::vector<TextObservation>> Engine::texts(const cv::Mat& rgb, float minimumHeight) {
  Expected<std::vector<TextObservation>> lines = readTexts(rgb, minimumHeight);
  if (!lines) lineMemory_.forget();
  return lines;
}

Expected<std::vector<TextObservation>> Engine::readTexts(const cv::Mat& rgb, float minimumHeight) {
  const Expected<void> grey = catchingOpenCv([&]() -> Expected<void> {
    cv::cvtColor(rgb, textGrey_, cv::COLOR_RGB2GRAY);
    return {};
  });
  if (!grey) return grey.failure();
  if (std::optional<std::vector<TextObservation>> same = lineMemory_.unchangedReading(textGrey_)) {
    return std::move(*same);
  }
  Expected<std::vector<DetectedLine>> found =
      textDetector_.detect(rgb, static_cast<double>(minimumHeight) * rgb.rows);
  if (!found) return found.failure();

  // Lines seen before as they are now come from memory; the others are read.
  std::vector<std::vector<TextObservation>> perLine(found->size());
  std::vector<std::size_t> unread;
  std::vector<cv::Rect2d> boxes;
  for (std::size_t i = 0; i < found->size(); ++i) {
    const cv::Rect2d& box = (*found)[i].box;
    if (auto recalled = lineMemory_.recall(textGrey_, box)) {
      perLine[i] = std::move(*recalled);
    } else {
      unread.push_back(i);
      boxes.push_back(box);
    }
  }
  if (!boxes.empty()) {
    Expected<std::vector<DecodedLine>> read = textRecognizer_.read(rgb, boxes);
    if (!read) return read.failure();
    for (std::size_t k = 0; k < unread.size(); ++k) {
      Expected<ReadLine> line = observations(rgb, boxes[k], (*read)[k]);
      if (!line) return line.failure();
      perLine[unread[k]] = line->observations;
      lineMemory_.remember(textGrey_, boxes[k], std::move(line->observations),
                           std::move(line->parts));
    }
  }
  std::vector<TextObservation> lines;
  for (std::vector<TextObservation>& parts : perLine) {
    for (TextObservation& line : parts) lines.push_back(std::move(line));
  }
  lineMemory_.endReading(textGrey_, lines);
  return lines;
}

Expected<Engine::ReadLine> Engine::observations(const cv::Mat& rgb, const cv::Rect2d& box,
                                                const DecodedLine& read) {
  ReadLine line;
  for (const auto& [partBox, part] : splitLine(box, read)) {
    std::string text = part.text;
    std::string second;
    if (isLatinText(text)) {
      if (std::optional<std::string> before = lineMemory_.secondReading(partBox, part.text)) {
        second = std::move(*before);
      } else {
        Expected<std::string> accented = latinReader_.read(rgb, partBox);
        if (!accented) return accented.failure();
        second = std::move(*accented);
      }
      text = withDiacritics(text, second);
    }
    TextObservation observation;
    observation.boundingBox = normalizedBox(partBox, rgb.size());
    observation.candidates.push_back({std::move(text), lineConfidence(part.confidence, part.text)});
    line.observations.push_back(std::move(observation));
    line.parts.push_back({partBox, part.text, std::move(second)});
  }
  return line;
}

}  // namespace trimbay
