#include "engine/text/diacritics.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include "analysis/base_letter.h"
#include "analysis/letter_forms.h"
#include "base/utf8.h"

namespace trimbay {

namespace {

constexpr UChar32 kSharpS = 0x00DF;

// What two readings of the same letter have in common.
UChar32 matchKey(UChar32 c) { return u_tolower(baseLetter(c)); }

}  // namespace

bool isLatinText(const std::string& text) {
  bool letters = false;
  for (UChar32 c : codePoints(text)) {
    if (!u_isalpha(c)) continue;
    UErrorCode status = U_ZERO_ERROR;
    if (uscript_getScript(c, &status) != USCRIPT_LATIN || U_FAILURE(status)) return false;
    letters = true;
  }
  return letters;
}

namespace {

// Whether a recogniser without `letter` reads `plain` in its place (ł as l
// or t), and whether `plain` then says the letter's case: nothing when it is
// no stand-in of it.
struct StandIn {
  bool followsPlainCase;
};
std::optional<StandIn> standIn(UChar32 plain, UChar32 letter) {
  const LetterForm* form = letterForm(u_tolower(letter));
  const UChar32 p = u_tolower(plain);
  if (form == nullptr || p > 0x7F) return std::nullopt;
  const char c = static_cast<char>(p);
  if (form->standIns.find(c) == std::string_view::npos) return std::nullopt;
  return StandIn{form->sameShape.find(c) != std::string_view::npos};
}

// Whether `letter` stands for the two letters `first` and `second` (Æ for AE).
bool isLigatureOf(UChar32 first, UChar32 second, UChar32 letter) {
  const LetterForm* form = letterForm(u_tolower(letter));
  return form != nullptr && form->twoLetters && form->spelling.size() == 2 &&
         u_tolower(first) == static_cast<UChar32>(form->spelling[0]) &&
         u_tolower(second) == static_cast<UChar32>(form->spelling[1]);
}

bool isStandInLetter(UChar32 c) { return letterForm(u_tolower(c)) != nullptr; }

// Whether `plain` is `letter` in the first reading's letters without its
// stroke or dot (i for ı, l for ł).
bool isSameShape(UChar32 plain, UChar32 letter) {
  const LetterForm* form = letterForm(u_tolower(letter));
  const UChar32 p = u_tolower(plain);
  return form != nullptr && p <= 0x7F &&
         form->sameShape.find(static_cast<char>(p)) != std::string_view::npos;
}

constexpr UChar32 kDotlessI = 0x0131;
constexpr UChar32 kDottedCapitalI = 0x0130;

// Whether a reading has a letter that only Turkish (and Azerbaijani) write:
// ğ, ş or the dotted capital İ. The dotless ı is read for an i whose dot is
// faint (a word lit in another colour, a thin font) as often as it is
// written: it is taken only in a line with one of those.
bool hasTurkishLetter(const std::vector<UChar32>& text) {
  return std::any_of(text.begin(), text.end(), [](UChar32 c) {
    return c == 0x011F || c == 0x011E || c == 0x015F || c == 0x015E || c == 0x0130;
  });
}

bool hasAccent(UChar32 c) { return baseLetter(c) != c || isStandInLetter(c); }

// Whether a character of the first reading and one of the second are
// readings of the same letter.
bool sameLetter(UChar32 plain, UChar32 other) {
  return matchKey(plain) == matchKey(other) || standIn(plain, other).has_value();
}

// Letters and digits make words; everything else separates them.
bool inWord(UChar32 c) { return u_isalnum(c) != 0; }

constexpr std::size_t kNoWord = static_cast<std::size_t>(-1);

// Each character's word in `text`, numbered from 0, or kNoWord.
std::vector<std::size_t> wordsOf(const std::vector<UChar32>& text, std::size_t& count) {
  std::vector<std::size_t> word(text.size(), kNoWord);
  count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!inWord(text[i])) continue;
    if (i == 0 || !inWord(text[i - 1])) ++count;
    word[i] = count - 1;
  }
  return word;
}

struct Alignment {
  std::vector<UChar32> result;  // `a` with the accents its words may take from `b`
  std::size_t matchedLetters = 0;
  // Edits from `a` to `b`, accents and case aside: those between words, and
  // those within the words of `a`, word by word.
  std::size_t separatorDifferences = 0;
  std::vector<std::size_t> wordDifferences;
  std::size_t doubledLetters = 0;  // letters of `b` read twice
};

// What one word of `a` becomes if it takes the second reading's letters.
struct Change {
  std::size_t index;  // in `a`; a.size() for after its last character
  UChar32 letter;
  enum Kind { kReplace, kLigature, kInsertBefore } kind = kReplace;
};

