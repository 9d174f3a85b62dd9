#include "engine/text/diacritics.h"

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
      // ("I'été") do not replace the first reading's, a letter read twice,
      // with its mark and without (acção, Koöln, aheéad), gives no mark, and a
      // word the readings disagree on anywhere else takes none.
      {"SAO PAULO", "São Paulo", "SÃO PAULO"},
      {"Sao Paulo, acao e coracao", "São Paulo, acção e coracão", "São Paulo, acão e coracão"},
      {"Zurich aus Koln", "Zürich aus Koöln", "Zürich aus Koln"},
      {"the weekend ahead", "the weekend aheéad", "the weekend ahead"},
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
      // Letters that are not a letter and a mark, as PP-OCR reads them at
      // 720p beside Tesseract's reading: Ł as t or L, ó as 6, Ø as O, Æ as
      // AE, ð as o, ı missing or as i; a letter the first recogniser lacks
      // and drops is put back. A word the readings disagree on keeps its own
      // letters ("gaer": æ, not ı; "t6dz": Łódćź) but for a digit, which
      // takes the second reading's letter ("tódz"), and the others still take
      // theirs.
      {"nino todz facade", "niño Łódź façade", "niño Łódź façade"},
      {"Zota t6dz ptynie przez t6dz, a Pawet Spi", "Zółta łódź płynie przez Łódćź, a Paweł śpi",
       "Zółta łódź płynie przez tódz, a Paweł Śpi"},
      {"Blabaergrod og smorrebrod pa Osterbro i Kobenhavn",
       "Blåbærgrød og smørrebrød på Østerbro i København",
       "Blåbærgrød og smørrebrød på Østerbro i København"},
      {"porour og Guorun foru til Reykjavikur i gaer",
       "Þórður og Guðrún fóru til Reykjavíkur í gæı",
       "Þórður og Guðrún fóru til Reykjavíkur í gaer"},
      {"istanbul'da lik bir gun, cay ve seker ictik",
       "Istanbul'da ılık bir gün, çay ve şeker içtik",
       "İstanbul'da ılık bir gün, çay ve şeker içtik"},
      {"GDANSK", "GDAŃSK", "GDAŃSK"},
      // A karaoke line whose words are lit in turn: where the colour changes
      // the second reader reads an i as ı, or reads it twice. The dotless ı is
      // taken only in a line with a letter only Turkish writes (ğ, ş, İ), and
      // no letter goes in beside itself without its dot or stroke, or into a
      // word the readings otherwise disagree on.
      {"We sing along all night", "We sıng along all nıight", "We sing along all night"},
      {"We sing along", "We siıng along", "We sing along"},
      {"Isik yagmur", "Işık yağmur", "Işık yağmur"},
      {"Kadin", "Kadın", "Kadin"},
      // Turkish's dotted capital: i to the first recogniser, I to the second.
      {"istanbul'da agac", "Istanbul'da ağaç", "İstanbul'da ağaç"},
      {"istanbul'da agac", "İstanbul'da ağaç", "İstanbul'da ağaç"},
      {"in Idaho", "In Idaho", "in Idaho"},
      {"fall", "fałll", "fall"},
      {"Zota mowa", "Zółta mową", "Zółta mową"},
      {"Zota jest", "Zółta jcst", "Zółta jest"},
      {"Zota jest", "Zółka jest", "Zota jest"},
      {"Strasse", "Straße", "Strasse"},
      // Digits stay digits.
      {"Room 2024, floor 0", "Room 2Ø24, floor Ø", "Room 2024, floor 0"},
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

TEST(Diacritics, TakesTheSecondReadingClosestToTheFirst) {
  struct Case {
    const char* plain;
    std::vector<SecondReading> readings;
    const char* expected;
  };
  const Case cases[] = {
      // Vietnamese, as Tesseract's Latin and Vietnamese models read it.
      {"Ha Noi la thu do cua Viet Nam",
       {{"Hà Nôi là thù dô cûùa Viêt Nam", 84}, {"Hà Nội là thủ đô của Việt Nam", 91}},
       "Hà Nội là thủ đô của Việt Nam"},
      // A short line: as close as the Latin model's, which is surer, but
      // its tone marks stack where the Latin model has one mark.
      {"Viet Nam xin chao",
       {{"Viêt Nam xin chào", 88}, {"Việt Nam xin chào", 80}},
       "Việt Nam xin chào"},
      // German and Portuguese, which the Vietnamese model misreads, at times
      // with more confidence.
      {"Zurich StraBe GroBe, schone GruBe aus Koln",
       {{"ZürichStraße Größe, schöne Grüße aus Koöln", 55},
        {"Zurich strafi%e Grol%e, schone Grũùl%e aus KoIn", 59}},
       "ZürichStraße Größe, schöne Grüße aus Koöln"},
      {"Sao Paulo, acao e coracao na avenida",
       {{"São Paulo, ação e coração na avenida", 88}, {"São Paulo, acão e coracão na avenida", 90}},
       "São Paulo, ação e coração na avenida"},
      {"Sao Paulo", {{"Sao Paulo", 60}, {"São Paulo", 75}}, "São Paulo"},
      {"Big Bad Bob", {{"Big Bad Bob", 96}}, "Big Bad Bob"},
      {"Big Bad Bob", {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plain);
    EXPECT_EQ(c.expected, bestSecondReading(c.plain, c.readings));
  }
}

}  // namespace
}  // namespace trimbay
