// The marked letters of the languages whose captions the tool reads: who
// writes a marked letter, and which marked letters a language writes for a
// plain one.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/text/word_lists.h"

namespace trimbay {

// A set of languages, one bit each.
using Languages = std::uint32_t;
constexpr Languages languageBit(Language language) {
  return Languages{1} << static_cast<int>(language);
}

// The languages that write `c` (a code point), of either case; none for a
// plain letter or one none of them writes.
Languages writersOf(std::int32_t c);

// The letters `language` writes with a mark on the plain letter `c` (or on
// the letter a recogniser reads in its place: B for German ß, and o, d, p
// for Icelandic ð and þ), in the case of `c`: the spellings to try for marks
// no reading gave. İ only at the
// start of a word (`first`). None for English, and none for Vietnamese, every
// spelling of whose syllables is a word.
std::u32string_view markedLettersFor(Language language, std::int32_t c, bool first);

}  // namespace trimbay