// Which letters of `b` are beside the same letter, accents and case aside,
// and are more often in `b` than in `a`.
std::vector<bool> readTwiceIn(const std::vector<UChar32>& a, const std::vector<UChar32>& b) {
  std::vector<UChar32> keys(b.size());
  std::transform(b.begin(), b.end(), keys.begin(), matchKey);
  std::vector<bool> twice(b.size(), false);
  for (std::size_t j = 0; j < b.size(); ++j) {
    if (!u_isalpha(b[j])) continue;
    const bool besideItself =
        (j > 0 && keys[j - 1] == keys[j]) || (j + 1 < b.size() && keys[j + 1] == keys[j]);
    if (!besideItself) continue;
    const auto inA =
        std::count_if(a.begin(), a.end(), [&](UChar32 c) { return matchKey(c) == keys[j]; });
    twice[j] = std::count(keys.begin(), keys.end(), keys[j]) > inA;
  }
  return twice;
}

// The costs of the edits from `a` to `b`, accents and case aside.
class EditCosts {
 public:
  EditCosts(const std::vector<UChar32>& a, const std::vector<UChar32>& b)
      : a(a),
        b(b),
        word(wordsOf(a, words)),
        turkish(hasTurkishLetter(b)),
        readTwice(readTwiceIn(a, b)),
        unsure(b.size(), false) {
    // A letter read twice, once with a mark and once without (Koöln,
    // aheéad), leaves the mark in doubt: neither gives it.
    for (std::size_t j = 1; j <= b.size(); ++j) {
      if (!readTwice[j - 1]) continue;
      for (std::size_t k = j > 1 ? j - 2 : 0; k <= j && k < b.size(); ++k) {
        if (k != j - 1 && matchKey(b[k]) == matchKey(b[j - 1]) && b[k] != b[j - 1]) {
          unsure[k] = unsure[j - 1] = true;
        }
      }
    }
  }

  const std::vector<UChar32>& a;
  const std::vector<UChar32>& b;
  std::size_t words = 0;
  const std::vector<std::size_t> word;  // the word of each character of `a`
  const bool turkish;                   // whether `b` has a letter only Turkish writes
  // Letters of `b` beside the same letter, accents and case aside, that the
  // first reading has fewer of: read twice. A double letter of the word
  // itself (Wasser) is in the first reading too.
  const std::vector<bool> readTwice;
  std::vector<bool> unsure;  // letters of `b` whose mark is in doubt

  // Whether the second reading's `letter` may go into the first's.
  bool mayTake(UChar32 letter) const { return letter != kDotlessI || turkish; }

  // The word an insertion before a[i] joins: a[i]'s, or the one it ends.
  std::size_t wordBefore(std::size_t i) const {
    if (i < a.size() && word[i] != kNoWord) return word[i];
    return i > 0 ? word[i - 1] : kNoWord;
  }
  // a[i - 1] read as b[j - 1]. A digit in a word of letters is a letter the
  // first recogniser does not have (6 for ó, 0 for Ø).
  std::size_t substitution(std::size_t i, std::size_t j) const {
    if (sameLetter(a[i - 1], b[j - 1])) return 0;
    return amongLetters(i - 1) && u_isalpha(b[j - 1]) && hasAccent(b[j - 1]) ? 0 : 1;
  }
  // b[j - 1] missing before a[i]: a letter the first recogniser lacks may be
  // missing from its reading, and a letter the second reader read twice
  // (Koöln) is one letter.
  std::size_t insertion(std::size_t i, std::size_t j) const {
    return doubled(j) || (isStandInLetter(b[j - 1]) && wordBefore(i) != kNoWord) ? 0 : 1;
  }
  // Whether b[j - 1] was read twice.
  bool doubled(std::size_t j) const { return readTwice[j - 1]; }
  // a[i - 2] and a[i - 1] read as the one letter b[j - 1].
  bool ligatureAt(std::size_t i, std::size_t j) const {
    return i >= 2 && j >= 1 && isLigatureOf(a[i - 2], a[i - 1], b[j - 1]);
  }

 private:
  bool amongLetters(std::size_t i) const {
    return u_isdigit(a[i]) &&
           ((i > 0 && u_isalpha(a[i - 1])) || (i + 1 < a.size() && u_isalpha(a[i + 1])));
  }
};

