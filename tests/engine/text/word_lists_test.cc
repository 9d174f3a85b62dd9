// The languages' word lists, from the installed Hunspell dictionaries.
#include "engine/text/word_lists.h"

#include <gtest/gtest.h>

#include "support/built_models.h"

namespace trimbay {
namespace {

TEST(WordLists, TellWordsOfEachLanguageFromSpellingsWithWrongMarks) {
  struct Case {
    Language language;
    const char* word;
    bool known;
  };
  // A wrong spelling may differ by a single mark: "cancão" lacks only the cedilla of "canção", so
  // a lookup that ignored marks would fail here.
  const Case cases[] = {
      {Language::english, "bakery", true},
      {Language::english, "Local", true},
      {Language::english, "Locãl", false},
      {Language::english, "rēgioņal", false},
      {Language::french, "façade", true},
      {Language::french, "Noël", true},
      {Language::french, "Noẽl", false},
      {Language::german, "Köln", true},
      {Language::german, "Kölñ", false},
      {Language::portuguese, "canção", true},
      {Language::portuguese, "cancão", false},
      {Language::danish, "Blåbærgrøden", true},
      {Language::danish, "Blabaergroden", false},
      {Language::icelandic, "þjóðvegurinn", true},
      {Language::icelandic, "pjoovegurinn", false},
      {Language::turkish, "ağaç", true},
      {Language::turkish, "agac", false},
      // Polish is kept in ISO 8859-2: asked in UTF-8 all the same.
      {Language::polish, "Łódź", true},
      {Language::polish, "Lodz", false},
      // A word its encoding cannot write is no word of it.
      {Language::polish, "ağaç", false},
      {Language::spanish, "niño", true},
      {Language::vietnamese, "Việt", true},
      {Language::english, "", false},
  };
  // One object serves all the cases, so later words of a language are asked of a list that an
  // earlier word already loaded.
  WordLists words(test::builtModels());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    Expected<bool> known = words.known(c.language, c.word);
    // Checks that the lookup itself worked, before its answer is compared. A word the encoding
    // cannot write must pass here and then give false; it is not a failure.
    ASSERT_TRUE(known) << known.failure().message;
    EXPECT_EQ(c.known, *known);
  }
}

TEST(WordLists, LoadEachDictionaryOnlyWhenAWordOfItIsFirstAskedFor) {
  WordLists words(test::builtModels());
  EXPECT_EQ(0, words.loaded());
  // Tests only that the lookup succeeded, not that the word is known: the condition is the
  // Expected, not the bool inside it.
  ASSERT_TRUE(words.known(Language::english, "bread"));
  ASSERT_TRUE(words.known(Language::english, "rye"));
  // Two English words count once, because the number is of dictionaries and not of lookups.
  EXPECT_EQ(1, words.loaded());
  ASSERT_TRUE(words.known(Language::turkish, "ekmek"));
  EXPECT_EQ(2, words.loaded());
}

TEST(WordLists, AMissingDictionaryIsNamedEachTimeItIsAskedFor) {
  ModelPaths paths = test::builtModels();
  paths.germanWords = "/nonexistent/de_DE.dic";
  WordLists words(paths);
  // The second ask must fail with the same message, so a failed load may not be remembered as a
  // list that knows no words.
  for (int ask = 0; ask < 2; ++ask) {
    Expected<bool> known = words.known(Language::german, "Apfel");
    ASSERT_FALSE(known);
    EXPECT_EQ("cannot load word list /nonexistent/de_DE.dic: cannot open the file",
              known.failure().message);
  }
  // The other languages are still there.
  Expected<bool> english = words.known(Language::english, "apple");
  ASSERT_TRUE(english);
  EXPECT_TRUE(*english);
}

}  // namespace
}  // namespace trimbay
