#include "sheet/label_text.h"

#include <cstdint>

#include <unicode/utf8.h>

#include "analysis/base_letter.h"

namespace trimbay {

namespace {

// Letters that are not a base letter and a mark.
struct Spelling {
  UChar32 letter;
  const char* ascii;
};
constexpr Spelling kSpellings[] = {
    {0x0141, "L"},  {0x0142, "l"},  {0x00D8, "O"},  {0x00F8, "o"},  {0x00C6, "AE"},
    {0x00E6, "ae"}, {0x0152, "OE"}, {0x0153, "oe"}, {0x00DF, "ss"}, {0x0110, "D"},
    {0x0111, "d"},  {0x00D0, "D"},  {0x00F0, "d"},  {0x00DE, "Th"}, {0x00FE, "th"},
    {0x0131, "i"},  {0x0126, "H"},  {0x0127, "h"},  {0x0166, "T"},  {0x0167, "t"},
};

}  // namespace

std::string drawableText(const std::string& utf8) {
  std::string shown;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(utf8.data());
  const auto length = static_cast<std::int32_t>(utf8.size());
  for (std::int32_t i = 0; i < length;) {
    UChar32 c = 0;
    U8_NEXT(bytes, i, length, c);
    if (c >= 0x20 && c < 0x7F) {
      shown += static_cast<char>(c);
      continue;
    }
    const UChar32 base = c < 0 ? c : baseLetter(c);
    if (base >= 0x20 && base < 0x7F) {
      shown += static_cast<char>(base);
      continue;
    }
    const char* spelt = "?";
    for (const Spelling& s : kSpellings) {
      if (s.letter == c) spelt = s.ascii;
    }
    shown += spelt;
  }
  return shown;
}

}  // namespace trimbay