// The edit distance table of `a` against `b` with those costs.
class CostTable {
 public:
  explicit CostTable(const EditCosts& costs)
      : columns_(costs.b.size() + 1), cost_((costs.a.size() + 1) * columns_) {
    for (std::size_t i = 0; i <= costs.a.size(); ++i) {
      for (std::size_t j = 0; j < columns_; ++j) {
        if (i == 0 && j == 0) continue;
        std::size_t best = static_cast<std::size_t>(-1);
        if (i > 0 && j > 0) best = at(i - 1, j - 1) + costs.substitution(i, j);
        if (i > 0) best = std::min(best, at(i - 1, j) + 1);
        if (j > 0) best = std::min(best, at(i, j - 1) + costs.insertion(i, j));
        if (costs.ligatureAt(i, j)) best = std::min(best, at(i - 2, j - 1));
        cost_[i * columns_ + j] = best;
      }
    }
  }
  std::size_t at(std::size_t i, std::size_t j) const { return cost_[i * columns_ + j]; }

 private:
  std::size_t columns_;
  std::vector<std::size_t> cost_;
};

UChar32 inCaseOf(UChar32 model, UChar32 letter) {
  return u_isupper(model) ? u_toupper(letter) : u_tolower(letter);
}

// Back through the table: the differences into `alignment`, and what each
// word would take, last to first.
std::vector<Change> walkBack(const EditCosts& costs, const CostTable& table, Alignment& alignment) {
  const std::vector<UChar32>& a = costs.a;
  const std::vector<UChar32>& b = costs.b;
  alignment.wordDifferences.assign(costs.words, 0);
  const auto differ = [&](std::size_t w) {
    if (w == kNoWord) {
      ++alignment.separatorDifferences;
    } else {
      ++alignment.wordDifferences[w];
    }
  };
  std::vector<Change> changes;
  std::size_t i = a.size(), j = b.size();
  while (i > 0 || j > 0) {
    if (i > 0 && j > 0 && table.at(i, j) == table.at(i - 1, j - 1) + costs.substitution(i, j)) {
      const UChar32 letter = a[i - 1], other = b[j - 1];
      if (costs.substitution(i, j) != 0) {
        differ(costs.word[i - 1]);
      } else if (inWord(letter)) {
        if (u_isalpha(letter)) ++alignment.matchedLetters;
        if (!hasAccent(letter) && hasAccent(other) && costs.mayTake(other) &&
            !costs.unsure[j - 1]) {
          const std::optional<StandIn> s = standIn(letter, other);
          // ß has no capital, and İ is a capital the first recogniser reads
          // as i, from its dot.
          const bool plainCase = u_isalpha(letter) && (!s || s->followsPlainCase) &&
                                 other != kSharpS && other != kDottedCapitalI;
          changes.push_back({i - 1, plainCase ? inCaseOf(letter, other) : other});
        } else if (letter == 'i' && other == 'I' && costs.turkish) {
          // Turkish writes the capital of i with its dot (İstanbul): the
          // first recogniser sees the dot and reads i, the second sees a
          // capital and reads I.
          changes.push_back({i - 1, kDottedCapitalI});
        }
      }
      --i;
      --j;
    } else if (costs.ligatureAt(i, j) && table.at(i, j) == table.at(i - 2, j - 1)) {
      alignment.matchedLetters += 2;
      changes.push_back({i - 2, inCaseOf(a[i - 2], b[j - 1]), Change::kLigature});
      i -= 2;
      --j;
    } else if (i > 0 && table.at(i, j) == table.at(i - 1, j) + 1) {
      differ(costs.word[i - 1]);
      --i;
    } else if (costs.doubled(j) && table.at(i, j) == table.at(i, j - 1)) {
      ++alignment.doubledLetters;
      --j;
    } else {
      if (costs.insertion(i, j) == 0) {
        if (costs.mayTake(b[j - 1])) changes.push_back({i, b[j - 1], Change::kInsertBefore});
      } else {
        // Within a word when both its neighbours are.
        differ(i > 0 && i < a.size() && costs.word[i] == costs.word[i - 1] ? costs.word[i]
                                                                           : kNoWord);
      }
      --j;
    }
  }
  return changes;
}

