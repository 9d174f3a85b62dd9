#pragma once

namespace trimbay {

// v × 1000 rounded to the nearest integer, halves away from zero, then divided
// by 1000; all in double precision, so it is defined for every v (NaN and the
// infinities pass through).
double roundThousandths(double v);

}  // namespace trimbay
