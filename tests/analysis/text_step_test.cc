/*
 * Checks how recognised text becomes text lines, first one observation at a time through textLine,
 * then a whole frame through readTextLines. The single-observation tests cover the confidence
 * bound, the cut to eighty characters and the rounded, flipped box. The frame tests put a stub in
 * place of the recogniser, which hands back fixed observations or a failure and notes the minimum
 * height it was asked for.
 */
#include "analysis/text_step.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "analysis/grapheme_cut.h"
#include "support/counting_vision.h"

namespace trimbay {
namespace {

TextObservation observation(std::string text, float confidence,
                            NormalizedRect box = {0.1, 0.2, 0.3, 0.05}) {
  TextObservation o;
  o.boundingBox = box;
  o.candidates.push_back({std::move(text), confidence});
  return o;
}

std::string repeat(const std::string& unit, int times) {
  std::string s;
  for (int i = 0; i < times; ++i) s += unit;
  return s;
}

TEST(TextLine, ConfidenceThresholdInSinglePrecision) {
  const float threshold = 0.3f;
  struct Case {
    const char* name;
    float confidence;
    bool kept;
  };
  // The two neighbouring floats pin the bound as inclusive. NaN compares false with everything, so
  // a check that only rejected values below the threshold would let it through.
  const Case cases[] = {
      {"exactly 0.3f", threshold, true},
      {"the float before 0.3f", std::nextafter(threshold, 0.0f), false},
      {"NaN", std::numeric_limits<float>::quiet_NaN(), false},
      {"certain", 1.0f, true},
      {"zero", 0.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.kept, textLine(observation("hello", c.confidence)).has_value());
  }
  // With no candidates there is no text to take, so the result is empty.
  TextObservation none;
  EXPECT_FALSE(textLine(none).has_value());
}

TEST(TextLine, TextIsCutToEightyCharacters) {
  const std::string accented = "e\xCC\x81";  // e + combining acute: one character
  const std::string family =
      "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";
  struct Case {
    const char* name;
    std::string text;
    std::string expected;
  };
  // The limit counts characters as a reader sees them, not bytes or code points: 81 accented
  // letters take 243 bytes and must come out as 240. An empty text still gives a line.
  const Case cases[] = {
      {"80 letters stay whole", repeat("a", 80), repeat("a", 80)},
      {"81 letters lose the last", repeat("a", 81), repeat("a", 80)},
      {"combining marks count with their letter", repeat(accented, 81), repeat(accented, 80)},
      {"an emoji family is one character", repeat(family, 81), repeat(family, 80)},
      {"CJK", repeat("\xE6\x97\xA5", 85), repeat("\xE6\x97\xA5", 80)},
      {"empty", "", ""},
      {"quotes, backslash and slash untouched", "say \"a\\b/c\"", "say \"a\\b/c\""},
      {"spaces are not trimmed", "  padded  ", "  padded  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<TextLine> line = textLine(observation(c.text, 0.9f));
    ASSERT_TRUE(line);
    EXPECT_EQ(c.expected, line->s);
  }
}

TEST(TextLine, BoxIsRoundedAndTurnedToATopLeftOrigin) {
  struct Case {
    NormalizedRect box;
    double x, y, w, h;
  };
  // Sizes round to three decimals, so 0.0625 becomes 0.063, and y is measured from the top: 1 −
  // (0.5 + 0.125) = 0.375.
  const Case cases[] = {
      {{0.0625, 0.5, 0.25, 0.125}, 0.063, 0.375, 0.25, 0.125},
      {{0.1, 0.95, 0.3, 0.05}, 0.1, 0, 0.3, 0.05},  // reaches the top edge
      {{-0.0003, 0.2, 0.12345, 0.0004}, -0.0, 0.8, 0.123, 0},
  };
  for (const Case& c : cases) {
    std::optional<TextLine> line = textLine(observation("x", 0.9f, c.box));
    ASSERT_TRUE(line);
    EXPECT_EQ(c.x, line->x);
    EXPECT_DOUBLE_EQ(c.y, line->y);
    EXPECT_EQ(c.w, line->w);
    EXPECT_EQ(c.h, line->h);
  }
  // EXPECT_EQ holds −0.0 and 0 equal, so the table above cannot tell them apart; only the sign bit
  // shows that a tiny negative x keeps its sign.
  std::optional<TextLine> negative = textLine(observation("x", 0.9f, {-0.0003, 0.2, 0.1, 0.1}));
  EXPECT_TRUE(std::signbit(negative->x));
}

// A frame whose text yields fixed observations, or fails.
class FixedText final : public FrameVision {
 public:
  explicit FixedText(Expected<std::vector<TextObservation>> results)
      : results_(std::move(results)) {}
  Expected<std::vector<FaceObservation>> faces(FaceTracks&) override {
    return std::vector<FaceObservation>{};
  }
  Expected<std::vector<TextObservation>> texts(float minimumHeight, TextStream&) override {
    askedHeight = minimumHeight;
    return results_;
  }
  // Stays 0 until texts() runs, so a match with the expected height also proves the call was made.
  float askedHeight = 0;

 private:
  Expected<std::vector<TextObservation>> results_;
};

TEST(ReadTextLines, KeepsTheRecognisersOrderAndDropsWeakLines) {
  // Boxes have a lower-left origin, so sorting from the top down would put "above" first and fail
  // the order checks.
  FixedText frame(std::vector<TextObservation>{observation("below", 0.9f, {0, 0.1, 1, 0.1}),
                                               observation("weak", 0.1f),
                                               observation("above", 0.8f, {0, 0.8, 1, 0.1})});
  test::NoTextMemory stream;
  std::vector<TextLine> lines = readTextLines(frame, stream);
  // Text down to 0.012 of the frame height, in single precision.
  EXPECT_EQ(0.012f, frame.askedHeight);
  ASSERT_EQ(2u, lines.size());
  EXPECT_EQ("below", lines[0].s);
  EXPECT_EQ("above", lines[1].s);
}

TEST(ReadTextLines, FailedOrEmptyRecognitionGivesNoLines) {
  test::NoTextMemory stream;
  // A failed recognition is not passed on to the caller; it looks the same as a frame without
  // text.
  FixedText failed(Failure{"no luck"});
  EXPECT_TRUE(readTextLines(failed, stream).empty());
  FixedText empty(std::vector<TextObservation>{});
  EXPECT_TRUE(readTextLines(empty, stream).empty());
}

}  // namespace
}  // namespace trimbay
