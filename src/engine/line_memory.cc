/*
 * Compares grey pictures block by block to decide which results of the previous reading still
 * hold. During a reading, lines_ is only searched, while recalled and newly read lines gather in
 * next_. endReading then puts next_ in its place, so a line that was neither recalled nor
 * remembered drops out.
 */
#include "engine/line_memory.h"

#include <algorithm>
#include <cmath>

#include <opencv2/core.hpp>

#include "engine/diacritics.h"
#include "engine/pixel_boxes.h"

namespace trimbay {

bool unchangedBlocks(const cv::Mat& a, const cv::Mat& b) {
  if (a.size() != b.size() || a.type() != CV_8UC1 || b.type() != CV_8UC1) return false;
  cv::Mat difference;
  cv::absdiff(a, b, difference);
  for (int y = 0; y < difference.rows; y += LineMemory::kBlock) {
    for (int x = 0; x < difference.cols; x += LineMemory::kBlock) {
      const cv::Rect block = cv::Rect(x, y, LineMemory::kBlock, LineMemory::kBlock) &
                             cv::Rect(0, 0, difference.cols, difference.rows);
      // Blocks cut short at the right or bottom edge are averaged over the pixels they have, so a
      // small change there weighs more than in a full block.
      if (cv::mean(difference(block))[0] > LineMemory::kBlockChange) return false;
    }
  }
  return true;
}

bool LineMemory::near(const cv::Rect2d& remembered, const cv::Rect2d& box) const {
  // A box 30 pixels high may move each edge by 6 pixels; one 5 high gets the minimum of 2.
  const double move = std::max(kBoxPixels, kBoxMove * box.height);
  return std::abs(remembered.x - box.x) <= move && std::abs(remembered.y - box.y) <= move &&
         std::abs(remembered.br().x - box.br().x) <= move &&
         std::abs(remembered.br().y - box.br().y) <= move;
}

std::optional<std::vector<TextObservation>> LineMemory::recall(const cv::Mat& grey,
                                                               const cv::Rect2d& box) {
  // Stored areas are pixel positions in the last picture, so they fit only a picture of the same
  // size.
  if (grey.size() != picture_.size()) return std::nullopt;
  for (const Line& line : lines_) {
    if (near(line.box, box) && unchangedBlocks(grey(line.area), line.pixels)) {
      // The entry keeps its old pixels, so slow changes add up against them instead of passing
      // unnoticed from one reading to the next.
      next_.push_back(line);
      return line.lines;
    }
  }
  return std::nullopt;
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

void LineMemory::remember(const cv::Mat& grey, const cv::Rect2d& box,
                          std::vector<TextObservation> lines, std::vector<Part> parts) {
  const double margin = kMargin * box.height;
  const cv::Rect area = pixelsCovering(
      cv::Rect2d(box.x - margin, box.y - margin, box.width + 2 * margin, box.height + 2 * margin),
      grey.size());
  if (area.empty()) return;
  // The clone gives the entry its own pixels, as a plain crop would share the caller's buffer.
  next_.push_back({box, area, grey(area).clone(), std::move(lines), std::move(parts)});
}

std::optional<std::vector<TextObservation>> LineMemory::unchangedReading(
    const cv::Mat& grey) const {
  // No picture is held before the first reading or after forget, so there is nothing to report.
  if (picture_.empty() || !unchangedBlocks(grey, picture_)) return std::nullopt;
  return reported_;
}

void LineMemory::endReading(const cv::Mat& grey, std::vector<TextObservation> reported) {
  lines_ = std::move(next_);
  next_.clear();
  grey.copyTo(picture_);
  reported_ = std::move(reported);
}

void LineMemory::forget() {
  lines_.clear();
  next_.clear();
  picture_.release();
  reported_.clear();
}

}  // namespace trimbay