// `a` with the changes of the words that take them. A word takes the second
// reading's letters only when the readings agree on all its other letters:
// where they disagree, the second reader misread the word, and a mark it puts
// there is as likely wrong as right (a plain word with a wrong mark is worse
// than an accented one without its mark).
std::vector<UChar32> withChanges(const EditCosts& costs, const Alignment& alignment,
                                 const std::vector<Change>& changes) {
  const std::vector<UChar32>& a = costs.a;
  const auto takes = [&](std::size_t w) {
    return w != kNoWord && alignment.wordDifferences[w] == 0;
  };
  std::vector<UChar32> replaced = a;
  std::vector<bool> dropped(a.size(), false);
  std::vector<std::vector<UChar32>> inserted(a.size() + 1);
  // A letter the first reading lacks goes in only where the word takes the
  // second reading's letters, and not beside the same letter
  // without its stroke or dot: there the second reader read one letter twice
  // (nıight, siıng, at a change of colour).
  const auto takesInsertion = [&](const Change& change) {
    const std::size_t w = costs.wordBefore(change.index);
    if (!takes(w)) return false;
    const bool twiceBefore = change.index > 0 && isSameShape(a[change.index - 1], change.letter);
    const bool twiceAfter = change.index < a.size() && isSameShape(a[change.index], change.letter);
    return !twiceBefore && !twiceAfter;
  };
  for (const Change& change : changes) {
    if (change.kind == Change::kInsertBefore) {
      if (takesInsertion(change)) {
        // Changes come last to first: each goes in front of the later ones.
        auto& before = inserted[change.index];
        before.insert(before.begin(), change.letter);
      }
      continue;
    }
    // A digit among letters (6 for ó) is wrong as it stands: the second
    // reading's letter is better there even in a word the readings disagree on.
    const bool digit = u_isdigit(a[change.index]) != 0;
    if (!digit && !takes(costs.word[change.index])) continue;
    replaced[change.index] = change.letter;
    if (change.kind == Change::kLigature) dropped[change.index + 1] = true;
  }
  std::vector<UChar32> result;
  for (std::size_t k = 0; k <= a.size(); ++k) {
    result.insert(result.end(), inserted[k].begin(), inserted[k].end());
    if (k < a.size() && !dropped[k]) result.push_back(replaced[k]);
  }
  return result;
}

Alignment aligned(const std::vector<UChar32>& a, const std::vector<UChar32>& b) {
  const EditCosts costs(a, b);
  const CostTable table(costs);
  Alignment alignment;
  const std::vector<Change> changes = walkBack(costs, table, alignment);
  alignment.result = withChanges(costs, alignment, changes);
  return alignment;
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

double accentedShare(const std::string& text) {
  const std::vector<UChar32> points = codePoints(text);
  const std::size_t letters = letterCount(points);
  if (letters == 0) return 0;
  const auto accented = std::count_if(points.begin(), points.end(),
                                      [](UChar32 c) { return u_isalpha(c) && hasAccent(c); });
  return static_cast<double>(accented) / static_cast<double>(letters);
}

namespace {

// Letters with two marks: a tone mark stacked on a circumflex, breve or horn.
std::size_t stackedLetters(const std::string& text) {
  const std::vector<UChar32> points = codePoints(text);
  return static_cast<std::size_t>(
      std::count_if(points.begin(), points.end(), [](UChar32 c) { return markCount(c) >= 2; }));
}

}  // namespace

bool hasToneBearingVowel(const std::string& text) {
  for (UChar32 c : codePoints(text)) {
    const UChar32 lower = u_tolower(c);
    if (lower == 0x00EA || lower == 0x00E2 || lower == 0x00F4 || lower == 0x0103 ||
        lower == 0x01A1 || lower == 0x01B0) {
      return true;
    }
  }
  return false;
}

std::string bestSecondReading(const std::string& plain,
                              const std::vector<SecondReading>& readings) {
  if (readings.empty()) return std::string();
  const std::vector<UChar32> a = codePoints(plain);
  const auto differences = [&](const SecondReading& reading) {
    const Alignment alignment = aligned(a, codePoints(reading.text));
    std::size_t count = alignment.separatorDifferences + alignment.doubledLetters;
    for (std::size_t d : alignment.wordDifferences) count += d;
    return count;
  };
  const SecondReading* best = &readings[0];
  std::size_t fewest = differences(*best);
  for (std::size_t k = 1; k < readings.size(); ++k) {
    const std::size_t count = differences(readings[k]);
    // Of two as close, one that stacks a tone mark where the other has one
    // mark (ệ for ê) read what a Latin model flattens.
    const bool stacksMore =
        count == fewest && stackedLetters(readings[k].text) > stackedLetters(best->text);
    if (count < fewest || stacksMore ||
        (count == fewest && readings[k].confidence >= best->confidence + kSurerBy)) {
      best = &readings[k];
      fewest = count;
    }
  }
  return best->text;
}

MarkedReadings markedReadings(const std::string& plain, const std::string& accented) {
  const std::vector<UChar32> a = codePoints(plain);
  const std::vector<UChar32> b = codePoints(accented);
  const std::size_t letters = letterCount(a);
  const Alignment alignment = aligned(a, b);
  MarkedReadings marked;
  marked.words = utf8Text(alignment.result);
  const double length = static_cast<double>(std::max(a.size(), b.size()));
  const bool poor =
      letters == 0 || static_cast<double>(alignment.matchedLetters) < kMinimumAgreement * letters ||
      static_cast<double>(alignment.separatorDifferences) > kMaximumDifference * length;
  marked.line = poor ? plain : marked.words;
  return marked;
}

std::string withDiacritics(const std::string& plain, const std::string& accented) {
  return markedReadings(plain, accented).line;
}

}  // namespace trimbay
