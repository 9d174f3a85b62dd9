// The words of the languages whose captions the tool reads, from Hunspell's
// dictionaries: whether a spelling is a word of a language. A language's
// dictionary is loaded when a word of it is first asked for (they take 2 to
// 35 MB each), and stays loaded.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/failure.h"
#include "engine/runtime/model_paths.h"

namespace trimbay {

enum class Language {
  english,
  french,
  german,
  spanish,
  portuguese,
  polish,
  danish,
  icelandic,
  turkish,
  vietnamese,
};
inline constexpr std::size_t kLanguages = 10;

// The word list of `language` among `paths`.
const std::string& wordListOf(const ModelPaths& paths, Language language);

class WordLists {
 public:
  explicit WordLists(const ModelPaths& paths);
  ~WordLists();
  WordLists(WordLists&&) noexcept;
  WordLists& operator=(WordLists&&) noexcept;
  WordLists(const WordLists&) = delete;
  WordLists& operator=(const WordLists&) = delete;

  // Whether `word` (UTF-8) is a word of `language`, as written or, at the
  // start of a sentence or a name, with a capital; or why the dictionary
  // cannot be loaded (then every later question about it fails the same).
  Expected<bool> known(Language language, std::string_view word);
  // How many dictionaries are loaded, for measuring.
  int loaded() const;

 private:
  struct Dictionary;
  ModelPaths paths_;
  std::array<std::unique_ptr<Dictionary>, kLanguages> dictionaries_;
  std::array<std::optional<Failure>, kLanguages> failures_;
};

}  // namespace trimbay
