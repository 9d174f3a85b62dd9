/*
 * Answers whether a word belongs to a language by asking that language's Hunspell dictionary. The
 * first question about a language loads its two files and, where the dictionary is not in UTF-8,
 * opens a converter; both are kept in a slot numbered by the language. Later questions go straight
 * to converting and looking up. A failed load is kept in the same way, so the files are not tried
 * again.
 */
#include "engine/text/word_lists.h"

#include <hunspell.h>
#include <iconv.h>

#include <fstream>
#include <vector>

namespace trimbay {

namespace {

struct HunspellReleaser {
  void operator()(Hunhandle* handle) const { Hunspell_destroy(handle); }
};
using HunspellPtr = std::unique_ptr<Hunhandle, HunspellReleaser>;

struct IconvReleaser {
  // Must not meet the -1 that iconv_open gives on failure: unique_ptr skips only null. Hence known
  // tests the converter before it hands it over.
  void operator()(iconv_t converter) const { iconv_close(converter); }
};

bool readable(const std::string& path) { return std::ifstream(path, std::ios::binary).good(); }

using ConverterPtr = std::unique_ptr<void, IconvReleaser>;

// `word` written by `converter` (from UTF-8); nothing where it cannot be.
std::optional<std::string> converted(iconv_t converter, std::string_view word) {
  std::string input(word);
  // Four bytes for each byte read, and four over: "José" is 5 bytes in UTF-8 and gets 24. Output
  // that did not fit would make iconv fail, and the word would count as unknown.
  std::vector<char> output(input.size() * 4 + 4);
  char* in = input.data();
  char* out = output.data();
  std::size_t inLeft = input.size();
  std::size_t outLeft = output.size();
  // Each word starts in the converter's first state.
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  // Also the way out for a letter the dictionary's encoding cannot write.
  if (iconv(converter, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1)) {
    return std::nullopt;
  }
  // iconv has moved out past the last byte it wrote, so the two pointers bound the result.
  return std::string(output.data(), out);
}

}  // namespace

struct WordLists::Dictionary {
  HunspellPtr handle;
  // From UTF-8 to the dictionary's own encoding; none when it is UTF-8.
  ConverterPtr converter;
};

const std::string& wordListOf(const ModelPaths& paths, Language language) {
  switch (language) {
    case Language::english:
      return paths.englishWords;
    case Language::french:
      return paths.frenchWords;
    case Language::german:
      return paths.germanWords;
    case Language::spanish:
      return paths.spanishWords;
    case Language::portuguese:
      return paths.portugueseWords;
    case Language::polish:
      return paths.polishWords;
    case Language::danish:
      return paths.danishWords;
    case Language::icelandic:
      return paths.icelandicWords;
    case Language::turkish:
      return paths.turkishWords;
    case Language::vietnamese:
      return paths.vietnameseWords;
  }
  // Reached only by a value outside the enumeration.
  return paths.englishWords;
}

WordLists::WordLists(const ModelPaths& paths) : paths_(paths) {}
// Defaulted here, as are the moves, because unique_ptr needs the whole of Dictionary to destroy
// one.
WordLists::~WordLists() = default;
WordLists::WordLists(WordLists&&) noexcept = default;
WordLists& WordLists::operator=(WordLists&&) noexcept = default;

Expected<bool> WordLists::known(Language language, std::string_view word) {
  // The enumerators index both arrays, so kLanguages must grow with them.
  const auto at = static_cast<std::size_t>(language);
  if (failures_[at]) return *failures_[at];
  if (!dictionaries_[at]) {
    const std::string& words = wordListOf(paths_, language);
    // The rules lie beside the list under the same name: "fr.dic" gives "fr.aff".
    const std::string rules = words.substr(0, words.rfind('.')) + ".aff";
    for (const std::string& path : {words, rules}) {
      if (!readable(path)) {
        failures_[at] = Failure{"cannot load word list " + path + ": cannot open the file"};
        return *failures_[at];
      }
    }
    auto made = std::make_unique<Dictionary>();
    made->handle.reset(Hunspell_create(rules.c_str(), words.c_str()));
    if (!made->handle) {
      failures_[at] = Failure{"cannot load word list " + words};
      return *failures_[at];
    }
    const char* encoding = Hunspell_get_dic_encoding(made->handle.get());
    if (encoding != nullptr && std::string_view(encoding) != "UTF-8") {
      iconv_t converter = iconv_open(encoding, "UTF-8");
      if (converter == reinterpret_cast<iconv_t>(-1)) {
        failures_[at] = Failure{"cannot load word list " + words + ": no converter to " + encoding};
        return *failures_[at];
      }
      made->converter.reset(converter);
    }
    // Stored only once handle and converter are both ready, so a filled slot can be used without
    // further tests.
    dictionaries_[at] = std::move(made);
  }
  const Dictionary& dictionary = *dictionaries_[at];
  const std::optional<std::string> spelt =
      dictionary.converter ? converted(dictionary.converter.get(), word) : std::string(word);
  // A word the encoding cannot write is no word of the language, which is an answer and not a
  // failure.
  if (!spelt || spelt->empty()) return false;
  return Hunspell_spell(dictionary.handle.get(), spelt->c_str()) != 0;
}

int WordLists::loaded() const {
  int count = 0;
  for (const std::unique_ptr<Dictionary>& dictionary : dictionaries_)
    count += dictionary != nullptr;
  return count;
}

}  // namespace trimbay
