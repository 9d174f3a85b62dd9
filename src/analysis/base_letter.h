// A letter without its accents, for comparing and showing text.
#pragma once

#include <cstdint>

namespace trimbay {

// The first code point of the canonical decomposition of the code point `c`
// (é gives e, Ǘ gives U); `c` itself when it does not decompose (Ł, ß, 国).
std::int32_t baseLetter(std::int32_t c);

// How many marks the canonical decomposition of `c` carries: 0 for e, 1 for
// ê, 2 for ệ (a circumflex and a dot below).
int markCount(std::int32_t c);

}  // namespace trimbay
