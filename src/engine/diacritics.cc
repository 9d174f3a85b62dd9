/*
 * Carries accents from one reading of a line to another. Both strings are decoded to code points,
 * reduced to keys without accent or case, and aligned by edit distance in aligned(), which returns
 * the accented copy, the number of matched letters and the distance. withDiacritics uses the last
 * two to decide whether the copy is returned, and letterAgreement needs only the matches.
 * isLatinText stands apart and shares just the decoding.
 */
#include "engine/diacritics.h"

#include <algorithm>
#include <vector>

#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/uscript.h>
#include <unicode/utf8.h>

namespace trimbay {

namespace {

// It has no canonical decomposition, so baseLetter returns it unchanged; hasDiacritic and matchKey
// each need a case for it.
constexpr UChar32 kSharpS = 0x00DF;

std::vector<UChar32> codePoints(const std::string& text) {
  std::vector<UChar32> points;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const std::int32_t length = static_cast<std::int32_t>(text.size());
  for (std::int32_t i = 0; i < length;) {
    UChar32 c = 0;
    U8_NEXT(bytes, i, length, c);
    // U8_NEXT gives a negative value for ill-formed bytes. The replacement character keeps the
    // list encodable, which utf8() relies on because its append macro checks nothing.
    points.push_back(c < 0 ? 0xFFFD : c);
  }
  return points;
}

std::string utf8(const std::vector<UChar32>& points) {
  std::string text;
  for (UChar32 c : points) {
    std::uint8_t bytes[U8_MAX_LENGTH];
    std::int32_t length = 0;
    U8_APPEND_UNSAFE(bytes, length, c);
    text.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
  }
  return text;
}

// The letter without its accents: the first code point of its canonical
// decomposition.
UChar32 baseLetter(UChar32 c) {
  UErrorCode status = U_ZERO_ERROR;
  const UNormalizer2* nfd = unorm2_getNFDInstance(&status);
  if (U_FAILURE(status)) return c;
  UChar decomposition[8];
  // The length is negative when `c` has no decomposition, and a result longer than the buffer sets
  // a failure status; either way the letter stands for itself. U+00E9 decomposes to e and U+0301,
  // so e is returned.
  const std::int32_t length = unorm2_getDecomposition(nfd, c, decomposition, 8, &status);
  if (U_FAILURE(status) || length <= 0) return c;
  UChar32 base = 0;
  std::int32_t at = 0;
  U16_NEXT(decomposition, at, length, base);
  return base;
}

bool hasDiacritic(UChar32 c) { return c == kSharpS || baseLetter(c) != c; }

// What two readings of the same letter have in common.
UChar32 matchKey(UChar32 c) {
  if (c == kSharpS) return U'b';
  return u_tolower(baseLetter(c));
}

}  // namespace

bool isLatinText(const std::string& text) {
  bool letters = false;
  for (UChar32 c : codePoints(text)) {
    if (!u_isalpha(c)) continue;
    UErrorCode status = U_ZERO_ERROR;
    // Digits, spaces and punctuation were skipped above, so one letter of another script decides
    // the answer. A failed script lookup counts as not Latin.
    if (uscript_getScript(c, &status) != USCRIPT_LATIN || U_FAILURE(status)) return false;
    letters = true;
  }
  return letters;
}

namespace {

struct Alignment {
  std::vector<UChar32> result;  // `a` with the diacritics of its matches in `b`
  std::size_t matchedLetters = 0;
  std::size_t differences = 0;  // edits from `a` to `b`, accents and case aside
};

// Cell (i, j) of the flat table holds the fewest edits between the first i points of `a` and the
// first j of `b`. For "cafe" and "café!" the four letters match at no cost and the "!" costs one:
// the result is "café", with 4 matches and 1 difference.
Alignment aligned(const std::vector<UChar32>& a, const std::vector<UChar32>& b) {
  std::vector<UChar32> aKeys(a.size()), bKeys(b.size());
  std::transform(a.begin(), a.end(), aKeys.begin(), matchKey);
  std::transform(b.begin(), b.end(), bKeys.begin(), matchKey);

  // Edit distance, a substitution free between matching letters.
  const std::size_t rows = a.size() + 1, columns = b.size() + 1;
  std::vector<std::size_t> cost(rows * columns);
  for (std::size_t i = 0; i < rows; ++i) cost[i * columns] = i;
  for (std::size_t j = 0; j < columns; ++j) cost[j] = j;
  for (std::size_t i = 1; i < rows; ++i) {
    for (std::size_t j = 1; j < columns; ++j) {
      const std::size_t replace =
          cost[(i - 1) * columns + j - 1] + (aKeys[i - 1] == bKeys[j - 1] ? 0 : 1);
      const std::size_t drop = std::min(cost[(i - 1) * columns + j], cost[i * columns + j - 1]) + 1;
      cost[i * columns + j] = std::min(replace, drop);
    }
  }

  // Back through the table: the matches.
  std::vector<UChar32> result = a;
  std::size_t matched = 0;
  std::size_t i = a.size(), j = b.size();
  // Starts at the last cell and follows a cheapest path, taking the diagonal when several are
  // equal. Once either side runs out, the rest of `a` stays unmatched and unchanged.
  while (i > 0 && j > 0) {
    const bool same = aKeys[i - 1] == bKeys[j - 1];
    if (cost[i * columns + j] == cost[(i - 1) * columns + j - 1] + (same ? 0 : 1)) {
      // Matching spaces and punctuation are not counted, as the callers compare the count with
      // letterCount, which uses the same test.
      if (same && u_isalpha(a[i - 1])) {
        ++matched;
        const UChar32 letter = a[i - 1], other = b[j - 1];
        if (!hasDiacritic(letter) && hasDiacritic(other)) {
          // The case comes from `a`: E matched with é becomes É. A ß goes in as it is, even for a
          // capital B.
          result[i - 1] =
              other == kSharpS ? other : (u_isupper(letter) ? u_toupper(other) : u_tolower(other));
        }
      }
      --i;
      --j;
    } else if (cost[i * columns + j] == cost[(i - 1) * columns + j] + 1) {
      --i;
    } else {
      --j;
    }
  }
  return {std::move(result), matched, cost.back()};
}

std::size_t letterCount(const std::vector<UChar32>& text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), u_isalpha));
}

}  // namespace

double letterAgreement(const std::string& plain, const std::string& other) {
  const std::vector<UChar32> a = codePoints(plain);
  const std::size_t letters = letterCount(a);
  if (letters == 0) return 0;
  return static_cast<double>(aligned(a, codePoints(other)).matchedLetters) /
         static_cast<double>(letters);
}

std::string withDiacritics(const std::string& plain, const std::string& accented) {
  const std::vector<UChar32> a = codePoints(plain);
  const std::vector<UChar32> b = codePoints(accented);
  const std::size_t letters = letterCount(a);
  const Alignment alignment = aligned(a, b);
  const double length = static_cast<double>(std::max(a.size(), b.size()));
  // A line with 20 letters needs 15 matches. The differences are measured against the longer
  // reading: 40 characters allow 2 edits, and below 20 characters a single edit is enough to
  // return `plain`.
  if (letters == 0 || static_cast<double>(alignment.matchedLetters) < kMinimumAgreement * letters ||
      static_cast<double>(alignment.differences) > kMaximumDifference * length) {
    return plain;
  }
  return utf8(alignment.result);
}

}  // namespace trimbay
