#include "engine/diacritics.h"

#include <gtest/gtest.h>

namespace trimbay {
namespace {

TEST(Diacritics, TellsLatinLinesFromOthers) {
  const std::pair<const char*, bool> cases[] = {
      {"Zürich Straße", true}, {"OK 12:40", true}, {"œuvre", true},    {"12:40", false},
      {"★★", false},           {"", false},        {"国 news", false}, {"Москва", false},
  };
  for (auto [text, latin] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(latin, isLatinText(text));
  }
}

TEST(Diacritics, TakesTheAccentsOfTheSecondReadingOnly) {
  struct Case {
    const char* plain;
    const char* accented;
    const char* expected;
  };
  const Case cases[] = {
      // Read at 720p by the first and the second recogniser.
      {"Zurich StraBe GroBe, schone GruBe aus Koln", "Zürich Straße Größe, schöne Grüße aus Köln",
       "Zürich Straße Größe, schöne Grüße aus Köln"},
      {"Creme brulee a la facade du théatre,ou l'eté est la",
       "Crème brûlée à la facade du théâtre, où l'été est là",
       "Crème brûlée à la facade du théâtre,où l'été est là"},
      // Capitals keep their case; letters the second reading gets wrong
      // ("I'été", a doubled c) do not replace the first reading's.
      {"SAO PAULO", "São Paulo", "SÃO PAULO"},
      {"Sao Paulo, acao e coracao", "São Paulo, acção e coracão", "São Paulo, ação e coracão"},
      // A second reading that differs in more than one character in twenty
      // gives no accents: the sample clip's outlined subtitle (4 in 28), and
      // misreadings that run words together.
      {"Mission briefing, July 1999", "MiSSion-briefing,Júly 1999\"",
       "Mission briefing, July 1999"},
      {"July 1999", "Júly999)", "July 1999"},
      {"Mission briefing, Jose 1999", "Mission briefing,José 1999", "Mission briefing, José 1999"},
      {"I'été", "l'été", "I'été"},
      // A B that the second reading does not take for ß stays a B.
      {"Big Bad Bob", "Big Bad Bob", "Big Bad Bob"},
      // A first reading that already has an accent keeps it.
      {"brulée", "brúlèe", "brúlée"},
      // Readings of different things: nothing changes.
      {"Manana", "Wörter über Äpfel", "Manana"},
      {"Manana", "", "Manana"},
      {"", "é", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plain);
    EXPECT_EQ(c.expected, withDiacritics(c.plain, c.accented));
  }
}

}  // namespace
}  // namespace trimbay
