// The change gate of text reading: which horizontal bands of a picture have
// changed since their lines were last looked for, so that a reading looks
// for lines only where the picture changed.
//
// A band is compared by its reduced picture: blocks of kBlock × kBlock
// pixels averaged, then compared block by block. Averaging takes grain and
// coding noise out before the comparison (a grain of 12 grey levels moves a
// block's mean by about 2, and the largest of a picture's blocks by about
// 9), while a caption that comes, goes or changes moves its blocks by tens
// of levels, and so does a picture that moves behind it.
#pragma once

#include <vector>

#include <opencv2/core.hpp>

namespace trimbay {

// The mean of each block of kBlock × kBlock pixels of a grey picture, in
// single precision.
cv::Mat reducedPicture(const cv::Mat& grey);

// Whether no block of two reduced pictures of one size differs by more than
// kBlockChange grey levels.
bool sameBlocks(const cv::Mat& before, const cv::Mat& now);

class TextBands {
 public:
  static constexpr int kBands = 6;
  static constexpr int kBlock = 8;
  static constexpr double kBlockChange = 12;

  // The pixel rows of band `band` of a picture `rows` high.
  static cv::Range rowsOf(int band, int rows);

  // Which bands of `grey` differ from the band at its last search: every
  // band when there was none, or the picture's size changed.
  std::vector<bool> changed(const cv::Mat& grey) const;
  // The bands of `grey` marked in `bands` were searched now.
  void searched(const cv::Mat& grey, const std::vector<bool>& bands);
  void forget() { reduced_ = cv::Mat(); }

 private:
  // The reduced picture, each band's rows as they were at its last search.
  cv::Mat reduced_;
  cv::Size size_;
};

}  // namespace trimbay
