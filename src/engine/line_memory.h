// The lines of the last reading of text, with the pixels they were read from,
// so that a line still on screen is not read again.
//
// A detected line is taken as read when a remembered line has nearly the same
// box and every block of the area around it is as it was when that line was
// read: a caption that changes by one digit changes the blocks over that
// digit, and is read anew.
//
// A line read again whose first reading is what it was at the same place
// keeps the second reading it had, the one that gives its accents: that
// recogniser costs more than the first, and a caption over a moving picture
// is read anew at every reading.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "analysis/vision.h"

namespace trimbay {

class LineMemory {
 public:
  // Blocks of the comparison, in pixels of the grey picture (640 wide by
  // default: a caption line is 15 to 40 pixels high).
  static constexpr int kBlock = 8;
  // The mean absolute difference of grey levels over a block above which the
  // block has changed. Measured on the benchmark's clips at 640 wide: encoding
  // noise and grain on unchanged text stay under 3; one digit changed in a
  // 20-pixel-high caption moves its blocks by 20 and more.
  static constexpr double kBlockChange = 6;
  // How far a box may move, as a fraction of its height (at least
  // kBoxPixels), and still be the same line: the detector's boxes on the same
  // text move by a pixel or two with the noise around them.
  static constexpr double kBoxMove = 0.2;
  static constexpr double kBoxPixels = 2;
  // The margin of picture compared around a line, as a fraction of its
  // height.
  static constexpr double kMargin = 0.25;

  // A reading goes: `unchangedReading` for the whole picture; when that
  // gives nothing, `recall` for each detected line, `remember` for each line
  // read anew, then `endReading`. The memory then holds the lines of that
  // reading, and only those.

  // What the last reading reported, when no block of `grey` has changed
  // since the picture it was made on: a slide, a page or a still scene is
  // neither detected nor read again.
  std::optional<std::vector<TextObservation>> unchangedReading(const cv::Mat& grey) const;

  // What was reported for the line in `box` (pixels) of `grey`, when it
  // was read before and nothing around it has changed; that line is kept for
  // the next reading, with the box and pixels it was read from.
  std::optional<std::vector<TextObservation>> recall(const cv::Mat& grey, const cv::Rect2d& box);
  // A part of a line (pixels), with what each recogniser read in it; the
  // second reading is empty where there was none.
  struct Part {
    cv::Rect2d box;
    std::string firstReading;
    std::string secondReading;
  };
  // What was reported for a line read now, and its parts.
  void remember(const cv::Mat& grey, const cv::Rect2d& box, std::vector<TextObservation> lines,
                std::vector<Part> parts);
  // The second reading of a remembered part in nearly the same box whose
  // first reading agrees with `firstReading` in kSameReading of its letters.
  std::optional<std::string> secondReading(const cv::Rect2d& box,
                                           const std::string& firstReading) const;
  // Two readings of the same line at two times differ by a letter or two
  // and by their spaces.
  static constexpr double kSameReading = 0.9;
  // `grey` is the picture of the reading, `reported` all that it reported.
  void endReading(const cv::Mat& grey, std::vector<TextObservation> reported);
  // After a reading that failed: nothing is remembered.
  void forget();

 private:
  struct Line {
    cv::Rect2d box;
    cv::Rect area;  // the pixels compared
    cv::Mat pixels;
    std::vector<TextObservation> lines;
    std::vector<Part> parts;
  };

  bool near(const cv::Rect2d& remembered, const cv::Rect2d& box) const;

  cv::Mat picture_;  // the picture of the last reading
  std::vector<TextObservation> reported_;
  std::vector<Line> lines_;
  std::vector<Line> next_;
};

// Whether every kBlock square of `a` and `b` (the same size, 8-bit) differs by
// at most kBlockChange on average.
bool unchangedBlocks(const cv::Mat& a, const cv::Mat& b);

}  // namespace trimbay
