// Where a report's shots begin and end, in the report's time: the range's
// start, each cut inside the range, and its end. The shot list, the face
// tracks and the pages all number shots by these.
#pragma once

#include <vector>

#include "report/records.h"
#include "report/round_thousandths.h"

namespace trimbay {

// The bounds, first to last: none when the range has no frame and no
// duration. Shot n (from 1) runs from bounds[n - 1] to bounds[n].
std::vector<double> shotBounds(const Report& report);

// The shot (from 1) a report time falls in; the last shot from its start on.
int shotAt(const std::vector<double>& bounds, double t);

}  // namespace trimbay
