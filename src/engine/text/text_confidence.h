// The confidence the text engine gives a line: how sure it is that the line
// is text, read right.
#pragma once

#include <cstddef>
#include <string>

namespace trimbay {

// Letters and digits (of any script) a line needs before its reading counts
// at full weight. Measured on real footage without text: faces, eyes, fur,
// flag stars and graffiti read as one to three characters ("O", "D", "2",
// "40)", "国", "福", "★★") with mean character probabilities up to 0.71, while
// real lines of text have several letters read at 0.85 and more.
constexpr double kLettersForFullWeight = 2;

// The number of letters and digits in `text`, of any script (UTF-8).
std::size_t lettersAndDigits(const std::string& text);

// The mean character probability of the recogniser, weighted by the letters
// and digits read: mean × n / (n + kLettersForFullWeight). A line with none
// (only symbols or punctuation) gets 0; a line of one letter read at 0.95
// keeps 0.32, of six letters at 0.9 keeps 0.68, of 35 at 0.97 keeps 0.92.
float lineConfidence(float meanProbability, const std::string& text);

}  // namespace trimbay
