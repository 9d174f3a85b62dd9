// Text as the sheet's drawing font can show it: that font has ASCII only.
#pragma once

#include <string>

namespace trimbay {

// `utf8` with each letter outside ASCII written as its base letter (é as e,
// Ł as L, ß as ss, Æ as AE) and any other character outside ASCII as one
// '?'. Bytes that are not UTF-8 are one '?' each.
std::string drawableText(const std::string& utf8);

}  // namespace trimbay
