/*
 * Tells which bands of a picture differ from a stored reduced copy, so that a caller can search
 * those alone. changed() compares and stores nothing; searched() then refreshes the copy in the
 * marked bands. An unmarked band keeps its old reference, so a slow drift adds up against it
 * instead of being absorbed.
 */
#include "engine/text/text_bands.h"

#include <algorithm>

#include <opencv2/imgproc.hpp>

namespace trimbay {

namespace {

// The rows of the reduced picture that band `band` covers.
cv::Range reducedRows(int band, const cv::Mat& reduced, int rows) {
  const cv::Range pixels = TextBands::rowsOf(band, rows);
  // Rounded outward, so two bands share a block row that their border cuts: at 360 rows band 0
  // ends at pixel 60 and takes block rows 0 to 7, and band 1 starts at row 7 too.
  const int top = std::min(reduced.rows, pixels.start / TextBands::kBlock);
  const int bottom = std::min(
      reduced.rows, std::max(top + 1, (pixels.end + TextBands::kBlock - 1) / TextBands::kBlock));
  return cv::Range(top, bottom);
}

}  // namespace

cv::Mat reducedPicture(const cv::Mat& grey) {
  cv::Mat levels, reduced;
  grey.convertTo(levels, CV_32F);
  cv::resize(levels, reduced,
             cv::Size(std::max(1, grey.cols / TextBands::kBlock),
                      std::max(1, grey.rows / TextBands::kBlock)),
             0, 0, cv::INTER_AREA);
  return reduced;
}

bool sameBlocks(const cv::Mat& before, const cv::Mat& now) {
  // Empty is never the same: a band of a tiny picture that is left without a block row counts as
  // changed.
  if (before.empty() || before.size() != now.size() || before.type() != now.type()) return false;
  cv::Mat difference;
  cv::absdiff(before, now, difference);
  double most = 0;
  cv::minMaxLoc(difference, nullptr, &most);
  return most <= TextBands::kBlockChange;
}

cv::Range TextBands::rowsOf(int band, int rows) {
  return cv::Range(rows * band / kBands, rows * (band + 1) / kBands);
}

std::vector<bool> TextBands::changed(const cv::Mat& grey) const {
  std::vector<bool> bands(kBands, true);
  if (reduced_.empty() || grey.size() != size_) return bands;
  const cv::Mat now = reducedPicture(grey);
  for (int band = 0; band < kBands; ++band) {
    const cv::Range rows = reducedRows(band, now, grey.rows);
    bands[static_cast<std::size_t>(band)] =
        !sameBlocks(reduced_.rowRange(rows), now.rowRange(rows));
  }
  return bands;
}

void TextBands::searched(const cv::Mat& grey, const std::vector<bool>& bands) {
  const cv::Mat now = reducedPicture(grey);
  // With no copy of this size to update, the whole picture is stored, whatever `bands` marks.
  if (reduced_.empty() || grey.size() != size_) {
    reduced_ = now;
    size_ = grey.size();
    return;
  }
  for (int band = 0; band < kBands; ++band) {
    if (!bands[static_cast<std::size_t>(band)]) continue;
    const cv::Range rows = reducedRows(band, now, grey.rows);
    now.rowRange(rows).copyTo(reduced_.rowRange(rows));
  }
}

}  // namespace trimbay
