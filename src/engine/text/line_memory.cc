#include "engine/text/line_memory.h"

#include <algorithm>
#include <cmath>

#include <opencv2/imgproc.hpp>

#include "engine/runtime/pixel_boxes.h"
#include "engine/text/diacritics.h"

namespace trimbay {

namespace {

// The pixels of a grey picture of a line that show its letters: those near
// its lightest and near its darkest levels, the fill and the outline of
// light letters, or the ink and the paper of dark ones. What lies behind the
// letters is mostly neither, and is not compared.
cv::Mat letterPixels(const cv::Mat& grey) {
  int histogram[256] = {};
  for (int y = 0; y < grey.rows; ++y) {
    const std::uint8_t* row = grey.ptr<std::uint8_t>(y);
    for (int x = 0; x < grey.cols; ++x) ++histogram[row[x]];
  }
  const auto total = static_cast<int>(grey.total());
  const int tail = std::max(1, total * LineMemory::kExtremePercent / 100);
  int darkest = 0, lightest = 255;
  for (int count = 0; (count += histogram[darkest]) < tail;) ++darkest;
  for (int count = 0; (count += histogram[lightest]) < tail;) --lightest;
  // OpenCV's functions rather than its matrix expressions, which share state
  // between the threads that build them.
  cv::Mat dark, light;
  cv::compare(grey, darkest + LineMemory::kLetterLevels, dark, cv::CMP_LE);
  cv::compare(grey, lightest - LineMemory::kLetterLevels, light, cv::CMP_GE);
  // Letters are where the lightest meet the darkest: a fill and its outline,
  // ink and paper. The picture behind them seldom has both side by side.
  const cv::Mat near = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(5, 5));
  cv::Mat nearDark, nearLight;
  cv::dilate(dark, nearDark, near);
  cv::dilate(light, nearLight, near);
  cv::Mat lightLetters, darkLetters, letters;
  cv::bitwise_and(light, nearDark, lightLetters);
  cv::bitwise_and(dark, nearLight, darkLetters);
  cv::bitwise_or(lightLetters, darkLetters, letters);
  return letters;
}

// Everything `lines` report, line after line.
std::vector<TextObservation> reportedBy(const std::vector<LineMemory::Line>& lines) {
  std::vector<TextObservation> all;
  for (const LineMemory::Line& line : lines) {
    all.insert(all.end(), line.observations.begin(), line.observations.end());
  }
  return all;
}

}  // namespace

bool unchangedBlocks(const cv::Mat& a, const cv::Mat& b) {
  if (a.size() != b.size() || a.type() != CV_8UC1 || b.type() != CV_8UC1) return false;
  cv::Mat difference;
  cv::absdiff(a, b, difference);
  for (int y = 0; y < difference.rows; y += LineMemory::kBlock) {
    for (int x = 0; x < difference.cols; x += LineMemory::kBlock) {
      const cv::Rect block = cv::Rect(x, y, LineMemory::kBlock, LineMemory::kBlock) &
                             cv::Rect(0, 0, difference.cols, difference.rows);
      if (cv::mean(difference(block))[0] > LineMemory::kBlockChange) return false;
    }
  }
  return true;
}

bool sameLetters(const cv::Mat& before, const cv::Mat& now, double lineHeight) {
  if (before.size() != now.size() || before.type() != CV_8UC1 || now.type() != CV_8UC1 ||
      before.empty()) {
    return false;
  }
  cv::Mat letters;
  cv::bitwise_or(letterPixels(before), letterPixels(now), letters);
  cv::Mat difference;
  cv::absdiff(before, now, difference);
  cv::Mat moved, changed;
  cv::compare(difference, LineMemory::kPixelChange, moved, cv::CMP_GT);
  cv::bitwise_and(moved, letters, changed);
  // Stretches about a letter wide, half of one apart: each letter lies
  // nearly whole in one.
  const int stretch =
      std::max(2, static_cast<int>(std::lround(LineMemory::kLetterWidth * lineHeight)));
  for (int x = 0; x < changed.cols; x += stretch / 2) {
    const cv::Rect part =
        cv::Rect(x, 0, stretch, changed.rows) & cv::Rect(0, 0, changed.cols, changed.rows);
    const int count = cv::countNonZero(changed(part));
    if (count > LineMemory::kChangedPixels * lineHeight &&
        count > LineMemory::kChangedShare * cv::countNonZero(letters(part))) {
      return false;
    }
  }
  return true;
}

void LineMemory::Reading::keep(const Line& line) {
  lines_.push_back(line);
  ++lines_.back().readingsSinceRead;
}

void LineMemory::Reading::add(const cv::Rect2d& box, std::vector<TextObservation> observations,
                              std::vector<Part> parts) {
  Line line;
  line.box = box;
  line.area = pixelsCovering(box, grey_.size());
  if (!line.area.empty()) line.pixels = grey_(line.area).clone();
  line.observations = std::move(observations);
  line.parts = std::move(parts);
  lines_.push_back(std::move(line));
}

std::vector<TextObservation> LineMemory::Reading::reported() const { return reportedBy(lines_); }

bool LineMemory::near(const cv::Rect2d& remembered, const cv::Rect2d& box) const {
  const double move = std::max(kBoxPixels, kBoxMove * box.height);
  const double endMove = std::max(kBoxPixels, kEndMove * box.height);
  return std::abs(remembered.x - box.x) <= endMove && std::abs(remembered.y - box.y) <= move &&
         std::abs(remembered.br().x - box.br().x) <= endMove &&
         std::abs(remembered.br().y - box.br().y) <= move;
}

std::optional<std::vector<TextObservation>> LineMemory::unchangedPicture(
    const cv::Mat& grey) const {
  if (picture_.empty() || !unchangedBlocks(grey, picture_)) return std::nullopt;
  return reportedBy(lines_);
}

std::optional<std::vector<TextObservation>> LineMemory::lastReported() const {
  if (picture_.empty()) return std::nullopt;
  return reportedBy(lines_);
}

const LineMemory::Line* LineMemory::unchangedLine(const cv::Mat& grey,
                                                  const cv::Rect2d& box) const {
  if (grey.size() != picture_.size()) return nullptr;
  for (const Line& line : lines_) {
    if (line.pixels.empty() || line.readingsSinceRead + 1 >= kGuardReadings) continue;
    if (near(line.box, box) && sameLetters(line.pixels, grey(line.area), line.box.height)) {
      return &line;
    }
  }
  return nullptr;
}

std::optional<std::string> LineMemory::secondReading(const cv::Rect2d& box,
                                                     const std::string& firstReading) const {
  for (const Line& line : lines_) {
    for (const Part& part : line.parts) {
      if (near(part.box, box) && letterAgreement(firstReading, part.firstReading) >= kSameReading &&
          letterAgreement(part.firstReading, firstReading) >= kSameReading) {
        return part.secondReading;
      }
    }
  }
  return std::nullopt;
}

void LineMemory::commit(Reading reading) {
  picture_ = std::move(reading.grey_);
  lines_ = std::move(reading.lines_);
}

void LineMemory::forget() {
  picture_.release();
  lines_.clear();
}

}  // namespace trimbay
