// The spelling of a line whose words are its language's, from the installed
// Hunspell dictionaries.
#include "engine/text/word_choice.h"

#include <gtest/gtest.h>

#include "support/built_models.h"

namespace trimbay {
namespace {

TEST(WordChoice, EachWordTakesTheSpellingThatIsAWordOfTheLinesLanguage) {
  struct Case {
    const char* plain;
    const char* marked;
    const char* spelt;
  };
  const Case cases[] = {
      // Plain English takes no mark; a name keeps its marks.
      {"Local bakery wins a regional award for its rye bread",
       "Locãl bakery wins a rēgioņal award for its rye bread",
       "Local bakery wins a regional award for its rye bread"},
      {"Interview with Jose Garcia about the market", "Interview with José García about the màrket",
       "Interview with José García about the market"},
      {"News from Lodz today", "News from Łódź today", "News from Łódź today"},
      // French, though "facade" is an English word too.
      {"la facade du musee", "la façade du musée", "la façade du musée"},
      // German: a mark Tesseract put on a plain letter comes off; the right
      // one stays.
      {"Apfel aus Koln", "Apfel auś Kölñ", "Apfel aus Köln"},
      // Spanish read unmarked is mostly English words, but Spanish knows more.
      {"Manana el senor Munoz ira a la montana", "Mañana el señor Muñoz irá a la montaña",
       "Mañana el señor Muñoz irá a la montaña"},
      // A word no spelling of which is a word keeps its marks.
      {"Zdrowie i Zrebiec", "Zdrowie i Żrebięc", "Zdrowie i Żrebięc"},
      // Nothing marked: nothing to choose.
      {"plain words only", "plain words only", "plain words only"},
      // Readings that do not hold the same letters: as marked.
      {"Blabaergroden", "Blåbærgrøden", "Blåbærgrøden"},
  };
  WordLists words(test::builtModels());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.marked);
    Expected<std::string> spelt = spelledAsWords(c.plain, c.marked, words);
    ASSERT_TRUE(spelt) << spelt.failure().message;
    EXPECT_EQ(c.spelt, *spelt);
  }
}

TEST(WordChoice, LinesWithoutMarksAskNoDictionary) {
  WordLists words(test::builtModels());
  Expected<std::string> spelt = spelledAsWords("Take 11", "Take 11", words);
  ASSERT_TRUE(spelt);
  EXPECT_EQ("Take 11", *spelt);
  EXPECT_EQ(0, words.loaded());
}

TEST(WordChoice, AMissingDictionaryIsAFailure) {
  ModelPaths paths = test::builtModels();
  paths.englishWords = "/nonexistent/en_US.dic";
  WordLists words(paths);
  Expected<std::string> spelt = spelledAsWords("cafe", "café", words);
  ASSERT_FALSE(spelt);
  EXPECT_EQ("cannot load word list /nonexistent/en_US.dic: cannot open the file",
            spelt.failure().message);
}

}  // namespace
}  // namespace trimbay
