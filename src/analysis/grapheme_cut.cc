/*
 * Walks an ICU character iterator over UTF-8 text and cuts at the boundary after the requested
 * number of characters. If ICU fails at any step the text comes back uncut, so callers can get
 * more than they asked for.
 */
#include "analysis/grapheme_cut.h"

#include <unicode/brkiter.h>
#include <unicode/utext.h>

#include <memory>

namespace trimbay {

std::string firstGraphemes(std::string_view utf8, std::size_t count) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UText, decltype(&utext_close)> text(
      utext_openUTF8(nullptr, utf8.data(), static_cast<int64_t>(utf8.size()), &status),
      utext_close);
  if (U_FAILURE(status)) return std::string(utf8);
  // One break iterator per thread, made on first use.
  thread_local std::unique_ptr<icu::BreakIterator> characters(
      icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  if (!characters || U_FAILURE(status)) return std::string(utf8);
  // The iterator outlives this call and still refers to the previous text, so it must be given the
  // new one before it is moved.
  characters->setText(text.get(), status);
  if (U_FAILURE(status)) return std::string(utf8);

  int32_t boundary = characters->first();
  // With a count of 0 the boundary stays at the start and the result is empty. For "e" with a
  // combining acute, then "a", a count of 1 stops at byte 3.
  for (std::size_t seen = 0; seen < count; ++seen) {
    boundary = characters->next();
    if (boundary == icu::BreakIterator::DONE) return std::string(utf8);
  }
  // Boundaries of a UTF-8 text are byte offsets.
  return std::string(utf8.substr(0, static_cast<std::size_t>(boundary)));
}

}  // namespace trimbay
