/*
 * Finds a letter's row by comparing a code point with both cases in a fixed table. The result
 * points into that table, so it stays valid for the whole run and must not be freed.
 */
#include "analysis/letter_forms.h"

namespace trimbay {

namespace {

constexpr LetterForm kLetters[] = {
    {0x0142, 0x0141, "l", "L", "lt", "l", false},   // Ł
    {0x00F8, 0x00D8, "o", "O", "o", "o", false},    // Ø
    {0x0111, 0x0110, "d", "D", "d", "d", false},    // Đ
    {0x00F0, 0x00D0, "d", "D", "do", "do", false},  // Ð
    {0x00FE, 0x00DE, "th", "Th", "pb", "", false},  // Þ
    {0x0131, 0, "i", "", "i", "i", false},          // ı
    {0x0127, 0x0126, "h", "H", "h", "h", false},    // Ħ
    {0x0167, 0x0166, "t", "T", "t", "t", false},    // Ŧ
    {0x00DF, 0, "ss", "", "b", "", false},          // ß
    {0x00E6, 0x00C6, "ae", "AE", "", "", true},     // Æ
    {0x0153, 0x0152, "oe", "OE", "", "", true},     // Œ
};

}  // namespace

const LetterForm* letterForm(std::int32_t c) {
  for (const LetterForm& letter : kLetters) {
    // A 0 marks a missing capital; without the check, code point 0 would match the row of ı.
    if (c == letter.lower || (letter.upper != 0 && c == letter.upper)) return &letter;
  }
  return nullptr;
}

}  // namespace trimbay
