// Accents for lines read by a recogniser whose character set has none: the
// letters of one reading, the diacritics of another.
#pragma once

#include <string>

namespace trimbay {

// Whether `text` has letters and all of them are of the Latin script.
bool isLatinText(const std::string& text);

// `plain` with the diacritics that `accented` puts on the same letters. The
// two readings are aligned character by character, a character matching
// another when both are the same once accents and case are set aside (ß
// stands for the B that a recogniser without it reads). A letter of `plain`
// without a diacritic takes the one of its match, in its own case; nothing
// else of `plain` changes. `plain` comes back as it is when fewer than
// kMinimumAgreement of its letters find a match (the readings are of
// different things), or when the readings differ in more than
// kMaximumDifference of their characters, spaces and punctuation included:
// such a second reading is too poor to be trusted with accents (on outlined
// subtitles Tesseract puts accents on plain letters).
std::string withDiacritics(const std::string& plain, const std::string& accented);

constexpr double kMinimumAgreement = 0.75;
constexpr double kMaximumDifference = 0.05;

// The fraction of the letters of `plain` that find a match in `other`, as
// withDiacritics aligns them; 0 when `plain` has no letters.
double letterAgreement(const std::string& plain, const std::string& other);

}  // namespace trimbay
