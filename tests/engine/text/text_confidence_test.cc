/*
 * Checks how letters and digits are counted in UTF-8 text, and how a low count pulls down the
 * recogniser's score, so that a short reading needs a higher score to pass.
 */
#include "engine/text/text_confidence.h"

#include <gtest/gtest.h>

#include <cmath>

namespace trimbay {
namespace {

TEST(TextConfidence, CountsLettersAndDigitsOfEveryScript) {
  const std::pair<const char*, std::size_t> cases[] = {
      {"unicef", 6}, {"São Paulo!", 8}, {"国", 1},    {"★★★", 0},       {"+★★", 0},
      {"12:40", 4},  {"", 0},           {"Größe", 5}, {"e\xCC\x81", 1},
  };
  for (auto [text, count] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(count, lettersAndDigits(text));
  }
}

TEST(TextConfidence, ShortReadingsNeedStrongEvidence) {
  // What the recogniser reads on faces, fur and flags: dropped at 0.3.
  EXPECT_LT(lineConfidence(0.71f, "2"), 0.3f);
  EXPECT_LT(lineConfidence(0.61f, "梦"), 0.3f);
  EXPECT_LT(lineConfidence(0.31f, "古材"), 0.3f);
  EXPECT_LT(lineConfidence(0.575f, "40)"), 0.3f);
  EXPECT_EQ(0.0f, lineConfidence(0.62f, "+★★"));
  // Real text keeps a passing score.
  EXPECT_GE(lineConfidence(0.95f, "3"), 0.3f);
  EXPECT_GE(lineConfidence(0.88f, "40"), 0.3f);
  // Fits score × n / (n + 2) for n letters and digits: 0.90 × 6 / 8 = 0.675. By the same sum "3"
  // at 0.95 gets about 0.317 and just passes.
  EXPECT_NEAR(0.675, lineConfidence(0.90f, "unicef"), 0.001);
  EXPECT_GT(lineConfidence(0.97f, "The quick brown fox jumps over the lazy dog"), 0.91f);
  EXPECT_TRUE(std::isnan(lineConfidence(NAN, "x")));
}

}  // namespace
}  // namespace trimbay
