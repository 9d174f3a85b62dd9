// Accents for lines read by a recogniser whose character set has none: the
// letters of one reading, the diacritics of another.
#pragma once

#include <string>
#include <vector>

namespace trimbay {

// Whether `text` has letters and all of them are of the Latin script.
bool isLatinText(const std::string& text);

// `plain` with the accented letters that `accented` reads in the same places.
// The two readings are aligned character by character; two characters are
// readings of the same letter when they are the same once accents and case
// are set aside, or when the second is a letter that is not a base letter and
// a mark and the first is what a recogniser without it reads (Ł for L or t, Ø
// for O or 0, ß for B, ı for i, Đ and ð for D...); Æ and Œ stand for AE and
// OE. A letter of `plain` without an accent takes its match's; nothing else of
// `plain` changes.
//
// Agreement is judged word by word: a word whose readings differ in any other
// letter keeps its letters, and the others still take theirs. A letter the
// first reading lacks goes in only beside letters other than itself without
// its dot or stroke (the second reader reads one letter twice where a caption
// changes colour), and the dotless ı only in a line with a letter that only
// Turkish writes (ğ, ş, İ). The line as a whole keeps its letters when fewer than kMinimumAgreement
// of its letters find a match (the readings are of different things), or when the readings differ
// in more than kMaximumDifference of their characters between words (spaces and punctuation run
// together, dropped or added): such a second reading is too poor to be trusted with accents (on
// outlined subtitles Tesseract puts accents on plain letters).
std::string withDiacritics(const std::string& plain, const std::string& accented);

// withDiacritics's `line`, and `words`: the same word by word only, each
// word whose readings agree taking its letters however poor the second
// reading is elsewhere (such marks are taken only where a dictionary knows
// the word they spell: spelledAsWords). From one alignment of the readings.
struct MarkedReadings {
  std::string line;
  std::string words;
};
MarkedReadings markedReadings(const std::string& plain, const std::string& accented);

// A second reader's reading of a line, and its mean confidence (0 to 100).
struct SecondReading {
  std::string text;
  int confidence = 0;
};

// The share of the letters of `text` that have accents or are letters that
// are not a letter and a mark (ł, ø, ß...); 0 when it has no letters.
double accentedShare(const std::string& text);

// Whether `text` has a vowel that Vietnamese stacks a tone mark on (ê, â, ô,
// ă, ơ, ư): a Latin model reads ệ as ê, and is sure of it.
bool hasToneBearingVowel(const std::string& text);

// Of the second readings of a line (at least one), the one to take accents
// from: the one closest to `plain` as withDiacritics aligns them, and of two
// as close, the one with more letters of two marks (ệ against the Latin
// model's ê), else the first unless another is surer by kSurerBy. The second reader
// has several models: each misreads the letters of the others' languages,
// and the first recogniser's letters tell which reading went astray.
std::string bestSecondReading(const std::string& plain, const std::vector<SecondReading>& readings);

constexpr int kSurerBy = 10;
constexpr double kMinimumAgreement = 0.75;
constexpr double kMaximumDifference = 0.05;

// The fraction of the letters of `plain` that find a match in `other`, as
// withDiacritics aligns them; 0 when `plain` has no letters.
double letterAgreement(const std::string& plain, const std::string& other);

}  // namespace trimbay
