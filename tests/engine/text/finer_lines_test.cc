// Lines of the whole picture's search and of the lower third's finer one, as
// one set.
#include "engine/text/finer_lines.h"

#include <gtest/gtest.h>

namespace trimbay {
namespace {

// Every line gets the same score and no turned rectangle, so in these tests only the boxes can
// decide which line is kept.
std::vector<DetectedLine> linesOf(const std::vector<cv::Rect2d>& boxes) {
  std::vector<DetectedLine> lines;
  for (const cv::Rect2d& box : boxes) lines.push_back({box, 0.8f, std::nullopt});
  return lines;
}

TEST(FinerLines, WhereTheSearchesMeetTheOneCoveringMoreOfTheRowIsKept) {
  struct Case {
    const char* what;
    std::vector<cv::Rect2d> found;
    std::vector<cv::Rect2d> finer;
    std::vector<cv::Rect2d> kept;
  };
  // Two thirds of 720. A box from 470 to 500 crosses it, which is how one case below has a line
  // that the finer search sees only from 482 down.
  const double top = 480;  // of a 720-line picture
  // In the first case the three pieces span x 700 to 1000 while the finer line spans 300 to 1010,
  // so the finer one is kept. Its y range of 605 to 627 is then stretched to the pieces' 600 to
  // 630, which gives {300, 600, 710, 30}.
  const Case cases[] = {
      {"a caption the whole search keeps in pieces, the finer one whole, and higher by the "
       "marks the whole search holds",
       {{700, 600, 90, 30}, {800, 602, 40, 26}, {850, 600, 150, 30}},
       {{300, 605, 710, 22}},
       {{300, 600, 710, 30}}},
      {"the same line, found by both",
       {{300, 600, 700, 30}},
       {{295, 602, 712, 24}},
       {{300, 600, 700, 30}}},
      {"the finer search cut short",
       {{300, 600, 700, 30}},
       {{600, 604, 300, 22}},
       {{300, 600, 700, 30}}},
      {"a line reaching above the lower third is the whole search's",
       {{300, 470, 700, 30}},
       {{300, 482, 720, 18}},
       {{300, 470, 700, 30}}},
      {"a small line only the finer search finds joins the others, in reading order",
       {{100, 100, 500, 40}, {300, 600, 700, 30}},
       {{40, 660, 200, 12}, {290, 602, 740, 26}},
       {{100, 100, 500, 40}, {290, 600, 740, 30}, {40, 660, 200, 12}}},
      {"two rows the whole search boxes as one, the finer one apart: as high as they are",
       {{300, 560, 700, 90}},
       {{300, 565, 700, 34}, {300, 610, 700, 34}},
       {{300, 565, 700, 34}, {300, 610, 700, 34}}},
      {"a row is not made higher by the whole search's row below it",
       {{300, 560, 700, 44}, {300, 600, 700, 50}},
       {{300, 566, 700, 38}, {300, 608, 700, 36}},
       {{300, 560, 700, 44}, {300, 600, 700, 50}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<DetectedLine> lines =
        withFinerLines(linesOf(c.found), linesOf(c.finer), top, 0.25);
    std::vector<cv::Rect2d> boxes;
    for (const DetectedLine& line : lines) boxes.push_back(line.box);
    // Compares order and exact coordinates as well as the count, so the right boxes in the wrong
    // reading order fail too.
    EXPECT_EQ(c.kept, boxes);
  }
}

}  // namespace
}  // namespace trimbay
