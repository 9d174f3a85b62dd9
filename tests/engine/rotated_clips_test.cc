// Portrait phone clips: pictures stored sideways or upside down with a display
// rotation are analysed upright, and their boxes are given on the stored
// picture.
#include <gtest/gtest.h>

#include "support/report_text.h"
#include "support/tool_runner.h"

namespace trimbay {
namespace {

using test::clip;
using test::runTool;

struct Box {
  double x, y, w, h;  // top-left origin, normalised
};

// Where an area of the upright picture lies in the stored one, for the
// clockwise turn the display applies.
Box inStoredPicture(const Box& b, int degrees) {
  switch (degrees) {
    case 90:
      return {b.y, 1 - b.x - b.w, b.h, b.w};
    case 180:
      return {1 - b.x - b.w, 1 - b.y - b.h, b.w, b.h};
    case 270:
      return {1 - b.y - b.h, b.x, b.h, b.w};
    default:
      return b;
  }
}

void expectNear(const Box& expected, const Box& got, double tolerance) {
  EXPECT_NEAR(expected.x, got.x, tolerance);
  EXPECT_NEAR(expected.y, got.y, tolerance);
  EXPECT_NEAR(expected.w, got.w, tolerance);
  EXPECT_NEAR(expected.h, got.h, tolerance);
}

TEST(RotatedClips, FacesAndTextMatchTheUprightClip) {
  test::ToolRun upright = runTool({"faces", clip("portrait-upright.mp4"), "--end", "0.1"});
  ASSERT_EQ(0, upright.status) << upright.err;
  const std::vector<test::FaceText> uprightFaces = test::firstFrameFaces(upright.out);
  const std::vector<test::LineText> uprightText = test::firstFrameText(upright.out);
  ASSERT_EQ(1u, uprightFaces.size()) << upright.out;
  ASSERT_EQ(1u, uprightText.size()) << upright.out;
  EXPECT_EQ("Portrait caption", uprightText[0].s);
  EXPECT_EQ(720, test::topNumber(upright.out, "width"));

  for (int degrees : {90, 180, 270}) {
    const std::string name = "portrait-rotated-" + std::to_string(degrees) + ".mp4";
    SCOPED_TRACE(name);
    test::ToolRun run = runTool({"faces", clip(name), "--end", "0.1"});
    ASSERT_EQ(0, run.status) << run.err;
    // The report keeps the stored size.
    EXPECT_EQ(degrees == 180 ? 720 : 1280, test::topNumber(run.out, "width"));

    const std::vector<test::FaceText> faces = test::firstFrameFaces(run.out);
    ASSERT_EQ(1u, faces.size()) << run.out;
    const test::FaceText& face = faces[0];
    const test::FaceText& reference = uprightFaces[0];
    EXPECT_NEAR(reference.conf, face.conf, 0.03);
    EXPECT_NEAR(reference.mouth, face.mouth, 0.03);
    EXPECT_NEAR(reference.lip, face.lip, 0.01);
    expectNear(inStoredPicture({reference.x, reference.y, reference.w, reference.h}, degrees),
               {face.x, face.y, face.w, face.h}, 0.02);

    const std::vector<test::LineText> text = test::firstFrameText(run.out);
    ASSERT_EQ(1u, text.size()) << run.out;
    EXPECT_EQ(uprightText[0].s, text[0].s);
    const test::LineText& line = uprightText[0];
    expectNear(inStoredPicture({line.x, line.y, line.w, line.h}, degrees),
               {text[0].x, text[0].y, text[0].w, text[0].h}, 0.01);
  }
}

TEST(RotatedClips, AnamorphicPicturesAreMeasuredAtTheirDisplayAspect) {
  // The same two faces in square pixels and as a PAL DVD stores them: the
  // boxes, normalised, and the mouths are the same.
  test::ToolRun square = runTool({"faces", clip("faces-square.mp4"), "--text-every", "0"});
  test::ToolRun stored = runTool({"faces", clip("faces-anamorphic.mp4"), "--text-every", "0"});
  ASSERT_EQ(0, square.status) << square.err;
  ASSERT_EQ(0, stored.status) << stored.err;
  EXPECT_EQ(720, test::topNumber(stored.out, "width"));
  const std::vector<test::FaceText> expected = test::firstFrameFaces(square.out);
  const std::vector<test::FaceText> got = test::firstFrameFaces(stored.out);
  ASSERT_EQ(2u, expected.size());
  ASSERT_EQ(expected.size(), got.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    expectNear({expected[i].x, expected[i].y, expected[i].w, expected[i].h},
               {got[i].x, got[i].y, got[i].w, got[i].h}, 0.01);
    EXPECT_NEAR(expected[i].mouth, got[i].mouth, 0.02);
    EXPECT_NEAR(expected[i].lip, got[i].lip, 0.01);
    EXPECT_NEAR(expected[i].conf, got[i].conf, 0.02);
  }
}

}  // namespace
}  // namespace trimbay
