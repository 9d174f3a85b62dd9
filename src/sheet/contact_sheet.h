// Pictures of what a run found: the sampled frames of a report in a grid of
// tiles with gaps between them, each with its face boxes (confidence and
// mouth value) in the colour of the face's track, picture band, text boxes
// and strings, and a mark on frames at a cut; under them a strip chart of the
// mouth value of each face track over the page's time, with the cuts as
// lines. A page fits a screen of 1920 × 1200 without scaling, so that its
// labels stay readable; a report with more frames than a page holds gets
// several pages.
#pragma once

#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "base/failure.h"
#include "report/records.h"
#include "video/frame_source.h"

namespace trimbay {

struct SheetLayout {
  int longestSide = 304;  // of a tile, at the picture's display aspect
  int gap = 8;            // between tiles and around them
  int chartHeight = 180;
  int screenWidth = 1920;
  int screenHeight = 1200;
};

// Draws the pages for `report` from the frames of `source`, whose times are
// seconds from the report's start. Frames the report does not list are passed
// over; a listed frame the source does not deliver is drawn black. Stored
// pixels are shown `pixelAspect` times as wide as high.
std::vector<cv::Mat> drawContactSheets(const Report& report, FrameSource& source, double start,
                                       double pixelAspect = 1, const SheetLayout& layout = {});

// Where page `page` (from 0) of a sheet asked for at `path` is written: the
// first at `path`, the next ones with -2, -3 ... before the extension.
std::string pagePath(const std::string& path, std::size_t page);

}  // namespace trimbay
