#include "engine/text/word_choice.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "base/utf8.h"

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

using Languages = std::uint32_t;
constexpr Languages bit(Language language) { return Languages{1} << static_cast<int>(language); }
constexpr Languages kFr = bit(Language::french), kDe = bit(Language::german),
                    kEs = bit(Language::spanish), kPt = bit(Language::portuguese),
                    kPl = bit(Language::polish), kDa = bit(Language::danish),
                    kIs = bit(Language::icelandic), kTr = bit(Language::turkish),
                    kVi = bit(Language::vietnamese);

// The languages that write `c`, a marked letter.
Languages writersOf(std::int32_t c) {
  if (c == 0x0130) return kTr;                 // İ
  if (c >= 0x1EA0 && c <= 0x1EF9) return kVi;  // letters of two marks, and ỳ ỹ
  switch (u_tolower(c)) {
    case 0xE0:
      return kFr | kPt | kVi;  // à
    case 0xE1:
      return kEs | kPt | kIs | kVi;  // á
    case 0xE2:
      return kFr | kPt | kTr | kVi;  // â
    case 0xE3:
      return kPt | kVi;  // ã
    case 0xE4:
      return kDe;  // ä
    case 0xE5:
      return kDa;  // å
    case 0xE6:
      return kDa | kIs | kFr;  // æ
    case 0xE7:
      return kFr | kPt | kTr;  // ç
    case 0xE8:
      return kFr | kVi;  // è
    case 0xE9:
      return kFr | kEs | kPt | kIs | kVi | kDa;  // é
    case 0xEA:
      return kFr | kPt | kVi;  // ê
    case 0xEB:
      return kFr;  // ë
    case 0xEC:
      return kVi;  // ì
    case 0xED:
      return kEs | kPt | kIs | kVi;  // í
    case 0xEE:
      return kFr | kTr;  // î
    case 0xEF:
      return kFr;  // ï
    case 0xF0:
      return kIs;  // ð
    case 0xF1:
      return kEs;  // ñ
    case 0xF2:
      return kVi;  // ò
    case 0xF3:
      return kEs | kPt | kPl | kIs | kVi;  // ó
    case 0xF4:
      return kFr | kPt | kVi;  // ô
    case 0xF5:
      return kPt | kVi;  // õ
    case 0xF6:
      return kDe | kIs | kTr;  // ö
    case 0xF8:
      return kDa;  // ø
    case 0xF9:
      return kFr | kVi;  // ù
    case 0xFA:
      return kEs | kPt | kIs | kVi;  // ú
    case 0xFB:
      return kFr | kTr;  // û
    case 0xFC:
      return kDe | kEs | kTr | kFr;  // ü
    case 0xFD:
      return kIs | kVi;  // ý
    case 0xFE:
      return kIs;  // þ
    case 0xFF:
      return kFr;  // ÿ
    case 0xDF:
      return kDe;  // ß
    case 0x153:
      return kFr;  // œ
    case 0x103:
    case 0x111:
    case 0x129:
    case 0x169:
    case 0x1A1:
    case 0x1B0:
      return kVi;  // ă đ ĩ ũ ơ ư
    case 0x105:
    case 0x107:
    case 0x119:
    case 0x142:
    case 0x144:
    case 0x15B:
    case 0x17A:
    case 0x17C:
      return kPl;  // ą ć ę ł ń ś ź ż
    case 0x11F:
    case 0x131:
    case 0x15F:
      return kTr;  // ğ ı ş
    default:
      return 0;
  }
}

// One word of the line: its letters as read plain and as marked, and where
// they differ.
struct Word {
  Points plain;
  Points marked;
  std::vector<std::size_t> marks;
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

}  // namespace

Expected<std::string> spelledAsWords(const std::string& plain, const std::string& marked,
                                     WordLists& words) {
  const Points plainPoints = codePoints(plain);
  const Points markedPoints = codePoints(marked);
  const std::vector<Run> runs = runsOf(markedPoints);
  if (plainPoints.size() != markedPoints.size() || runs != runsOf(plainPoints)) return marked;

  std::vector<Word> lineWords;  // of two letters or more
  std::vector<std::size_t> runOfWord;
  std::vector<Languages> markWriters;  // for each marked letter, who writes it
  for (std::size_t r = 0; r < runs.size(); ++r) {
    const Run& run = runs[r];
    if (!run.letters) continue;
    Word word;
    word.plain.assign(plainPoints.begin() + run.begin, plainPoints.begin() + run.end);
    word.marked.assign(markedPoints.begin() + run.begin, markedPoints.begin() + run.end);
    for (std::size_t i = 0; i < word.plain.size(); ++i) {
      if (word.plain[i] != word.marked[i]) {
        word.marks.push_back(i);
        markWriters.push_back(writersOf(word.marked[i]));
      }
    }
    if (word.plain.size() < 2 && word.marks.empty()) continue;
    lineWords.push_back(std::move(word));
    runOfWord.push_back(r);
  }
  const bool anyMark = std::any_of(lineWords.begin(), lineWords.end(),
                                   [](const Word& w) { return !w.marks.empty(); });
  if (!anyMark) return marked;

  Points spelt = markedPoints;
  auto write = [&](std::size_t w, const Points& points) {
    std::copy(points.begin(), points.end(), spelt.begin() + runs[runOfWord[w]].begin);
  };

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
    return utf8Text(spelt);
  };
  if (counted > 0 && englishWords == counted) return asEnglish();

  // The languages that write the most of its marked letters (all of them,
  // where one does), and of those the one that knows most of its words:
  // unmarked as they are, marked in some spelling.
  int mostWritten = 0;
  std::array<int, kLanguages> written{};
  for (std::size_t l = 0; l < kLanguages; ++l) {
    for (Languages letter : markWriters)
      written[l] += (letter & bit(static_cast<Language>(l))) != 0;
    mostWritten = std::max(mostWritten, written[l]);
  }
  std::optional<Language> best;
  std::vector<std::optional<Points>> bestSpellings;
  int bestKnown = 0;
  for (std::size_t l = 0; l < kLanguages && mostWritten > 0; ++l) {
    if (written[l] != mostWritten) continue;
    const auto language = static_cast<Language>(l);
    std::vector<std::optional<Points>> spellings;
    int known = 0;
    for (const Word& word : lineWords) {
      if (word.marks.empty()) {
        spellings.emplace_back();
        if (word.plain.size() < 2) continue;
        Expected<bool> as = words.known(language, utf8Text(word.plain));
        if (!as) return as.failure();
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
  }
  if (counted > 0 && englishWords >= kEnglishShare * counted && englishWords > bestKnown) {
    return asEnglish();
  }
  if (!best) return marked;
  for (std::size_t w = 0; w < lineWords.size(); ++w) {
    if (bestSpellings[w]) write(w, *bestSpellings[w]);
  }
  return utf8Text(spelt);
}

}  // namespace trimbay
