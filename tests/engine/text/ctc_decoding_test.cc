#include "engine/text/ctc_decoding.h"

#include <gtest/gtest.h>

#include <cmath>

namespace trimbay {
namespace {

// Keys "a", "b", "，" (full-width comma); classes: 0 blank, 1–3 keys, 4 space.
const std::vector<std::string> kKeys = {"a", "b", "\xEF\xBC\x8C"};
constexpr std::size_t kClasses = 5;

// One step per entry: the class that wins with `top`, the rest sharing what is
// left, with `space` kept for the space class when it is not the winner.
std::vector<float> steps(const std::vector<std::pair<std::size_t, float>>& winners,
                         float space = 0.0f) {
  std::vector<float> p;
  for (auto [k, top] : winners) {
    std::vector<float> row(kClasses, 0.0f);
    row[k] = top;
    if (k != 4) row[4] = space;
    float rest = 1.0f - top - (k != 4 ? space : 0.0f);
    for (std::size_t c = 0; c < kClasses; ++c) {
      if (c != k && c != 4) row[c] = rest / 3;
    }
    p.insert(p.end(), row.begin(), row.end());
  }
  return p;
}

TEST(CtcDecoding, CollapsesRepeatsAndDropsBlanks) {
  std::vector<float> p = steps({{1, 0.9f}, {1, 0.8f}, {0, 0.9f}, {1, 0.7f}, {2, 0.6f}, {2, 0.9f}});
  DecodedLine line = decodeCtc(p, 6, kClasses, kKeys);
  EXPECT_EQ("aab", line.text);
  // Mean top probability over the emitted characters: 0.9, 0.7, 0.6.
  EXPECT_FLOAT_EQ((0.9f + 0.7f + 0.6f) / 3, line.confidence);
  EXPECT_FLOAT_EQ(0.6f, line.weakest);
  EXPECT_EQ(3u, line.characters);
}

TEST(CtcDecoding, SpaceRuleAddsSpacesOutsideTheConfidence) {
  // Between "a" and "b" a blank step whose space probability × 30 beats its top.
  auto around = [](std::pair<std::size_t, float> middle, float space) {
    std::vector<float> p = steps({{1, 0.9f}});
    std::vector<float> gap = steps({middle}, space);
    std::vector<float> after = steps({{2, 0.8f}});
    p.insert(p.end(), gap.begin(), gap.end());
    p.insert(p.end(), after.begin(), after.end());
    return p;
  };
  std::vector<float> p = around({0, 0.6f}, 0.03f);
  DecodedLine line = decodeCtc(p, 3, kClasses, kKeys);
  EXPECT_EQ("a b", line.text);
  EXPECT_FLOAT_EQ((0.9f + 0.8f) / 2, line.confidence);
  EXPECT_FLOAT_EQ(0.8f, line.weakest);
  EXPECT_EQ(2u, line.characters);

  // Just below the boost nothing is added.
  p = around({0, 0.91f}, 0.03f);
  EXPECT_EQ("ab", decodeCtc(p, 3, kClasses, kKeys).text);

  // Leading, trailing and doubled spaces are not kept.
  p = steps({{4, 0.9f}, {1, 0.9f}, {4, 0.9f}, {0, 0.5f}, {4, 0.9f}, {2, 0.9f}, {4, 0.9f}});
  EXPECT_EQ("a b", decodeCtc(p, 7, kClasses, kKeys).text);
}

TEST(CtcDecoding, NothingEmittedHasNoConfidence) {
  std::vector<float> p = steps({{0, 0.9f}, {0, 0.9f}});
  DecodedLine line = decodeCtc(p, 2, kClasses, kKeys);
  EXPECT_EQ("", line.text);
  EXPECT_TRUE(std::isnan(line.confidence));
}

TEST(CtcDecoding, FullWidthPunctuationIsFolded) {
  std::vector<float> p = steps({{1, 0.9f}, {3, 0.9f}, {2, 0.9f}});
  EXPECT_EQ("a,b", decodeCtc(p, 3, kClasses, kKeys).text);
  EXPECT_EQ("!AZ~ .,", foldFullWidth("\xEF\xBC\x81\xEF\xBC\xA1\xEF\xBC\xBA\xEF\xBD\x9E\xE3\x80\x80"
                                     "\xE3\x80\x82\xE3\x80\x81"));
  EXPECT_EQ("日本 café", foldFullWidth("日本 café"));
}

TEST(CtcDecoding, WideGapsOfBackgroundSplitALine) {
  // "a b" over steps 0 to 3, background until step 20, then "b" at 20.
  std::vector<std::pair<std::size_t, float>> winners = {{1, 0.9f}, {4, 0.8f}, {2, 0.7f}};
  for (int i = 3; i < 20; ++i) winners.push_back({0, 0.9f});
  winners.push_back({2, 0.5f});
  std::vector<float> p = steps(winners);
  const DecodedLine line = decodeCtc(p, winners.size(), kClasses, kKeys);
  EXPECT_EQ("a bb", line.text);
  EXPECT_EQ(0u, line.firstStep);
  EXPECT_EQ(20u, line.lastStep);

  const std::vector<DecodedLine> parts = splitAtGaps(line, 12);
  ASSERT_EQ(2u, parts.size());
  EXPECT_EQ("a b", parts[0].text);
  EXPECT_EQ(2u, parts[0].lastStep);
  EXPECT_FLOAT_EQ((0.9f + 0.8f + 0.7f) / 3, parts[0].confidence);
  EXPECT_EQ("b", parts[1].text);
  EXPECT_EQ(20u, parts[1].firstStep);
  EXPECT_FLOAT_EQ(0.5f, parts[1].confidence);

  // Gaps narrower than the limit keep the line whole, exactly as it was.
  const std::vector<DecodedLine> whole = splitAtGaps(line, 19);
  ASSERT_EQ(1u, whole.size());
  EXPECT_EQ(line.text, whole[0].text);
  EXPECT_EQ(line.confidence, whole[0].confidence);
}

}  // namespace
}  // namespace trimbay
