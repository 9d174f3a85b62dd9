/*
 * Wraps strtod_l with checks before and after the call, so that only text consumed to its last
 * byte counts as a number.
 */
#include "command/number_text.h"

#include <locale.h>
#include <stdlib.h>

#include <string>

namespace trimbay {

namespace {

locale_t posixLocale() {
  // Created once, on first use, and kept for the life of the process.
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return locale;
}

bool startsWithSpace(std::string_view text) {
  switch (text.front()) {
    case '\t':
    case '\n':
    case '\v':
    case '\f':
    case '\r':
    case ' ':
      return true;
    default:
      return false;
  }
}

}  // namespace

std::optional<double> readNumber(std::string_view text) {
  if (text.empty() || startsWithSpace(text)) return std::nullopt;
  // A NUL inside the text would end strtod's reading early.
  if (text.find('\0') != std::string_view::npos) return std::nullopt;
  std::string copy(text);
  char* end = nullptr;
  double value = strtod_l(copy.c_str(), &end, posixLocale());
  // For "12s" the reading stops at the "s", short of the end, so nothing is returned.
  if (end != copy.c_str() + copy.size()) return std::nullopt;
  return value;
}

}  // namespace trimbay
