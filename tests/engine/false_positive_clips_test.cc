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

}  // namespace
}  // namespace trimbay
