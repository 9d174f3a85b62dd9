/*
 * Scales the recogniser's mean probability down for texts with few letters and digits.
 */
#include "engine/text/text_confidence.h"

#include <cstdint>

#include <unicode/uchar.h>

#include "base/utf8.h"

namespace trimbay {

std::size_t lettersAndDigits(const std::string& text) {
  std::size_t count = 0;
  for (std::int32_t c : codePoints(text, -1)) {
    if (c >= 0 && u_isalnum(c)) ++count;
  }
  return count;
}

float lineConfidence(float meanProbability, const std::string& text) {
  const double letters = static_cast<double>(lettersAndDigits(text));
  // The divisor is at least kLettersForFullWeight, so a text without letters gives 0, not a
  // division by zero.
  return static_cast<float>(meanProbability * letters / (letters + kLettersForFullWeight));
}

}  // namespace trimbay
