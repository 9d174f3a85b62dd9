// Real footage that holds neither a face nor text, but things a detector takes
// for them: the tool must report neither.
#include <gtest/gtest.h>

#include "support/report_text.h"
#include "support/tool_runner.h"

namespace trimbay {
namespace {

using test::clip;

TEST(FalsePositiveClips, NoFacesOnThingsThatLookLikeFaces) {
  // BlazeFace alone finds a face on most sampled frames of each, at 0.70 to
  // 0.84.
  for (const char* name : {"false-headlight.mp4", "false-cat.mp4"}) {
    SCOPED_TRACE(name);
    test::ToolRun run = test::runTool({"faces", clip(name), "--text-every", "0"});
    ASSERT_EQ(0, run.status) << run.err;
    ASSERT_EQ(6u, test::sampledTimes(run.out).size());
    EXPECT_EQ(0u, test::faceCount(run.out)) << run.out;
  }
}

TEST(FalsePositiveClips, NoTextOnAFlag) {
  // The recogniser alone reads the stars as "★★★" at 0.6.
  test::ToolRun run = test::runTool({"faces", clip("false-flag.mp4"), "--text-every", "0.2"});
  ASSERT_EQ(0, run.status) << run.err;
  ASSERT_FALSE(test::textTimes(run.out).empty());
  EXPECT_EQ(0u, test::textLineCount(run.out)) << run.out;
}

TEST(FalsePositiveClips, OnALetteredObjectOnlyTheLettering) {
  // A motorcycle's tank and side cover, lettered in capitals: what is read is
  // that lettering (well or badly), never symbols, digits or other scripts
  // read off the chrome and the paint.
  test::ToolRun run = test::runTool({"faces", clip("false-lettered.mp4"), "--text-every", "0.2"});
  ASSERT_EQ(0, run.status) << run.err;
  EXPECT_EQ(0u, test::faceCount(run.out)) << run.out;
  std::size_t lines = 0;
  for (const std::vector<test::LineText>& reading : test::textReadings(run.out)) {
    for (const test::LineText& line : reading) {
      ++lines;
      EXPECT_GE(line.s.size(), 4u) << line.s;
      EXPECT_EQ(std::string::npos, line.s.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ"))
          << line.s;
    }
  }
  EXPECT_GE(lines, 1u) << "the lettering is text";
}

}  // namespace
}  // namespace trimbay
