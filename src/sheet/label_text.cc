/*
 * Spells a UTF-8 string in printable ASCII, trying for each code point the character itself, then
 * its base letter, then its letter form, and last a question mark.
 */
#include "sheet/label_text.h"

#include <cstdint>

#include "analysis/base_letter.h"
#include "analysis/letter_forms.h"
#include "base/utf8.h"

namespace trimbay {

std::string drawableText(const std::string& utf8) {
  std::string shown;
  for (const std::int32_t c : codePoints(utf8, -1)) {
    if (c >= 0x20 && c < 0x7F) {
      shown += static_cast<char>(c);
      continue;
    }
    // The -1 that marks a byte outside UTF-8 is kept away from baseLetter.
    const std::int32_t base = c < 0 ? c : baseLetter(c);
    if (base >= 0x20 && base < 0x7F) {
      shown += static_cast<char>(base);
      continue;
    }
    const LetterForm* form = letterForm(c);
    if (form == nullptr) {
      shown += '?';
    } else {
      shown += c == form->lower ? form->spelling : form->upperSpelling;
    }
  }
  return shown;
}

}  // namespace trimbay
