/*
 * Weighs a line's mean probability by how many letters and digits its text holds, so that short
 * readings count for less.
 */
#include "engine/text_confidence.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace trimbay {

std::size_t lettersAndDigits(const std::string& text) {
  std::size_t count = 0;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const std::int32_t length = static_cast<std::int32_t>(text.size());
  for (std::int32_t i = 0; i < length;) {
    UChar32 c = 0;
    U8_NEXT(bytes, i, length, c);
    // U8_NEXT moves i on and gives a negative c for malformed bytes, which are passed over.
    if (c >= 0 && u_isalnum(c)) ++count;
  }
  return count;
}

float lineConfidence(float meanProbability, const std::string& text) {
  const double letters = static_cast<double>(lettersAndDigits(text));
  // With no letters the result is 0; with as many as kLettersForFullWeight it is half the mean.
  return static_cast<float>(meanProbability * letters / (letters + kLettersForFullWeight));
}

}  // namespace trimbay
