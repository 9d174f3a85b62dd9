// The spelling of a line whose words are its language's, from the installed
// Hunspell dictionaries.
#include "engine/text/word_choice.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/built_models.h"

namespace trimbay {
namespace {

// A line as read plain, with the marks the line trusts, with those of the
// words read alike (the trusted ones where null), and as it must be spelt.
struct Spelling {
  const char* plain;
  const char* marked;
  const char* confirmed;
  const char* spelt;
};

void expectSpelt(const std::vector<Spelling>& cases) {
  WordLists words(test::builtModels());
  for (const Spelling& c : cases) {
    const char* confirmed = c.confirmed ? c.confirmed : c.marked;
    SCOPED_TRACE(confirmed);
    Expected<std::string> spelt = spelledAsWords(c.plain, c.marked, confirmed, words);
    ASSERT_TRUE(spelt) << spelt.failure().message;
    EXPECT_EQ(c.spelt, *spelt);
  }
}

TEST(WordChoice, EachWordTakesTheSpellingThatIsAWordOfTheLinesLanguage) {
  expectSpelt({
      // Plain English takes no mark; a name keeps its marks.
      {"Local bakery wins a regional award for its rye bread",
       "Locãl bakery wins a rēgioņal award for its rye bread", nullptr,
       "Local bakery wins a regional award for its rye bread"},
      {"Interview with Jose Garcia about the market", "Interview with José García about the màrket",
       nullptr, "Interview with José García about the market"},
      {"News from Lodz today", "News from Łódź today", nullptr, "News from Łódź today"},
      // French, though "facade" is an English word too.
      {"la facade du musee", "la façade du musée", nullptr, "la façade du musée"},
      // German: a mark Tesseract put on a plain letter comes off; the right
      // one stays.
      {"Apfel aus Koln", "Apfel auś Kölñ", nullptr, "Apfel aus Köln"},
      // Spanish read unmarked is mostly English words, but Spanish knows more.
      {"Manana el senor Munoz ira a la montana", "Mañana el señor Muñoz irá a la montaña", nullptr,
       "Mañana el señor Muñoz irá a la montaña"},
      // A word no spelling of which is a word keeps its marks.
      {"Zdrowie i Kablecz", "Zdrowie i Kąbłęcz", nullptr, "Zdrowie i Kąbłęcz"},
      // Nothing marked: nothing to choose.
      {"plain words only", "plain words only", nullptr, "plain words only"},
      // Readings that do not hold the same letters: as marked.
      {"Blabaergroden", "Blåbærgrøden", nullptr, "Blåbærgrøden"},
  });
}

TEST(WordChoice, MarksOfAPoorReadingAreTakenOnlyInWordsTheLanguageKnows) {
  expectSpelt({
      // A word the dictionary knows with the mark takes it; a plain word keeps
      // no mark that only a poor reading gave it.
      {"Sondag gar vi pa stranden", "Sondag gar vi pa stranden", "Søndag går vi på strånden",
       "Søndag går vi på stranden"},
      // One misread mark of another language (ò, Vietnamese) does not make
      // a Spanish line Vietnamese.
      {"El pinguino nado rapido hacia", "El pinguino nadó rápidò hacia",
       "El pinguino nadó rápidò hacia", "El pinguino nadó rápido hacia"},
      // Plain English still takes none.
      {"the station to welcome the trains", "the station to welcome the trains",
       "thé station to wélcome the trains", "the station to welcome the trains"},
  });
}

TEST(WordChoice, AWordOfNoSpellingTheReadingsAllowTakesTheOneWordWithMoreMarks) {
  expectSpelt({
      // Portuguese by its é: ç and ã added, one and two marks.
      {"A cancao da manha é cantada em portugues na estacao",
       "A cancao da manha é cantada em portugues na estacao", nullptr,
       "A canção da manha é cantada em português na estação"},
      // Turkish by its ş and ç: ş, ğ and ç, and the capital İ.
      {"sehrin agac bir aksam cay icti izmir", "sehrin agac bir akşam çay içti izmir", nullptr,
       "şehrin ağaç bir akşam çay içti İzmir"},
      // German by its ß: the B a recogniser reads for ß, and ä.
      {"Die FuBganger auf der Straße", "Die FuBganger auf der Straße", nullptr,
       "Die Fußgänger auf der Straße"},
      // A word with two spellings of as many marks is left as read.
      {"Hasta manana el senor esta aqui", "Hasta manana el señor esta aqui", nullptr,
       "Hasta mañana el señor esta aquí"},
      // No tone is added to Vietnamese: each is a word.
      {"Nguoi dân Sai Gon", "Nguoi dân Sai Gon", nullptr, "Nguoi dân Sai Gon"},
  });
}

TEST(WordChoice, ALineWithoutMarksIsOfTheLanguageOfTheLinesBesideIt) {
  WordLists words(test::builtModels());
  // The first row of a Polish caption of two, read without a mark.
  const char* row = "Ges i jez spia pod debem,";
  Expected<std::string> spelt =
      spelledAsWords(row, row, row, words, "a źrebię biegnie przez łąkę ");
  ASSERT_TRUE(spelt) << spelt.failure().message;
  // Ges is a word too (G flat), and jez is read jeż or jęz: they stay as read.
  EXPECT_EQ("Ges i jez śpią pod dębem,", *spelt);
  // English beside a French line stays as it is.
  const char* english = "The station to welcome the trains";
  spelt = spelledAsWords(english, english, english, words, "à la gare où l'été ");
  ASSERT_TRUE(spelt);
  EXPECT_EQ(english, *spelt);
}

TEST(WordChoice, LinesWithoutMarksAskNoDictionary) {
  WordLists words(test::builtModels());
  Expected<std::string> spelt = spelledAsWords("Take 11", "Take 11", "Take 11", words);
  ASSERT_TRUE(spelt);
  EXPECT_EQ("Take 11", *spelt);
  EXPECT_EQ(0, words.loaded());
}

TEST(WordChoice, AMissingDictionaryIsAFailure) {
  ModelPaths paths = test::builtModels();
  paths.englishWords = "/nonexistent/en_US.dic";
  WordLists words(paths);
  Expected<std::string> spelt = spelledAsWords("cafe", "café", "café", words);
  ASSERT_FALSE(spelt);
  EXPECT_EQ("cannot load word list /nonexistent/en_US.dic: cannot open the file",
            spelt.failure().message);
}

}  // namespace
}  // namespace trimbay
