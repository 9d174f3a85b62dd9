// The change gate of text reading: which parts of a picture changed since
// their lines were last looked for, so that a reading looks for lines only
// there, and keeps the lines found before everywhere else.
//
// The picture is compared by its reduced picture: blocks of kBlock × kBlock
// pixels averaged, then compared block by block. Averaging takes grain and
// coding noise out before the comparison (a grain of 12 grey levels moves a
// block's mean by about 2, and the most moved of a 640 × 360 picture's
// blocks by about 9), while a caption that comes, goes or changes moves its
// blocks by tens of levels, and so does a picture that moves behind it.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <opencv2/core.hpp>

#include "base/failure.h"
#include "engine/text/text_detector.h"

namespace trimbay {

// A grey picture reduced to the mean of each of its blocks of kBlock × kBlock
// pixels, in single precision; made once a reading, for asking what changed
// and for noting what was searched.
struct ReducedPicture {
  cv::Mat blocks;
  cv::Size size;  // of the grey picture
};
ReducedPicture reducedPicture(const cv::Mat& grey);

class ChangeGate {
 public:
  static constexpr int kBlock = 8;
  static constexpr double kBlockChange = 12;

  // The blocks of the picture (one byte each, 255 where changed) that differ
  // from what they were at their last search; empty when there was none, or
  // the picture's size changed: then all of it is new.
  cv::Mat changed(const ReducedPicture& now) const;
  // The parts `searched` (in the picture's pixels) were looked at now.
  void searched(const ReducedPicture& now, const std::vector<cv::Rect>& searched);
  void forget() { reduced_ = ReducedPicture(); }

 private:
  ReducedPicture reduced_;  // each block as it was at its last search
};

// Where to look for lines again, in pixels of a picture of `size`: around
// each group of changed blocks, grown to hold whole every line of `before` it
// touches, with `margin` pixels more on every side short of any other line of
// `before`, merged where two meet. Nothing when no block changed.
std::vector<cv::Rect> changedRegions(const cv::Mat& changedBlocks, const cv::Size& size, int margin,
                                     const std::vector<DetectedLine>& before);

// A search of some regions of a picture of `size`: the lines of `before`
// that touch no region, and those `find` finds in each region (in the
// picture's pixels). A line found within `sideReach` pixels of a region's
// side may go on beyond it: its rows are then looked at again across the
// whole width. Gives the regions searched in the end.
struct RegionSearch {
  std::vector<cv::Rect> regions;
  std::vector<DetectedLine> kept;
  std::vector<DetectedLine> found;
};
Expected<RegionSearch> searchRegions(
    std::vector<cv::Rect> regions, const cv::Size& size, int sideReach,
    const std::vector<DetectedLine>& before,
    const std::function<Expected<std::vector<DetectedLine>>(const cv::Rect&)>& find);

// Where every line a region search found is a line of `before` (boxes that
// overlap by an IoU of kSameLine or more), the lines as they were, in reading
// order, less those gone: a picture that moved under lines that stayed keeps
// their boxes, so their readings stay too. Nothing when a line is new: new
// text is then looked for over the whole picture, which places it as every
// other reading does.
constexpr double kSameLine = 0.5;
std::optional<std::vector<DetectedLine>> knownLines(const RegionSearch& search,
                                                    const std::vector<DetectedLine>& before);

}  // namespace trimbay
