/*
 * Looks up a code point's canonical decomposition in ICU and walks its UTF-16 units, to take the
 * first code point or count the marks.
 */
#include "analysis/base_letter.h"

#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/utf16.h>

namespace trimbay {

namespace {

// The canonical decomposition of `c` into `parts`; its length, or 0 when it
// has none.
std::int32_t decomposition(std::int32_t c, UChar (&parts)[8]) {
  UErrorCode status = U_ZERO_ERROR;
  const UNormalizer2* nfd = unorm2_getNFDInstance(&status);
  if (U_FAILURE(status)) return 0;
  // A decomposition over 8 units sets a failure status and so counts as none.
  const std::int32_t length = unorm2_getDecomposition(nfd, c, parts, 8, &status);
  return U_FAILURE(status) || length <= 0 ? 0 : length;
}

}  // namespace

std::int32_t baseLetter(std::int32_t c) {
  UChar parts[8];
  const std::int32_t length = decomposition(c, parts);
  if (length == 0) return c;
  UChar32 base = 0;
  std::int32_t at = 0;
  U16_NEXT(parts, at, length, base);
  return base;
}

int markCount(std::int32_t c) {
  UChar parts[8];
  const std::int32_t length = decomposition(c, parts);
  int marks = 0;
  for (std::int32_t at = 0; at < length;) {
    UChar32 part = 0;
    U16_NEXT(parts, at, length, part);
    // ệ gives e (class 0), a dot below (220) and a circumflex (230), so 2.
    if (u_getCombiningClass(part) != 0) ++marks;
  }
  return marks;
}

}  // namespace trimbay
