// Faces through the whole tool: photographs made into clips by the fixture.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/report_text.h"
#include "support/tool_runner.h"

namespace trimbay {
namespace {

using test::clip;
using test::FaceText;
using test::runTool;

TEST(FaceClips, EachFaceIsFoundAroundItsLabelledCentre) {
  struct Case {
    const char* clip;
    double x, y;  // a point inside the face, from the top left
  };
  const Case cases[] = {
      {"face-smile.mp4", 0.50, 0.46},
      {"face-portrait.mp4", 0.52, 0.52},
      {"face-small.mp4", 0.44, 0.33},  // about 36 pixels wide
      {"face-astronaut.mp4", 0.46, 0.245},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clip);
    test::ToolRun run = runTool({"faces", clip(c.clip)});
    ASSERT_EQ(0, run.status) << run.err;
    // Exactly one face is expected, so a duplicate box for the same face fails as surely as a
    // missed one.
    std::vector<FaceText> faces = test::firstFrameFaces(run.out);
    ASSERT_EQ(1u, faces.size()) << run.out;
    const FaceText& f = faces[0];
    EXPECT_GT(f.conf, 0.7);
    EXPECT_LE(f.conf, 1.0);
    // Positions are fractions of the frame, so the labels hold at whatever size the clip has. The
    // box must enclose the labelled point strictly on all four sides; its exact size is left open.
    EXPECT_LT(f.x, c.x);
    EXPECT_GT(f.x + f.w, c.x);
    EXPECT_LT(f.y, c.y);
    EXPECT_GT(f.y + f.h, c.y);
    EXPECT_GE(f.mouth, 0);
    EXPECT_LE(f.mouth, 2);
    EXPECT_GE(f.lip, 0);
    EXPECT_LE(f.lip, 0.5);
  }
}

TEST(FaceClips, NoFaceOnACat) {
  test::ToolRun run = runTool({"faces", clip("no-face-cat.mp4")});
  ASSERT_EQ(0, run.status) << run.err;
  // The search is for a face list with at least one entry, so an empty list still passes.
  EXPECT_EQ(std::string::npos, run.out.find("\"faces\":[{")) << run.out;
  // Two sampled frames show that the clip was really examined and that the lack of faces does not
  // come from an empty report.
  EXPECT_EQ(2u, test::sampledTimes(run.out).size());
}

TEST(FaceClips, LetterboxedFaceGetsThePictureBand) {
  test::ToolRun run = runTool({"faces", clip("face-letterbox.mp4")});
  ASSERT_EQ(0, run.status) << run.err;
  std::vector<FaceText> faces = test::firstFrameFaces(run.out);
  ASSERT_EQ(1u, faces.size()) << run.out;
  // The band is symmetric, 0.122 from the top and 1 − 0.878 = 0.122 from the bottom. The
  // comparison is exact, so a change in how the report rounds these numbers fails here.
  EXPECT_EQ(0.122, faces[0].top);
  EXPECT_EQ(0.878, faces[0].bottom);
}

TEST(FaceClips, MissingModelsEndTheRunNamingTheFile) {
  // The tool alone, without the files installed beside it.
  const std::filesystem::path tree = std::filesystem::temp_directory_path() / "trimbay-bare";
  // Leftovers of an earlier run must go first, because copy_file fails when its target already
  // exists.
  std::filesystem::remove_all(tree);
  std::filesystem::create_directories(tree / "bin");
  std::filesystem::copy_file(TRIMBAY_TOOL_PATH, tree / "bin" / "trimbay-vision");
  test::ToolRun run =
      test::runProgram((tree / "bin" / "trimbay-vision").string(), {"faces", clip("cuts.mp4")});
  EXPECT_EQ(1, run.status);
  EXPECT_EQ("", run.out);
  // The library is expected in lib beside the bin folder the copied tool runs from, so the message
  // must name a path inside this tree.
  const std::string expected =
      "cannot load " + (tree / "lib/trimbay-vision/libonnxruntime.so.1").string() + ": ";
  EXPECT_EQ(0u, run.err.find(expected)) << run.err;
  // One newline, at the very end, means the error is a single complete line.
  EXPECT_EQ('\n', run.err.back());
  EXPECT_EQ(1, std::count(run.err.begin(), run.err.end(), '\n'));

  // The usage still comes first.
  EXPECT_EQ(1, test::runProgram((tree / "bin" / "trimbay-vision").string(), {"faces"}).status);
  std::filesystem::remove_all(tree);
}

}  // namespace
}  // namespace trimbay
