#include "analysis/base_letter.h"

#include <unicode/unorm2.h>
#include <unicode/utf16.h>

namespace trimbay {

std::int32_t baseLetter(std::int32_t c) {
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

}  // namespace trimbay
