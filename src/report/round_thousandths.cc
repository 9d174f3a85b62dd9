/*
 * Rounds a number to three decimals, so 1.2345678 becomes 1.235.
 */
#include "report/round_thousandths.h"

#include <cmath>

namespace trimbay {

double roundThousandths(double v) { return std::round(v * 1000.0) / 1000.0; }

}  // namespace trimbay
