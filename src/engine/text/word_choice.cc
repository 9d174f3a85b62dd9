#include "engine/text/word_choice.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "base/utf8.h"
#include "engine/text/language_letters.h"

namespace trimbay {

namespace {

using Points = std::vector<std::int32_t>;

// A run of letters, or of what lies between them, from `begin` to `end`.
struct Run {
  std::size_t begin = 0;
  std::size_t end = 0;
  bool letters = false;
  bool operator==(const Run&) const = default;
};

std::vector<Run> runsOf(const Points& points) {
  std::vector<Run> runs;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const bool letter = u_isalpha(points[i]) != 0;
    if (runs.empty() || runs.back().letters != letter) runs.push_back({i, i, letter});
    runs.back().end = i + 1;
  }
  return runs;
}

// One word of the line: its letters as read plain and with every mark either
// reading gives it, where they differ, and which of those marks the line's
// own marks hold (the others are kept only in a word the dictionary knows).
struct Word {
  Points plain;
  Points marked;
  std::vector<std::size_t> marks;
  std::vector<bool> trusted;
};

// The word with the marks of `kept` (a set of bits over its first
// kMostChoices marks) and the letters as read plain elsewhere among those.
Points spelling(const Word& word, unsigned kept) {
  Points points = word.marked;
  for (std::size_t k = 0; k < word.marks.size() && k < kMostChoices; ++k) {
    if ((kept & (1u << k)) == 0) points[word.marks[k]] = word.plain[word.marks[k]];
  }
  return points;
}

// The word with its trusted marks only.
Points trustedSpelling(const Word& word) {
  unsigned kept = 0;
  for (std::size_t k = 0; k < word.marks.size() && k < kMostChoices; ++k) {
    if (word.trusted[k]) kept |= 1u << k;
  }
  Points points = spelling(word, kept);
  // Marks past the first kMostChoices are as marked, trusted or not.
  for (std::size_t k = kMostChoices; k < word.marks.size(); ++k) {
    if (!word.trusted[k]) points[word.marks[k]] = word.plain[word.marks[k]];
  }
  return points;
}

// The first of the word's spellings that `language` knows, as marked first,
// then with one mark fewer, two...; nothing when it knows none.
Expected<std::optional<Points>> firstKnown(const Word& word, Language language, WordLists& words) {
  const int choices = std::min<int>(static_cast<int>(word.marks.size()), kMostChoices);
  const unsigned all = (1u << choices) - 1;
  for (int dropped = 0; dropped <= choices; ++dropped) {
    for (unsigned kept = all;; --kept) {
      if (__builtin_popcount(all & ~kept) == dropped) {
        const Points candidate = spelling(word, kept);
        Expected<bool> known = words.known(language, utf8Text(candidate));
        if (!known) return known.failure();
        if (*known) return std::optional<Points>(candidate);
      }
      if (kept == 0) break;
    }
  }
  return std::optional<Points>();
}

// `plain` with the fewest marks added (kMostAdded at most) that make it a word
// of `language`, when one spelling alone does; nothing otherwise.
Expected<std::optional<Points>> withAddedMarks(const Points& plain, Language language,
                                               WordLists& words) {
  std::vector<std::pair<std::size_t, std::int32_t>> choices;  // where, and which letter
  for (std::size_t i = 0; i < plain.size(); ++i) {
    for (char32_t c : markedLettersFor(language, plain[i], i == 0)) {
      choices.emplace_back(i, static_cast<std::int32_t>(c));
    }
  }
  if (choices.empty() || choices.size() > kMostAddedChoices) return std::optional<Points>();
  std::optional<Points> found;
  int foundCount = 0;
  auto ask = [&](const Points& candidate) -> Expected<void> {
    Expected<bool> known = words.known(language, utf8Text(candidate));
    if (!known) return known.failure();
    if (*known) {
      ++foundCount;
      found = candidate;
    }
    return {};
  };
  for (std::size_t a = 0; a < choices.size(); ++a) {
    Points one = plain;
    one[choices[a].first] = choices[a].second;
    if (Expected<void> asked = ask(one); !asked) return asked.failure();
  }
  if (foundCount == 0 && kMostAdded >= 2) {
    for (std::size_t a = 0; a < choices.size(); ++a) {
      for (std::size_t b = a + 1; b < choices.size(); ++b) {
        if (choices[a].first == choices[b].first) continue;
        Points two = plain;
        two[choices[a].first] = choices[a].second;
        two[choices[b].first] = choices[b].second;
        if (Expected<void> asked = ask(two); !asked) return asked.failure();
      }
    }
  }
  if (foundCount != 1) return std::optional<Points>();
  return found;
}

// The order in which languages are asked about a line: those whose word
// lists take least memory first (2 MB for Vietnamese, 7 for Portuguese, then
// 9 to 14 for German, Spanish and French, 19 for Danish and Icelandic, and
// 32 and 36 for Polish and Turkish).
constexpr std::array<Language, kLanguages> kAskingOrder = {
    Language::vietnamese, Language::portuguese, Language::english, Language::german,
    Language::spanish,    Language::french,     Language::danish,  Language::icelandic,
    Language::polish,     Language::turkish};

}  // namespace

