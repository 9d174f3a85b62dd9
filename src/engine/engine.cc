#include "engine/engine.h"

#include <algorithm>
#include <cmath>
#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include "engine/diacritics.h"
#include "engine/line_crop.h"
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

// A line's height: its upright box's, or a turned line's short side.
double lineHeight(const cv::Rect2d& box, const std::optional<cv::RotatedRect>& turned) {
  return turned ? std::min<double>(turned->size.width, turned->size.height) : box.height;
}

}  // namespace

// Where unread lines are cut from: the given picture, or a finer picture of a
// part of it.
struct Engine::LineSource {
  cv::Mat picture;
  cv::Point2d origin;  // the part's top-left corner, in the given picture's pixels
  double scaleX = 1;
  double scaleY = 1;

  // A box or a turned line of the given picture, on this one.
  cv::Rect2d box(const cv::Rect2d& b) const {
    return {(b.x - origin.x) * scaleX, (b.y - origin.y) * scaleY, b.width * scaleX,
            b.height * scaleY};
  }
  cv::RotatedRect line(const cv::RotatedRect& r) const {
    return {cv::Point2f(static_cast<float>((r.center.x - origin.x) * scaleX),
                        static_cast<float>((r.center.y - origin.y) * scaleY)),
            cv::Size2f(static_cast<float>(r.size.width * scaleX),
                       static_cast<float>(r.size.height * scaleX)),
            r.angle};
  }
};

Expected<Engine> Engine::load(const ModelPaths& paths) {
  // Each lane analyses one frame at a time on its own thread: no thread
  // pools inside.
  cv::setNumThreads(1);
  Expected<std::shared_ptr<onnx::Runtime>> runtime = onnx::Runtime::load(paths.runtimeLibrary);
  if (!runtime) return runtime.failure();
  Expected<FaceDetector> faces =
      FaceDetector::load(*runtime, paths.faceDetector, paths.closeUpFaceDetector);
  if (!faces) return faces.failure();
  Expected<FaceMesh> mesh = FaceMesh::load(*runtime, paths.faceMesh);
  if (!mesh) return mesh.failure();
  Expected<FaceMesh> lipMesh =
      FaceMesh::load(*runtime, paths.lipFaceMesh, FaceMesh::Model::refinedLips);
  if (!lipMesh) return lipMesh.failure();
  Expected<TextDetector> text = TextDetector::load(*runtime, paths.textDetector);
  if (!text) return text.failure();
  Expected<TextRecognizer> reader =
      TextRecognizer::load(*runtime, paths.textRecognizer, paths.textKeys);
  if (!reader) return reader.failure();
  Expected<LatinReader> latin = LatinReader::load(paths.latinText, paths.vietnameseText);
  if (!latin) return latin.failure();
  return Engine(FaceReader(std::move(*faces), std::move(*mesh), std::move(*lipMesh)),
                std::move(*text), std::move(*reader), std::move(*latin));
}

Expected<std::vector<Engine::LocatedFace>> Engine::locateFaces(const cv::Mat& rgb) {
  FaceReaders::Borrowed reader = faceReaders_->borrow();
  return reader->locate(rgb);
}

Expected<std::vector<FaceObservation>> Engine::faces(const cv::Mat& rgb, FaceTracks& tracks) {
  FaceReaders::Borrowed reader = faceReaders_->borrow();
  return reader->faces(rgb, tracks);
}

Expected<std::vector<TextObservation>> Engine::texts(const cv::Mat& rgb, float minimumHeight,
                                                     const FinerPicture& finer, bool afresh) {
  if (afresh) lineMemory_.forget();
  Expected<std::vector<TextObservation>> lines = readTexts(rgb, minimumHeight, finer);
  if (!lines) lineMemory_.forget();
  return lines;
}

