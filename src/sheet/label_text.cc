#include "sheet/label_text.h"

#include <cstdint>

#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/utf8.h>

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

// The first code point of the character's canonical decomposition.
UChar32 baseOf(UChar32 c) {
  UErrorCode status = U_ZERO_ERROR;
  const UNormalizer2* nfd = unorm2_getNFDInstance(&status);
  if (U_FAILURE(status)) return c;
  UChar decomposition[8];
  const std::int32_t length = unorm2_getDecomposition(nfd, c, decomposition, 8, &status);
  if (U_FAILURE(status) || length <= 0) return c;
  UChar32 base = 0;
  std::int32_t at = 0;
  U16_NEXT(decomposition, at, length, base);
  return base;
}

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
    const UChar32 base = c < 0 ? c : baseOf(c);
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
