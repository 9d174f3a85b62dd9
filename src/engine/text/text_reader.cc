#include "engine/text/text_reader.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <opencv2/imgproc.hpp>

#include "engine/runtime/opencv_errors.h"
#include "engine/runtime/pixel_boxes.h"
#include "engine/text/diacritics.h"
#include "engine/text/finer_lines.h"
#include "engine/text/line_crop.h"
#include "engine/text/text_confidence.h"
#include "engine/text/word_choice.h"

namespace trimbay {

namespace {

// Milliseconds of the calling thread's CPU time.
double threadMillis() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// `line` moved by `offset` pixels.
void moveBy(DetectedLine& line, const cv::Point& offset) {
  line.box.x += offset.x;
  line.box.y += offset.y;
  if (line.turned) {
    line.turned->center.x += static_cast<float>(offset.x);
    line.turned->center.y += static_cast<float>(offset.y);
  }
}

// Adds the thread time from its making to its end to `total`.
class Timed {
 public:
  explicit Timed(double& total) : total_(total), begin_(threadMillis()) {}
  ~Timed() { total_ += threadMillis() - begin_; }
  Timed(const Timed&) = delete;
  Timed& operator=(const Timed&) = delete;

 private:
  double& total_;
  double begin_;
};

}  // namespace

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

// The share of a line's height added above and below it for its second
// reading: the detector's box is closer to the letters at a wider decode and
// on the finer picture, and cuts their marks. On bench/caption_trial 0.15
// gave the fewest marks missing and wrong at 640 and 1280 wide (0 and 0.25
// gave more).
constexpr double kMarkRoom = 0.15;

// A line's height: its upright box's, or a turned line's short side.
double lineHeight(const DetectedLine& line) {
  return line.turned ? std::min<double>(line.turned->size.width, line.turned->size.height)
                     : line.box.height;
}

}  // namespace

// Where unread lines are cut from: the given picture, or a finer picture of a
// part of it.
struct TextReader::Source {
  cv::Mat picture;
  cv::Point2d origin;  // the part's top-left corner, in the given picture's pixels
  double scaleX = 1;
  double scaleY = 1;