Expected<std::vector<TextObservation>> Engine::readTexts(const cv::Mat& rgb, float minimumHeight,
                                                         const FinerPicture& finer) {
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
  double lowest = INFINITY;  // the height of the smallest line to read
  for (std::size_t i = 0; i < found->size(); ++i) {
    const DetectedLine& detected = (*found)[i];
    if (auto recalled = lineMemory_.recall(textGrey_, detected.box)) {
      perLine[i] = std::move(*recalled);
      continue;
    }
    unread.push_back(i);
    boxes.push_back(detected.box);
    lowest = std::min(lowest, lineHeight(detected.box, detected.turned));
  }

  // Small lines are read from a finer picture of the part of the frame they
  // lie in, when the frame has one. A failure to make it only costs the
  // finer letters.
  LineSource source{rgb, {0, 0}, 1, 1};
  const double wanted = std::min(finer.largest, TextRecognizer::kHeight / lowest);
  if (!unread.empty() && finer.at && wanted >= kFinerAtLeast) {
    cv::Rect2d around = (*found)[unread.front()].box;
    for (std::size_t i : unread) around |= (*found)[i].box;
    const cv::Rect region = pixelsAround(around, 0, rgb.size());
    Expected<cv::Mat> made = finer.at(wanted, region);
    if (made && made->cols > region.width && made->rows > region.height) {
      const double scaleX = static_cast<double>(made->cols) / region.width;
      const double scaleY = static_cast<double>(made->rows) / region.height;
      source = {std::move(*made), region.tl(), scaleX, scaleY};
    }
  }

  // Each unread line's crop: its upright box, or, for a turned line, the line
  // cut along its own axes and turned level.
  std::vector<cv::Mat> crops;
  for (std::size_t i : unread) {
    const DetectedLine& detected = (*found)[i];
    const Expected<cv::Mat> crop = catchingOpenCv([&]() -> Expected<cv::Mat> {
      if (detected.turned) return straightCrop(source.picture, source.line(*detected.turned));
      const cv::Rect pixels = pixelsCovering(source.box(detected.box), source.picture.size());
      return pixels.empty() ? cv::Mat(1, 1, CV_8UC3, cv::Scalar::all(0)) : source.picture(pixels);
    });
    if (!crop) return crop.failure();
    crops.push_back(*crop);
  }
  if (!boxes.empty()) {
    Expected<std::vector<DecodedLine>> read = textRecognizer_.readCrops(crops);
    if (!read) return read.failure();
    for (std::size_t k = 0; k < unread.size(); ++k) {
      // Steps measured on the finer picture, in the given picture's pixels.
      (*read)[k].stepWidth /= source.scaleX;
      Expected<ReadLine> line =
          observations(rgb, source, boxes[k], (*read)[k], (*found)[unread[k]].turned, crops[k]);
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

Expected<cv::Mat> Engine::latinCrop(const cv::Mat& rgb, const LineSource& source,
                                    const cv::Rect2d& box,
                                    const std::optional<cv::RotatedRect>& turned,
                                    const cv::Mat& crop) {
  return catchingOpenCv([&]() -> Expected<cv::Mat> {
    const double height = lineHeight(box, turned);
    const bool finer = source.picture.data != rgb.data;
    if (!finer || height >= LatinReader::kLeastHeight) {
      if (turned) return finer ? straightCrop(rgb, *turned) : crop;
      return rgb(pixelsAround(box, 0, rgb.size()));
    }
    const cv::Mat fine =
        turned ? crop : source.picture(pixelsAround(source.box(box), 0, source.picture.size()));
    if (fine.rows <= LatinReader::kReadHeight) return fine;
    cv::Mat scaled;
    const double shrink = static_cast<double>(LatinReader::kReadHeight) / fine.rows;
    cv::resize(fine, scaled,
               cv::Size(std::max(1, static_cast<int>(std::lround(fine.cols * shrink))),
                        LatinReader::kReadHeight),
               0, 0, cv::INTER_AREA);
    return scaled;
  });
}

Expected<Engine::ReadLine> Engine::observations(const cv::Mat& rgb, const LineSource& source,
                                                const cv::Rect2d& box, const DecodedLine& read,
                                                const std::optional<cv::RotatedRect>& turned,
                                                const cv::Mat& crop) {
  ReadLine line;
  // A turned line is read whole: its parts would lie along its own axes.
  const std::vector<std::pair<cv::Rect2d, DecodedLine>> parts =
      turned ? std::vector<std::pair<cv::Rect2d, DecodedLine>>{{box, read}} : splitLine(box, read);
  for (const auto& [partBox, part] : parts) {
    std::string text = part.text;
    std::string second;
    if (isLatinText(text)) {
      if (std::optional<std::string> before = lineMemory_.secondReading(partBox, part.text)) {
        second = std::move(*before);
      } else {
        const Expected<cv::Mat> latin = latinCrop(rgb, source, partBox, turned, crop);
        if (!latin) return latin.failure();
        Expected<std::vector<SecondReading>> accented = latinReader_.readCrop(*latin);
        if (!accented) return accented.failure();
        second = bestSecondReading(text, *accented);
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
