/*
 * Runs startOption over whole argument lists and checks either the seconds it yields or the one
 * message that each refusal carries.
 */
#include "command/arguments.h"

#include <gtest/gtest.h>

namespace trimbay {
namespace {

// Without --start the result is 0, but --start as the last word is refused. 1e309 is beyond the
// double range and is refused as inf is.
TEST(StartOption, OneRuleForEveryCompanionTool) {
  const struct {
    std::vector<std::string> args;
    std::optional<double> start;  // nothing: refused
  } cases[] = {
      {{"video.mp4", "report.json"}, 0},
      {{"video.mp4", "--start", "1.5", "report.json"}, 1.5},
      {{"--start", "0"}, 0},
      {{"--start", "-1"}, std::nullopt},
      {{"--start", "1,5"}, std::nullopt},
      {{"--start", "inf"}, std::nullopt},
      {{"--start", "nan"}, std::nullopt},
      {{"--start", "1e309"}, std::nullopt},
      {{"report.json", "--start"}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.back());
    const Expected<double> start = startOption(c.args);
    // Tests presence, not value: an expected 0 takes this branch too.
    if (c.start) {
      ASSERT_TRUE(start) << start.failure().message;
      EXPECT_EQ(*c.start, *start);
    } else {
      ASSERT_FALSE(start);
      EXPECT_EQ("--start must be a number of seconds, 0 or more", start.failure().message);
    }
  }
}

}  // namespace
}  // namespace trimbay
