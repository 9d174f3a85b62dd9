// Which face of a report is which person from frame to frame: a face continues
// the track whose last box it overlaps most (boxes sharing at least 0.3 of
// their union, the best overlaps paired first), over gaps of up to four
// sampled frames without it (a face hidden for two, and the two more until
// the next detection finds it again); a face that continues none starts a
// track, and a cut ends every track. The contact sheet, the review page and
// the export all use these tracks.
#pragma once

#include <cstddef>
#include <vector>

#include "report/records.h"

namespace trimbay {

struct TrackedFaces {
  // trackOf[i][j]: the track of face j of frame i, numbered from 0 in the
  // order the tracks start.
  std::vector<std::vector<int>> trackOf;
  std::size_t count = 0;
};

TrackedFaces trackFaces(const Report& report);

}  // namespace trimbay
