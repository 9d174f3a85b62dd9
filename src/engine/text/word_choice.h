// Of the spellings of a line that two readings allow, the one whose words are
// words of the line's language.
#pragma once

#include <string>

#include "base/failure.h"
#include "engine/text/word_lists.h"

namespace trimbay {

// `plain` is a line read without marks; `marked` the same letters with the
// marks a second reader gave them (see withDiacritics). The result is
// `marked` with some of its marks taken off, or `marked` itself:
//
// - A line none of whose letters is marked is left as it is: no dictionary
//   is asked.
// - A line is English when English knows all its words (of two letters or
//   more) unmarked, or at least kEnglishShare of them and more than the
//   line's other language (below) knows: each of its words that is an
//   English word unmarked, written small, is written unmarked; the others
//   keep their marks (names and places, among them those the dictionary
//   knows only with a capital: José, Łódź).
// - Else its language is the one, of those that write the most of its
//   marked letters, that knows most of its words (unmarked words as they
//   are, marked ones in some spelling); each marked word takes the first of
//   its spellings that is a word of it: as marked, then with fewer marks
//   (each marked letter with or without its mark). A word no spelling of
//   which is a word keeps its marks. Only those languages' dictionaries are
//   asked.
//
// Words are runs of letters; what lies between them is kept. Where the two
// readings do not hold the same words letter for letter (a ligature read for
// two letters), `marked` is kept. Fails when a dictionary cannot be loaded.
Expected<std::string> spelledAsWords(const std::string& plain, const std::string& marked,
                                     WordLists& words);

inline constexpr double kEnglishShare = 0.6;
// Spellings of one word tried, at most: each of its first kMostChoices marked
// letters with or without its mark.
inline constexpr int kMostChoices = 6;

}  // namespace trimbay
