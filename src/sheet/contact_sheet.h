// A picture of what a run found: the sampled frames of a report in a grid,
// each with its face boxes (confidence and mouth value), picture band, text
// boxes and strings, and a mark on frames at a cut; under them a strip chart of
// the mouth value of the largest face over time, with the cuts as lines.
#pragma once

#include <string>

#include <opencv2/core.hpp>

#include "base/failure.h"
#include "report/records.h"
#include "video/frame_source.h"

namespace trimbay {

struct SheetLayout {
  int columns = 6;
  int thumbnailWidth = 320;
  int chartHeight = 180;
};

// Draws the sheet for `report` from the frames of `source`, whose times are
// seconds from the report's start. Frames the report does not list are passed
// over; a listed frame the source does not deliver is drawn black. Stored
// pixels are shown `pixelAspect` times as wide as high.
cv::Mat drawContactSheet(const Report& report, FrameSource& source, double start,
                         double pixelAspect = 1, const SheetLayout& layout = {});

// The command: trimbay-vision-sheet <video> <report.json> <out.png> [--start s].
int runSheet(int argc, char** argv);

}  // namespace trimbay
