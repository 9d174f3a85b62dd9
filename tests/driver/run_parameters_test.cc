/*
 * Checks how command-line words become run parameters, in two steps. parseArguments settles what
 * the words alone decide; completeParameters then takes the video's duration, fills in the end and
 * the decode limit, and says whether the range can be run. The pieces beneath, readNumber and
 * argument, are tested first on their own.
 */
#include "driver/run_parameters.h"
#include "command/arguments.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <limits>

#include "command/number_text.h"

namespace trimbay {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Puts a program name, the subcommand and a relative path in front, so that a table row lists
// options only and the call is otherwise valid.
std::vector<std::string> invocation(std::vector<std::string> rest) {
  std::vector<std::string> argv{"/usr/bin/anything", "faces", "clip.mp4"};
  argv.insert(argv.end(), rest.begin(), rest.end());
  return argv;
}

// Equal, counting NaN as equal to NaN.
void expectSame(double expected, double actual) {
  // NaN is unequal to itself, so EXPECT_EQ would fail even when both sides are NaN.
  if (std::isnan(expected)) {
    EXPECT_TRUE(std::isnan(actual)) << actual;
  } else {
    EXPECT_EQ(expected, actual);
  }
}

// The number must fill the whole text. strtod by itself would skip the blank in " 5" and stop at
// the "s" in "5s"; both are refused here.
TEST(ReadNumber, AcceptsWhatStrtodConsumesWhole) {
  struct Case {
    const char* text;
    std::optional<double> value;
  };
  const Case cases[] = {
      {"5", 5},
      {"-2", -2},
      {"+1.5", 1.5},
      {".5", 0.5},
      {"1e3", 1000},
      {"0x1p-2", 0.25},
      {"700.5", 700.5},
      {"inf", INFINITY},
      {"-Infinity", -INFINITY},
      {"1e999", INFINITY},  // beyond the double range: read as strtod reads it
      {"", std::nullopt},
      {" 5", std::nullopt},
      {"\t5", std::nullopt},
      {"5 ", std::nullopt},
      {"5s", std::nullopt},
      {"1,5", std::nullopt},
      {"ten", std::nullopt},
      {"--end", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::optional<double> value = readNumber(c.text);
    ASSERT_EQ(c.value.has_value(), value.has_value());
    if (value) {
      EXPECT_EQ(*c.value, *value);
    }
  }
  // NaN stays out of the table because the comparison there could not succeed for it.
  std::optional<double> nan = readNumber("NaN");
  ASSERT_TRUE(nan);
  EXPECT_TRUE(std::isnan(*nan));
  // The explicit length 3 keeps the zero byte and the "1" in the view; a reader that stopped at
  // the zero byte would accept this as 5. The literal is split because "\01" would be a single
  // octal escape.
  EXPECT_FALSE(
      readNumber(std::string_view("5\0"
                                  "1",
                                  3)));
}

// A first occurrence with a bad value is not passed over for a later one: "ten" followed by --fps
// 20 gives nothing, not 20.
TEST(Argument, ReadsTheValueAfterTheFirstOccurrenceOnly) {
  struct Case {
    std::vector<std::string> args;
    std::optional<double> value;
  };
  const Case cases[] = {
      {{"faces", "v.mp4", "--fps", "10"}, 10},
      {{"faces", "v.mp4", "--fps", "10", "--fps", "20"}, 10},
      {{"faces", "v.mp4", "--fps", "ten", "--fps", "20"}, std::nullopt},
      {{"faces", "v.mp4", "--fps"}, std::nullopt},
      {{"faces", "v.mp4"}, std::nullopt},
      {{"faces", "v.mp4", "--FPS", "10"}, std::nullopt},
      {{"faces", "v.mp4", "--fps=10"}, std::nullopt},
      // The subcommand and the path take part in the search like any argument.
      {{"--fps", "7", "faces"}, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    EXPECT_EQ(c.value, argument("--fps", c.args));
  }
}

TEST(ParseArguments, WrongInvocationsGiveTheUsage) {
  const std::vector<std::vector<std::string>> wrong = {
      {},
      {"trimbay-vision"},
      {"trimbay-vision", "faces"},
      {"trimbay-vision", "Faces", "v.mp4"},
      {"trimbay-vision", "faces ", "v.mp4"},
      {"trimbay-vision", "lips", "v.mp4"},
  };
  for (const auto& argv : wrong) {
    SCOPED_TRACE(testing::PrintToString(argv));
    EXPECT_FALSE(parseArguments(argv));
  }
}

// The sample rate is held between 1 and 30 and the text interval at 0 or more, with NaN landing on
// the lower bound. Text that is no number leaves the default. The start is not clamped: -2 and NaN
// pass through, and the range is judged later, in completeParameters.
TEST(ParseArguments, DefaultsAndClamps) {
  struct Case {
    std::vector<std::string> options;
    double start, sampleFPS, textEvery;
  };
  const Case cases[] = {
      {{}, 0, 6, 0.5},
      {{"--fps", "0"}, 0, 1, 0.5},
      {{"--fps", "100"}, 0, 30, 0.5},
      {{"--fps", "nan"}, 0, 1, 0.5},
      {{"--fps", "-inf"}, 0, 1, 0.5},
      {{"--fps", "inf"}, 0, 30, 0.5},
      {{"--fps", "ten"}, 0, 6, 0.5},
      {{"--fps"}, 0, 6, 0.5},
      {{"--fps", "2.5"}, 0, 2.5, 0.5},
      {{"--text-every", "-1"}, 0, 6, 0},
      {{"--text-every", "0"}, 0, 6, 0},
      {{"--text-every", "nan"}, 0, 6, 0},
      {{"--text-every", "2"}, 0, 6, 2},
      {{"--start", "-2"}, -2, 6, 0.5},
      {{"--start", "nan"}, kNaN, 6, 0.5},
      {{"--start", "--end", "4"}, 0, 6, 0.5},
      {{"--unknown", "3", "extra", "--fps", "12"}, 0, 12, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.options));
    std::optional<RunParameters> p = parseArguments(invocation(c.options));
    ASSERT_TRUE(p);
    expectSame(c.start, p->start);
    EXPECT_EQ(c.sampleFPS, p->sampleFPS);
    EXPECT_EQ(c.textEvery, p->textEvery);
  }
}

TEST(ParseArguments, KeepsArgumentsAndMakesThePathAbsolute) {
  std::optional<RunParameters> p = parseArguments(invocation({"--fps", "3"}));
  ASSERT_TRUE(p);
  // The program name is dropped, and the path is kept here as it was typed; only url is made
  // absolute.
  EXPECT_EQ((std::vector<std::string>{"faces", "clip.mp4", "--fps", "3"}), p->args);
  char cwd[4096];
  ASSERT_NE(nullptr, getcwd(cwd, sizeof cwd));
  EXPECT_EQ(std::string(cwd) + "/clip.mp4", p->url);

  p = parseArguments({"x", "faces", "/data/my clip ü.mp4"});
  ASSERT_TRUE(p);
  EXPECT_EQ("/data/my clip ü.mp4", p->url);

  p = parseArguments({"x", "faces", ""});  // an empty path names the working directory
  ASSERT_TRUE(p);
  EXPECT_EQ(cwd, p->url);
}

// The end is the smaller of --end and the duration: 1e9 against 60 gives 60, 10 gives 10. The
// range needs a start below the end, so 5 to 5 is refused, -2 to 3 is accepted, and NaN on either
// side is refused. The width is held between 320 and 3840.
TEST(CompleteParameters, EndWidthAndTheRangeCheck) {
  struct Case {
    std::vector<std::string> options;
    double assetDuration;
    bool accepted;
    double end, decodeLimit;
  };
  const Case cases[] = {
      {{}, 60, true, 60, 640},
      {{"--end", "1e9"}, 60, true, 60, 640},
      {{"--end", "10"}, 60, true, 10, 640},
      {{"--start", "5", "--end", "5"}, 60, false, 5, 0},
      {{"--start", "90"}, 60, false, 60, 0},
      {{"--start", "-2", "--end", "3"}, 60, true, 3, 640},
      {{"--start", "nan"}, 60, false, 60, 0},
      {{"--start", "--end", "4"}, 60, true, 4, 640},
      {{"--end", "nan"}, 60, false, kNaN, 0},
      {{}, 0, false, 0, 0},  // duration unknown: the range is empty
      // No duration stated: read to the end, unless --end says otherwise.
      {{}, kNaN, true, kInf, 640},
      {{"--start", "2"}, kNaN, true, kInf, 640},
      {{"--end", "3"}, kNaN, true, 3, 640},
      {{"--end", "1e9"}, kNaN, true, 1e9, 640},
      {{"--start", "4", "--end", "3"}, kNaN, false, 3, 0},
      {{"--start", "inf"}, kNaN, false, kInf, 0},
      {{"--width", "100"}, 60, true, 60, 320},
      {{"--width", "10000"}, 60, true, 60, 3840},
      {{"--width", "700.5"}, 60, true, 60, 700.5},
      {{"--width", "nan"}, 60, true, 60, 320},
      {{"--width", "wide"}, 60, true, 60, 640},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.options) + " duration " +
                 std::to_string(c.assetDuration));
    std::optional<RunParameters> p = parseArguments(invocation(c.options));
    ASSERT_TRUE(p);
    EXPECT_EQ(c.accepted, completeParameters(*p, c.assetDuration));
    // The end is checked for refused ranges too, since it is filled in either way.
    expectSame(c.end, p->end);
    // The 0 in the decodeLimit column of refused rows is only a filler and is not compared.
    if (c.accepted) {
      EXPECT_EQ(c.decodeLimit, p->decodeLimit);
    }
  }
}

// The option search covers the path as well: "--end" stands where the path belongs, yet the 3
// after it becomes the end instead of the duration, 60.
TEST(CompleteParameters, ThePathItselfCanBeFoundAsAnOption) {
  std::optional<RunParameters> p = parseArguments({"x", "faces", "--end", "3"});
  ASSERT_TRUE(p);
  ASSERT_TRUE(completeParameters(*p, 60));
  EXPECT_EQ(3, p->end);
}

}  // namespace
}  // namespace trimbay