  bool finer(const cv::Mat& given) const { return picture.data != given.data; }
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

// A line the detector found and memory did not hold, with its cut.
struct TextReader::Detected {
  DetectedLine line;
  cv::Mat crop;  // along its own axes when it is turned
};

Expected<std::vector<TextObservation>> TextReader::read(const cv::Mat& rgb, float minimumHeight,
                                                        const FinerPicture& finer,
                                                        const LineFinder& find) {
  return readLocated(rgb, finer, locate(rgb, minimumHeight, finer, find));
}

Expected<TextReader::Located> TextReader::locate(const cv::Mat& rgb, float minimumHeight,
                                                 const FinerPicture& finer,
                                                 const LineFinder& find) {
  const Timed timed(locating_.totalMillis);
  Expected<Located> located = locateLines(rgb, minimumHeight, finer, find);
  if (!located) forgetSearches();
  return located;
}

Expected<std::vector<TextObservation>> TextReader::readLocated(const cv::Mat& rgb,
                                                               const FinerPicture& finer,
                                                               const Expected<Located>& located) {
  ++counts_.readings;
  const Timed timed(counts_.totalMillis);
  Expected<std::vector<TextObservation>> lines =
      located ? readLines(rgb, finer, *located)
              : Expected<std::vector<TextObservation>>(located.failure());
  if (!lines) forgetReadings();
  return lines;
}

Expected<TextReader::Located> TextReader::locateLines(const cv::Mat& rgb, float minimumHeight,
                                                      const FinerPicture& finer,
                                                      const LineFinder& find) {
  Located located;
  Expected<void> grey = catchingOpenCv([&]() -> Expected<void> {
    cv::cvtColor(rgb, located.grey, cv::COLOR_RGB2GRAY);
    located.unchanged = lastSearch_ && unchangedBlocks(located.grey, lastSearch_->grey);
    return {};
  });
  if (!grey) return grey.failure();
  if (located.unchanged) {
    // A slide, a page or a still scene is neither searched nor read again.
    located.lines = lastSearch_->lines;
    return located;
  }

  // Find the lines where the picture changed.
  const double leastHeight = static_cast<double>(minimumHeight) * rgb.rows;
  Expected<std::vector<DetectedLine>> found = [&] {
    const Timed timed(locating_.detectMillis);
    return findLines(rgb, located.grey, leastHeight, find);
  }();
  if (!found) return found.failure();
  Expected<void> lower = [&] {
    const Timed timed(locating_.finerMillis);
    return addLowerLines(rgb, located.grey, leastHeight, finer, *found);
  }();
  if (!lower) return lower.failure();
  located.lines = std::move(*found);
  lastSearch_ = LastSearch{located.grey, located.lines};
  return located;
}

Expected<std::vector<TextObservation>> TextReader::readLines(const cv::Mat& rgb,
                                                             const FinerPicture& finer,
                                                             const Located& located) {
  if (located.unchanged) {
    if (std::optional<std::vector<TextObservation>> same = memory_.lastReported()) {
      return std::move(*same);
    }
  }
  const cv::Mat& grey = located.grey;

  // Those remembered as they were need no reading.
  std::vector<const LineMemory::Line*> remembered;
  std::vector<Detected> unread;
  for (const DetectedLine& line : located.lines) {
    remembered.push_back(memory_.unchangedLine(grey, line.box));
    if (!remembered.back()) unread.push_back({line, cv::Mat()});
  }

  const Source source = sourceFor(rgb, unread, finer);
  if (Expected<void> cut = cutOut(source, unread); !cut) return cut.failure();
  Expected<std::vector<DecodedLine>> read = [&] {
    const Timed timed(counts_.recogniseMillis);
    return recognise(unread);
  }();
  if (!read) return read.failure();

  // The parts of the lines read now, with their second readings; the marks
  // of all of them, for the language of a line without marks of its own.
  std::vector<std::vector<ReadPart>> parts;
  std::string marks;
  for (std::size_t k = 0; k < unread.size(); ++k) {
    // Steps measured on the finer picture, in the given picture's pixels.
    (*read)[k].stepWidth /= source.scaleX;
    Expected<std::vector<ReadPart>> lineParts = readParts(rgb, source, unread[k], (*read)[k]);
    if (!lineParts) return lineParts.failure();
    for (const ReadPart& part : *lineParts) marks += part.marked.words + " ";
    parts.push_back(std::move(*lineParts));
  }

  // Every line in reading order, remembered or read now, into the reading.
  LineMemory::Reading reading(grey);
  std::size_t next = 0;
  for (const LineMemory::Line* line : remembered) {
    if (line) {
      reading.keep(*line);
      continue;
    }
    Expected<void> added = addLine(rgb, unread[next], std::move(parts[next]), marks, reading);
    if (!added) return added.failure();
    ++next;
  }
  std::vector<TextObservation> lines = reading.reported();
  memory_.commit(std::move(reading));
  return lines;
}

void TextReader::forgetSearches() {
  lastLower_.reset();
  gate_.forget();
  lowerGate_.forget();
  lastFound_.reset();
  lastSearch_.reset();
  lookedWhole_ = false;
}

void TextReader::forgetReadings() { memory_.forget(); }

TextReader::Counts TextReader::counts() const {
  Counts all = counts_;
  all.detections = locating_.detections;
  all.partDetections = locating_.partDetections;
  all.finerSearches = locating_.finerSearches;
  all.detectMillis = locating_.detectMillis;
  all.finerMillis = locating_.finerMillis;
  all.totalMillis += locating_.totalMillis;
  return all;
}

Expected<std::vector<DetectedLine>> TextReader::findLines(const cv::Mat& rgb, const cv::Mat& grey,
                                                          double minimumHeight,
                                                          const LineFinder& find) {
  const bool wholeDue = wholeNext_ || !lastFound_;
  Expected<ReducedPicture> reduced =
      catchingOpenCv([&]() -> Expected<ReducedPicture> { return reducedPicture(grey); });
  if (!reduced) return reduced.failure();
  Expected<std::vector<cv::Rect>> regions =
      catchingOpenCv([&]() -> Expected<std::vector<cv::Rect>> {
        if (wholeDue) return std::vector<cv::Rect>{};
        return changedRegions(gate_.changed(*reduced), grey.size(), kRegionMargin, *lastFound_);
      });
  if (!regions) return regions.failure();
  if (!wholeDue && regions->empty()) {
    lookedWhole_ = false;
    return *lastFound_;
  }
  double area = 0;
  for (const cv::Rect& region : *regions) area += region.area();
  const bool mostChanged = area >= kWholeShare * static_cast<double>(rgb.total());
  if (!wholeDue) lookedWhole_ = mostChanged;
  const std::vector<cv::Rect> everything{cv::Rect(0, 0, rgb.cols, rgb.rows)};

  std::optional<std::vector<DetectedLine>> lines;
  std::vector<cv::Rect> searched = everything;
  if (!wholeDue && !mostChanged) {
    ++locating_.partDetections;
    Expected<RegionSearch> search =
        searchRegions(std::move(*regions), rgb.size(), kRegionMargin / 2, *lastFound_,
                      [&](const cv::Rect& region) -> Expected<std::vector<DetectedLine>> {
                        Expected<std::vector<DetectedLine>> found =
                            detector_.detectPart(rgb(region), minimumHeight);
                        if (found) {
                          for (DetectedLine& line : *found) moveBy(line, region.tl());
                        }
                        return found;
                      });
    if (!search) return search.failure();
    lines = knownLines(*search, *lastFound_);
    searched = std::move(search->regions);
  }
  if (!lines) {
    ++locating_.detections;
    Expected<std::vector<DetectedLine>> found =
        find ? find() : detector_.detect(rgb, minimumHeight);
    if (!found) return found;
    lines = std::move(*found);
    searched = everything;
  }
  wholeNext_ = false;
  Expected<void> noted = catchingOpenCv([&]() -> Expected<void> {
    gate_.searched(*reduced, searched);
    return {};
  });
  if (!noted) return noted.failure();
  lastFound_ = *lines;
  return std::move(*lines);
}

namespace {

// Where the finer search begins: a third of the way up from the bottom.
int finerSearchTop(const cv::Mat& rgb) { return rgb.rows * 2 / 3; }

bool searchesFiner(const cv::Mat& rgb, const FinerPicture& finer) {
  return finer.at && finer.largest >= TextReader::kFinerSearchAtLeast && rgb.rows >= 8;
}

}  // namespace

Expected<void> TextReader::addLowerLines(const cv::Mat& rgb, const cv::Mat& grey,
                                         double minimumHeight, const FinerPicture& finer,
                                         std::vector<DetectedLine>& found) {
  if (!searchesFiner(rgb, finer)) return {};
  const int top = finerSearchTop(rgb);
  const cv::Rect region(0, top, rgb.cols, rgb.rows - top);
  // The lower third searched again only where it changed since the last
  // search, by the change gate's measure; its lines as they were elsewhere.
  const cv::Mat band = grey(region);
  const bool wholeDue = lowerWholeNext_ || !lastLower_;
  lowerWholeNext_ = false;
  std::vector<DetectedLine> before;  // in the lower third's pixels
  if (lastLower_) {
    for (DetectedLine line : lastLower_->lines) {
      moveBy(line, cv::Point(0, -top));
      before.push_back(line);
    }
  }
  Expected<ReducedPicture> reduced =
      catchingOpenCv([&]() -> Expected<ReducedPicture> { return reducedPicture(band); });
  if (!reduced) return reduced.failure();
  Expected<std::vector<cv::Rect>> changed =
      catchingOpenCv([&]() -> Expected<std::vector<cv::Rect>> {
        if (wholeDue) return std::vector<cv::Rect>{cv::Rect(0, 0, band.cols, band.rows)};
        return changedRegions(lowerGate_.changed(*reduced), band.size(), kRegionMargin, before);
      });
  if (!changed) return changed.failure();
  if (!changed->empty()) {
    const cv::Rect whole(0, 0, band.cols, band.rows);
    auto search = [&](const cv::Rect& part) -> Expected<std::vector<DetectedLine>> {
      Expected<std::vector<DetectedLine>> found =
          searchLower(rgb, part + cv::Point(0, top), minimumHeight, finer, part != whole);
      if (found) {
        for (DetectedLine& line : *found) moveBy(line, cv::Point(0, -top));
      }
      return found;
    };
    std::optional<std::vector<DetectedLine>> lines;
    std::vector<cv::Rect> searched{whole};
    if (changed->front() != whole) {
      Expected<RegionSearch> parts =
          searchRegions(std::move(*changed), band.size(), kRegionMargin / 2, before, search);
      if (!parts) return parts.failure();
      lines = knownLines(*parts, before);
      if (lines) searched = std::move(parts->regions);
    }
    if (!lines) {
      Expected<std::vector<DetectedLine>> all = search(whole);
      if (!all) return all.failure();
      lines = std::move(*all);
    }
    Expected<void> noted = catchingOpenCv([&]() -> Expected<void> {
      lowerGate_.searched(*reduced, searched);
      return {};
    });
    if (!noted) return noted.failure();
    for (DetectedLine& line : *lines) moveBy(line, cv::Point(0, top));
    lastLower_ = LowerThird{std::move(*lines)};
  }
  if (lastLower_->lines.empty()) return {};
  found = withFinerLines(std::move(found), lastLower_->lines, top, kFinerReach);
  return {};
}

Expected<std::vector<DetectedLine>> TextReader::searchLower(const cv::Mat& rgb,
                                                            const cv::Rect& region,
                                                            double minimumHeight,
                                                            const FinerPicture& finer,
                                                            bool inPart) {
  const double scale = std::min(finer.largest, kFinerSearch);
  // When the finer picture cannot be made, the lower third is searched at
  // `rgb`'s size: only the small lines are lost.
  Expected<cv::Mat> made = finer.at(scale, region);
  if (!made) made = rgb(region);
  const double scaleX = static_cast<double>(made->cols) / region.width;
  const double scaleY = static_cast<double>(made->rows) / region.height;
  ++locating_.finerSearches;
  Expected<std::vector<DetectedLine>> lines =
      inPart ? detector_.detectPart(*made, minimumHeight * scaleY, kFinerSearchLongest)
             : detector_.detect(*made, minimumHeight * scaleY, kFinerSearchLongest);
  if (!lines) return lines.failure();
  std::vector<DetectedLine> lower;
  for (const DetectedLine& line : *lines) {
    // A line turned on a finer picture is cut along axes of that picture, and
    // a line cut by the region's top is the whole frame's search's.
    if (line.turned || line.box.y <= 1) continue;
    // On the finer picture a full stop or comma at a line's end is a blob
    // apart, too small to be a line: the box reaches a little further.
    const double reach = kFinerReach * line.box.height;
    const cv::Rect2d box =
        cv::Rect2d(region.x + (line.box.x - reach) / scaleX, region.y + line.box.y / scaleY,
                   (line.box.width + 2 * reach) / scaleX, line.box.height / scaleY) &
        cv::Rect2d(0, 0, rgb.cols, rgb.rows);
    lower.push_back({box, line.score, std::nullopt});
  }
  return lower;
}

Expected<void> TextReader::cutOut(const Source& source, std::vector<Detected>& unread) const {
  for (Detected& line : unread) {
    const Expected<cv::Mat> crop = catchingOpenCv([&]() -> Expected<cv::Mat> {
      if (line.line.turned) return straightCrop(source.picture, source.line(*line.line.turned));
      const cv::Rect pixels = pixelsCovering(source.box(line.line.box), source.picture.size());
      return pixels.empty() ? cv::Mat(1, 1, CV_8UC3, cv::Scalar::all(0)) : source.picture(pixels);
    });
    if (!crop) return crop.failure();
    line.crop = *crop;
  }
  return {};
}

Expected<std::vector<DecodedLine>> TextReader::recognise(const std::vector<Detected>& unread) {
  if (unread.empty()) return std::vector<DecodedLine>{};
  std::vector<cv::Mat> crops;
  for (const Detected& line : unread) crops.push_back(line.crop);
  Expected<std::vector<DecodedLine>> recognised = recognizer_.readCrops(crops);
  if (recognised) counts_.recognitions += static_cast<int>(recognised->size());
  return recognised;
}

TextReader::Source TextReader::sourceFor(const cv::Mat& rgb, const std::vector<Detected>& unread,
                                         const FinerPicture& finer) const {
  Source given{rgb, {0, 0}, 1, 1};
  if (unread.empty() || !finer.at) return given;
  // Small lines are read from a finer picture of the part of the frame they
  // lie in. A failure to make it only costs the finer letters.
  double lowest = INFINITY;
  cv::Rect2d around = unread.front().line.box;
  for (const Detected& line : unread) {
    lowest = std::min(lowest, lineHeight(line.line));
    around |= line.line.box;
  }
  const double wanted = std::min(finer.largest, TextRecognizer::kHeight / lowest);
  if (!(wanted >= kFinerAtLeast)) return given;
  const cv::Rect region = pixelsAround(around, 0, rgb.size());
  Expected<cv::Mat> made = finer.at(wanted, region);
  if (!made || made->cols <= region.width || made->rows <= region.height) return given;
  const double scaleX = static_cast<double>(made->cols) / region.width;
  const double scaleY = static_cast<double>(made->rows) / region.height;
  return {std::move(*made), region.tl(), scaleX, scaleY};
}

Expected<std::vector<TextReader::ReadPart>> TextReader::readParts(const cv::Mat& rgb,
                                                                  const Source& source,
                                                                  const Detected& line,
                                                                  const DecodedLine& read) {
  // A turned line is read whole: its parts would lie along its own axes.
  const std::vector<std::pair<cv::Rect2d, DecodedLine>> pieces =
      line.line.turned ? std::vector<std::pair<cv::Rect2d, DecodedLine>>{{line.line.box, read}}
                       : splitLine(line.line.box, read);
  std::vector<ReadPart> parts;
  for (const auto& [box, part] : pieces) {
    ReadPart readPart{box, part, {}, {}};
    if (isLatinText(part.text)) {
      Expected<std::string> accented = secondReading(rgb, source, line, box, part.text);
      if (!accented) return accented.failure();
      readPart.second = std::move(*accented);
      readPart.marked = markedReadings(part.text, readPart.second);
    }
    parts.push_back(std::move(readPart));
  }
  return parts;
}

Expected<void> TextReader::addLine(const cv::Mat& rgb, const Detected& line,
                                   std::vector<ReadPart> parts, const std::string& besides,
                                   LineMemory::Reading& reading) {
  std::vector<TextObservation> observations;
  std::vector<LineMemory::Part> remembered;
  for (ReadPart& part : parts) {
    std::string text = part.part.text;
    if (isLatinText(text)) {
      Expected<std::string> spelt =
          spelledAsWords(text, part.marked.line, part.marked.words, words_, besides);
      if (!spelt) return spelt.failure();
      text = std::move(*spelt);
    }
    TextObservation observation;
    observation.boundingBox = normalizedBox(part.box, rgb.size());
    observation.candidates.push_back(
        {std::move(text), lineConfidence(part.part.confidence, part.part.text)});
    observations.push_back(std::move(observation));
    remembered.push_back({part.box, part.part.text, std::move(part.second)});
  }
  reading.add(line.line.box, std::move(observations), std::move(remembered));
  return {};
}

Expected<std::string> TextReader::secondReading(const cv::Mat& rgb, const Source& source,
                                                const Detected& line, const cv::Rect2d& part,
                                                const std::string& first) {
  if (std::optional<std::string> before = memory_.secondReading(part, first)) return *before;
  // Lines at least LatinReader::kLeastHeight high are read as they are on
  // `rgb`, smaller ones from the finer picture made kReadHeight high; either
  // higher than kMostReadHeight is made kReadHeight high.
  const Expected<cv::Mat> crop = catchingOpenCv([&]() -> Expected<cv::Mat> {
    const std::optional<cv::RotatedRect>& turned = line.line.turned;
    const double height = turned ? lineHeight(line.line) : part.height;
    auto shrunk = [](const cv::Mat& picture, int most) {
      if (picture.rows <= most) return picture;
      cv::Mat scaled;
      const double shrink = static_cast<double>(LatinReader::kReadHeight) / picture.rows;
      cv::resize(picture, scaled,
                 cv::Size(std::max(1, static_cast<int>(std::lround(picture.cols * shrink))),
                          LatinReader::kReadHeight),
                 0, 0, cv::INTER_AREA);
      return scaled;
    };
    // Room above and below for the marks, which a tight box cuts.
    const cv::Rect2d roomy(part.x, part.y - kMarkRoom * part.height, part.width,
                           part.height * (1 + 2 * kMarkRoom));
    if (!source.finer(rgb) || height >= LatinReader::kLeastHeight) {
      if (turned) return source.finer(rgb) ? straightCrop(rgb, *turned) : line.crop;
      return shrunk(rgb(pixelsAround(roomy, 0, rgb.size())), LatinReader::kMostReadHeight);
    }
    const cv::Mat fine =
        turned ? line.crop
               : source.picture(pixelsAround(source.box(roomy), 0, source.picture.size()));
    return shrunk(fine, LatinReader::kReadHeight);
  });
  if (!crop) return crop.failure();
  ++counts_.secondReadings;
  Expected<std::vector<SecondReading>> readings = latin_.readCrop(*crop);
  if (!readings) return readings.failure();
  return bestSecondReading(first, *readings);
}

}  // namespace trimbay