Expected<std::string> spelledAsWords(const std::string& plain, const std::string& marked,
                                     const std::string& confirmed, WordLists& words,
                                     const std::string& besides) {
  const Points plainPoints = codePoints(plain);
  const Points markedPoints = codePoints(marked);
  const Points confirmedPoints = codePoints(confirmed);
  const std::vector<Run> plainRuns = runsOf(plainPoints);
  const std::vector<Run> runs = runsOf(markedPoints);
  const std::vector<Run> confirmedRuns = runsOf(confirmedPoints);
  if (plainRuns.size() != runs.size()) return marked;
  for (std::size_t r = 0; r < runs.size(); ++r) {
    if (plainRuns[r].letters != runs[r].letters) return marked;
  }
  // Marks to confirm only where they fall on the same letters.
  const bool confirming = confirmedRuns.size() == runs.size();
  auto points = [](const Points& all, const Run& run) {
    return Points(all.begin() + static_cast<std::ptrdiff_t>(run.begin),
                  all.begin() + static_cast<std::ptrdiff_t>(run.end));
  };

  // The line as it is written, run by run.
  std::vector<Points> spelt;
  for (const Run& run : runs) spelt.push_back(points(markedPoints, run));
  std::vector<Word> lineWords;  // of two letters or more
  std::vector<std::size_t> runOfWord;
  std::vector<Languages> markWriters;  // for each marked letter, who writes it
  for (std::size_t r = 0; r < runs.size(); ++r) {
    if (!runs[r].letters) continue;
    Word word;
    word.plain = points(plainPoints, plainRuns[r]);
    word.marked = spelt[r];
    const Points other = confirming ? points(confirmedPoints, confirmedRuns[r]) : word.marked;
    // A word whose readings differ in length (a ligature read for two
    // letters) stays as marked; its marks still tell the language.
    const bool aligned = word.plain.size() == word.marked.size();
    for (std::size_t i = 0; i < word.marked.size(); ++i) {
      if (aligned) {
        const bool trusted = word.plain[i] != word.marked[i];
        if (!trusted && other.size() == word.plain.size() && other[i] != word.plain[i]) {
          word.marked[i] = other[i];
        }
        if (word.plain[i] != word.marked[i]) {
          word.marks.push_back(i);
          word.trusted.push_back(trusted);
        }
      }
      // Marked letters the first reading gives (é) tell the language too.
      if (const Languages writers = writersOf(word.marked[i])) markWriters.push_back(writers);
    }
    if (!aligned || (word.plain.size() < 2 && word.marks.empty())) continue;
    lineWords.push_back(std::move(word));
    runOfWord.push_back(r);
  }
  const bool anyMark = std::any_of(lineWords.begin(), lineWords.end(),
                                   [](const Word& w) { return !w.marks.empty(); });
  if (!anyMark && markWriters.empty()) {
    // A line without a marked letter of its own is of the language of the
    // lines beside it, if they have any.
    for (std::int32_t c : codePoints(besides)) {
      if (const Languages writers = writersOf(c)) markWriters.push_back(writers);
    }
    if (markWriters.empty()) return marked;
  }

  auto write = [&](std::size_t w, const Points& word) { spelt[runOfWord[w]] = word; };
  auto joined = [&] {
    Points all;
    for (const Points& run : spelt) all.insert(all.end(), run.begin(), run.end());
    return utf8Text(all);
  };
  // Marks not confirmed are not written unless a word is chosen with them.
  for (std::size_t w = 0; w < lineWords.size(); ++w) write(w, trustedSpelling(lineWords[w]));
  // English where it knows every word unmarked, or most of them and more
  // than the languages that write the marks know in some spelling: a
  // Spanish line read unmarked is mostly English too (manana, senor, la).
  std::vector<bool> english(lineWords.size(), false);
  int englishWords = 0;
  int counted = 0;
  for (std::size_t w = 0; w < lineWords.size(); ++w) {
    if (lineWords[w].plain.size() < 2) continue;
    ++counted;
    Expected<bool> known = words.known(Language::english, utf8Text(lineWords[w].plain));
    if (!known) return known.failure();
    english[w] = *known;
    englishWords += *known;
  }
  auto asEnglish = [&]() -> Expected<std::string> {
    for (std::size_t w = 0; w < lineWords.size(); ++w) {
      if (!english[w] || lineWords[w].marks.empty()) continue;
      // A name the dictionary knows only with its capital (José, Łódź) keeps
      // its marks.
      Points lower = lineWords[w].plain;
      for (std::int32_t& c : lower) c = u_tolower(c);
      Expected<bool> word = words.known(Language::english, utf8Text(lower));
      if (!word) return word.failure();
      if (*word) write(w, lineWords[w].plain);
    }
    return joined();
  };
  if (counted > 0 && englishWords == counted) return asEnglish();

  // The languages that write the most of its marked letters (all of them,
  // where one does), and of those the one that knows most of its words:
  // unmarked as they are, marked in some spelling. Where none of them knows
  // half its words, those that write one letter fewer are asked too: a
  // letter misread with a mark of another language (ò in a Spanish line)
  // should not choose it. They are asked in kAskingOrder, and the first that
  // knows kSureShare of the words is taken: the others' word lists need not
  // be loaded (ü alone is written by four of them).
  int mostWritten = 0;
  std::array<int, kLanguages> written{};
  for (std::size_t l = 0; l < kLanguages; ++l) {
    for (Languages letter : markWriters)
      written[l] += (letter & languageBit(static_cast<Language>(l))) != 0;
    mostWritten = std::max(mostWritten, written[l]);
  }
  std::optional<Language> best;
  std::vector<std::optional<Points>> bestSpellings;
  int bestKnown = 0;
  bool sure = false;
  for (std::size_t at = 0; at < 2 * kLanguages && mostWritten > 0 && !sure; ++at) {
    const Language language = kAskingOrder[at % kLanguages];
    const int wanted = at < kLanguages ? mostWritten : mostWritten - 1;
    if (at == kLanguages && 2 * bestKnown >= counted) break;
    if (wanted == 0 || written[static_cast<std::size_t>(language)] != wanted) continue;
    // The largest word lists only for a line with a letter only their
    // language writes, as nearly every line of it has (ł ś ż, ğ ş ı).
    const bool large = language == Language::polish || language == Language::turkish;
    if (large && std::none_of(markWriters.begin(), markWriters.end(), [&](Languages writers) {
          return writers == languageBit(language);
        })) {
      continue;
    }
    std::vector<std::optional<Points>> spellings;
    int known = 0;
    for (const Word& word : lineWords) {
      if (word.marks.empty()) {
        // Known as it is, it is its own spelling.
        spellings.emplace_back();
        if (word.plain.size() < 2) continue;
        Expected<bool> as = words.known(language, utf8Text(word.plain));
        if (!as) return as.failure();
        if (*as) spellings.back() = word.plain;
        known += *as;
        continue;
      }
      Expected<std::optional<Points>> found = firstKnown(word, language, words);
      if (!found) return found.failure();
      known += found->has_value();
      spellings.push_back(std::move(*found));
    }
    if (known > bestKnown) {
      best = language;
      bestKnown = known;
      bestSpellings = std::move(spellings);
    }
    sure = counted > 0 && known >= kSureShare * counted;
  }
  if (counted > 0 && englishWords >= kEnglishShare * counted && englishWords > bestKnown) {
    return asEnglish();
  }
  if (!best) return joined();
  for (std::size_t w = 0; w < lineWords.size(); ++w) {
    if (bestSpellings[w]) {
      write(w, *bestSpellings[w]);
      continue;
    }
    // A word of no spelling the readings allow, plain or marked: the one
    // spelling with marks neither reading gave that is a word, if there is
    // one (the recognisers read a small ç or å plain).
    const Word& word = lineWords[w];
    if (word.plain.size() < 2) continue;
    Expected<std::optional<Points>> added = withAddedMarks(word.plain, *best, words);
    if (!added) return added.failure();
    if (*added) write(w, **added);
  }
  return joined();
}

}  // namespace trimbay
