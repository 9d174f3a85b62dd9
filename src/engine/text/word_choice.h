// Of the spellings of a line that two readings allow, the one whose words are
// words of the line's language.
#pragma once

#include <string>

#include "base/failure.h"
#include "engine/text/word_lists.h"

namespace trimbay {

// `plain` is a line read without marks; `marked` the same letters with the
// marks a second reader gave them (see withDiacritics), and `confirmed` with
// those it gave the words it read alike, however poor its reading of the rest
// (markedReadings's `words`): marks that only `confirmed` has are written only in a
// word the dictionary knows with them. The result is `plain` with some of
// these marks, and perhaps others:
//
// - A line none of whose letters is marked takes its language from the
//   marked letters of `besides`, the lines read with it (the other row of a
//   caption); with none there either, it is left as it is and no dictionary
//   is asked.
// - A line is English when English knows all its words (of two letters or
//   more) unmarked, or at least kEnglishShare of them and more than the
//   line's other language (below) knows: each of its words that is an
//   English word unmarked, written small, is written unmarked; the others
//   keep their marks from `marked` (names and places, among them those the
//   dictionary knows only with a capital: José, Łódź).
// - Else its language is the one, of those that write the most of its
//   marked letters (or one fewer, where none of those knows half its words),
//   that knows most of its words, or the first asked that knows kSureShare
//   of them; Polish and Turkish, whose word lists are largest, only for a
//   line with a letter only they write (unmarked words as they
//   are, marked ones in some spelling); each marked word takes the first of
//   its spellings that is a word of it: with all its marks, then with fewer
//   (each marked letter with or without its mark). A word no spelling of
//   which is a word takes the one spelling with at most kMostAdded marks
//   more that is one ("cancao" to "canção"), where a single spelling is;
//   else it keeps the marks of `marked` (names). Only those languages'
//   dictionaries are asked, and no marks are added to Vietnamese, every
//   spelling of whose syllables is a word.
//
// Words are runs of letters; what lies between them is kept. A word the
// readings hold in different lengths (a ligature read for two letters) stays
// as marked, and where they do not hold the same runs of letters, the whole
// line does. Fails when a dictionary cannot be loaded.
Expected<std::string> spelledAsWords(const std::string& plain, const std::string& marked,
                                     const std::string& confirmed, WordLists& words,
                                     const std::string& besides = {});

inline constexpr double kEnglishShare = 0.6;
// A language that knows this share of a line's words is taken without asking
// the others.
inline constexpr double kSureShare = 0.6;
// Spellings of one word tried, at most: each of its first kMostChoices marked
// letters with or without its mark.
inline constexpr int kMostChoices = 6;
// Marks added to a word that no reading's spelling makes a word, at most; and
// the letters of it that could take one, at most, for the search to be made.
inline constexpr int kMostAdded = 2;
inline constexpr std::size_t kMostAddedChoices = 24;

}  // namespace trimbay
