// Interlaced and HDR video are measured as a viewer sees them: the same faces,
// text, bands and cuts as a progressive SDR copy of the same pictures, also
// when a stream turns interlaced or HDR part-way.
#include <gtest/gtest.h>

#include "support/report_text.h"
#include "support/tool_runner.h"

namespace trimbay {
namespace {

using test::clip;
using test::runTool;

struct Pair {
  const char* name;
  const char* reference;
  bool cutsOnly = false;  // a deinterlaced still picture is a little softer
};

// Frame by frame: the same times, the same number of faces in the same
// places with the same mouths, the same text.
void expectSameFindings(const std::string& expected, const std::string& got) {
  const std::vector<double> times = test::sampledTimes(expected);
  ASSERT_EQ(times, test::sampledTimes(got));
  EXPECT_EQ(test::cutTimes(expected), test::cutTimes(got));
  EXPECT_EQ(test::faceCount(expected), test::faceCount(got));
  const std::vector<test::FaceText> a = test::firstFrameFaces(expected);
  const std::vector<test::FaceText> b = test::firstFrameFaces(got);
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_NEAR(a[i].x, b[i].x, 0.01);
    EXPECT_NEAR(a[i].y, b[i].y, 0.01);
    EXPECT_NEAR(a[i].mouth, b[i].mouth, 0.02);
    EXPECT_NEAR(a[i].lip, b[i].lip, 0.01);
    EXPECT_EQ(a[i].top, b[i].top);
    EXPECT_EQ(a[i].bottom, b[i].bottom);
  }
  const auto readings = [](const std::string& report) {
    std::vector<std::string> strings;
    for (const auto& reading : test::textReadings(report)) {
      for (const test::LineText& line : reading) strings.push_back(line.s);
    }
    return strings;
  };
  EXPECT_EQ(readings(expected), readings(got));
}

TEST(PictureKinds, InterlacedAndHdrVideoMatchTheirProgressiveSdrCopies) {
  const Pair pairs[] = {
      {"pan-interlaced.mp4", "pan-progressive.mp4"},  // 1080i, a 600 px/s pan
      {"cuts-interlaced.mp4", "cuts.mp4", true},      // cuts stay where they were
      {"hdr-smpte2084.mp4", "sdr.mp4"},               // PQ (HDR10)
      {"hdr-arib-std-b67.mp4", "sdr.mp4"},            // HLG
      {"group-hlg.mp4", "group-sdr.mp4"},             // three faces, in HLG
      // Broadcasts whose pictures turn interlaced, or HLG, after 0.6 s of
      // progressive SDR: the filter follows the pictures.
      {"turns-interlaced.ts", "turns-progressive.ts"},
      {"turns-hlg.ts", "turns-sdr.ts"},
  };
  for (const Pair& pair : pairs) {
    SCOPED_TRACE(pair.name);
    test::ToolRun run = runTool({"faces", clip(pair.name)});
    test::ToolRun reference = runTool({"faces", clip(pair.reference)});
    ASSERT_EQ(0, run.status) << run.err;
    ASSERT_EQ(0, reference.status) << reference.err;
    if (pair.cutsOnly) {
      EXPECT_EQ(test::sampledTimes(reference.out), test::sampledTimes(run.out));
      EXPECT_EQ(test::cutTimes(reference.out), test::cutTimes(run.out));
      continue;
    }
    expectSameFindings(reference.out, run.out);
  }
}

// HLG is scene-referred: its reference white (75% of the signal, BT.2408) is
// SDR white. Through the tone map the HLG copy has the SDR copy's levels, and
// the group shot keeps its three faces on every frame.
TEST(PictureKinds, HlgGroupShotKeepsEveryFace) {
  test::ToolRun run = runTool({"faces", clip("group-hlg.mp4")});
  ASSERT_EQ(0, run.status) << run.err;
  const std::vector<double> times = test::sampledTimes(run.out);
  ASSERT_FALSE(times.empty());
  EXPECT_EQ(3 * times.size(), test::faceCount(run.out));
}

// An HLG master graded with white at the top of the signal, not at BT.2408's
// 75%: each picture is darkened before the tone map, so its faces keep the
// SDR copy's mouths rather than being pressed into the highlights.
TEST(PictureKinds, HlgGradedBrightKeepsTheSdrCopysMouths) {
  test::ToolRun run = runTool({"faces", clip("group-hlg-top.mp4")});
  test::ToolRun reference = runTool({"faces", clip("group-sdr.mp4")});
  ASSERT_EQ(0, run.status) << run.err;
  ASSERT_EQ(0, reference.status) << reference.err;
  ASSERT_EQ(test::sampledTimes(reference.out), test::sampledTimes(run.out));
  EXPECT_EQ(test::faceCount(reference.out), test::faceCount(run.out));
  const std::vector<test::FaceText> a = test::firstFrameFaces(reference.out);
  const std::vector<test::FaceText> b = test::firstFrameFaces(run.out);
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_NEAR(a[i].x, b[i].x, 0.01);
    EXPECT_NEAR(a[i].mouth, b[i].mouth, 0.05);
  }
}

}  // namespace
}  // namespace trimbay
