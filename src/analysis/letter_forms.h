// Latin letters that are not a base letter and a mark (Ł, Ø, Æ, ß, ı, ...):
// how each is spelt in plain letters, and what a text recogniser that lacks
// it reads in its place. One table for everything that reads or shows text.
#pragma once

#include <cstdint>
#include <string_view>

namespace trimbay {

struct LetterForm {
  std::int32_t lower = 0;  // ł
  std::int32_t upper = 0;  // Ł; 0 when it has no capital of its own
  // In plain letters: "l" and "L", "th" and "Th", "ae" and "AE".
  std::string_view spelling;
  std::string_view upperSpelling;
  // What a recogniser without the letter reads in its place, lower case: ł as
  // l or t. Those of them in `sameShape` are the letter without its stroke or
  // dot, so what they read says the letter's case; another shape (t for ł)
  // says nothing of it.
  std::string_view standIns;
  std::string_view sameShape;
  // It stands for the two letters of its spelling, and a recogniser reads
  // those: Æ as AE, Œ as OE.
  bool twoLetters = false;
};

// The row of `c` in either case, or nothing.
const LetterForm* letterForm(std::int32_t c);

}  // namespace trimbay
