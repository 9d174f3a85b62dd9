// The lines of the last reading of text, with the pixels they were read from,
// so that a line still on screen is not read again.
//
// A detected line is taken as read when a remembered line has nearly the same
// box and its letters are as they were when it was read. Only the letters are
// compared, not what lies between and behind them: film grain and a moving
// picture behind a caption leave it as it was, while a caption that changes by
// one digit changes the letters over that digit and is read anew. A line
// remembered for kGuardReadings readings is read again anyway.
//
// A line read again whose first reading is what it was at the same place
// keeps the second reading it had, the one that gives its accents: that
// recogniser costs more than the first.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "analysis/vision.h"

namespace trimbay {

class LineMemory {
 public:
  // Blocks of the whole-picture comparison, in pixels of the grey picture
  // (640 wide by default: a caption line is 15 to 40 pixels high).
  static constexpr int kBlock = 8;
  // The mean absolute difference of grey levels over a block above which the
  // block has changed. Measured on the benchmark's clips at 640 wide: encoding
  // noise and grain on unchanged text stay under 3; one digit changed in a
  // 20-pixel-high caption moves its blocks by 20 and more.
  static constexpr double kBlockChange = 6;
  // A letter pixel has changed when its grey level moves by more than
  // kPixelChange: grain that shows plainly (a standard deviation of 12 grey
  // levels) moves a pixel by more than that in one case of ten thousand,
  // while a letter that becomes another moves its strokes by a hundred and
  // more. A stretch of the line kLetterWidth times as wide as it is high has
  // changed when more of its letter pixels have than kChangedPixels times
  // the line's height and than kChangedShare of them. Measured at 640 wide:
  // a counter's digit that changes (720p, 24 pixels high at 640) moves 30% to
  // 75% of the letter pixels of its stretch, a subtitle that changes in
  // place (1080p, 11 pixels high) 53% to 79%; the edges of photographs
  // panned and zoomed behind an outlined subtitle move up to 44%, and more
  // than 28% at 2 of 90 readings, each then read again.
  static constexpr int kPixelChange = 64;
  static constexpr double kLetterWidth = 0.6;
  static constexpr double kChangedPixels = 0.5;
  static constexpr double kChangedShare = 0.2;
  // A line's letter pixels are those within kLetterLevels grey levels of its
  // lightest or its darkest kExtremePercent.
  static constexpr int kExtremePercent = 5;
  static constexpr int kLetterLevels = 24;
  // A line is read again after this many readings in which it was
  // remembered: 4 s at a reading every half second.
  static constexpr int kGuardReadings = 8;
  // How far a box's top and bottom may move, as a fraction of its height
  // (at least kBoxPixels), and its ends, and still be the same line: the
  // detector's boxes on the same text move by a pixel or two with the noise
  // around them, and their ends, where a line's edge meets a busy picture,
  // by up to 0.3 of the line's height. Only the letters within the box read
  // are compared: a full stop added at the end of a line is read at the
  // next guard reading.
  static constexpr double kBoxMove = 0.2;
  static constexpr double kEndMove = 0.5;
  static constexpr double kBoxPixels = 2;
  // Two readings of the same line at two times differ by a letter or two
  // and by their spaces.
  static constexpr double kSameReading = 0.9;

  // A part of a line (pixels), with what each recogniser read in it; the
  // second reading is empty where there was none.
  struct Part {
    cv::Rect2d box;
    std::string firstReading;
    std::string secondReading;
  };

  // A line of a reading, with the pixels around it.
  struct Line {
    cv::Rect2d box;
    cv::Rect area;  // the pixels compared
    cv::Mat pixels;
    std::vector<TextObservation> observations;
    std::vector<Part> parts;
    int readingsSinceRead = 0;
  };

  // What one reading leaves for the next, built line by line in the order
  // the lines are reported, then committed to the memory; a reading that
  // fails is dropped, and the memory forgets.
  class Reading {
   public:
    explicit Reading(cv::Mat grey) : grey_(std::move(grey)) {}
    // A remembered line found again as it was.
    void keep(const Line& line);
    // A line read now, in `box` (pixels).
    void add(const cv::Rect2d& box, std::vector<TextObservation> observations,
             std::vector<Part> parts);
    // Everything reported, line after line.
    std::vector<TextObservation> reported() const;

   private:
    friend class LineMemory;
    cv::Mat grey_;
    std::vector<Line> lines_;
  };

  // What the last reading reported, when no block of `grey` has changed
  // since the picture it was made on: a slide, a page or a still scene is
  // neither detected nor read again.
  std::optional<std::vector<TextObservation>> unchangedPicture(const cv::Mat& grey) const;
  // What the last reading reported; nothing before the first or after forget().
  std::optional<std::vector<TextObservation>> lastReported() const;
  // The remembered line in nearly the box `box` (pixels) of `grey` whose
  // letters are as they were, unless it is due to be read again.
  const Line* unchangedLine(const cv::Mat& grey, const cv::Rect2d& box) const;
  // The second reading of a remembered part in nearly the same box whose
  // first reading agrees with `firstReading` in kSameReading of its letters.
  std::optional<std::string> secondReading(const cv::Rect2d& box,
                                           const std::string& firstReading) const;

  // The memory then holds the reading's lines, and only those.
  void commit(Reading reading);
  void forget();

 private:
  bool near(const cv::Rect2d& remembered, const cv::Rect2d& box) const;

  cv::Mat picture_;  // the picture of the last reading
  std::vector<Line> lines_;
};

// Whether every kBlock square of `a` and `b` (the same size, 8-bit) differs by
// at most kBlockChange on average.
bool unchangedBlocks(const cv::Mat& a, const cv::Mat& b);

// Whether the letters of two grey pictures of the same line (the same size,
// 8-bit), `lineHeight` pixels high, are the same: of the pixels that either
// picture shows as letters (where its lightest and darkest levels meet), few
// in each stretch of the line as wide as it is high have changed (see
// kChangedPixels).
bool sameLetters(const cv::Mat& before, const cv::Mat& now, double lineHeight);

}  // namespace trimbay
