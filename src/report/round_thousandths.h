#pragma once

namespace trimbay {

// v × 1000 rounded to the nearest integer, halves away from zero, then divided
// by 1000; all in double precision, so it is defined for every v (NaN and the
// infinities pass through).
double roundThousandths(double v);

// Report times are rounded to thousandths: times this close are one.
inline constexpr double kSameReportTime = 0.0005;

}  // namespace trimbay
