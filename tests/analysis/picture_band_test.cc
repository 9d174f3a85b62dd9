#include "analysis/picture_band.h"

#include <gtest/gtest.h>

#include <cmath>

#include "analysis/face_step.h"
#include "support/fake_frames.h"

namespace trimbay {
namespace {

using test::makePicture;

// A box of 0.2 × 0.2 centred at (cx, cy), lower-left origin.
NormalizedRect boxAround(double cx, double cy) { return {cx - 0.1, cy - 0.1, 0.2, 0.2}; }

// Rows in [from, to) are dark (16), the rest mid-grey (128).
Picture rowsDark(std::int64_t width, std::int64_t height,
                 std::vector<std::pair<std::int64_t, std::int64_t>> dark) {
  return makePicture(width, height, [dark](std::int64_t, std::int64_t y) -> std::uint8_t {
    for (auto [from, to] : dark) {
      if (y >= from && y < to) return 16;
    }
    return 128;
  });
}

TEST(PictureBand, Table) {
  struct Case {
    const char* name;
    Picture picture;
    NormalizedRect face;
    double top, bottom;
  };
  const Case cases[] = {
      {"no dark rows: the whole height", rowsDark(640, 360, {}), boxAround(0.5, 0.5), 0, 1},
      {"letterbox of 44 rows: m is 12", rowsDark(640, 360, {{0, 44}, {316, 360}}),
       boxAround(0.5, 0.5), 44.0 / 360, 316.0 / 360},
      {"a bar of 11 rows is thinner than m", rowsDark(640, 360, {{100, 111}}), boxAround(0.5, 0.5),
       0, 1},
      {"a bar of exactly m rows ends the band", rowsDark(640, 360, {{100, 112}}),
       boxAround(0.5, 0.5), 112.0 / 360, 1},
      {"m is 25 at 720 rows", rowsDark(1280, 720, {{500, 524}, {600, 625}}), boxAround(0.5, 0.5), 0,
       600.0 / 720},
      {"m is 3 below 84 rows", rowsDark(160, 80, {{10, 13}, {60, 62}}), boxAround(0.5, 0.5),
       13.0 / 80, 1},
      // Rows yC − m + 1 to yC + m − 1 dark (yC = 180): each scan finds its run
      // through the centre row, so top = 181, bottom = 180, and no band.
      {"a dark centre row counts in both scans", rowsDark(640, 360, {{169, 192}}),
       boxAround(0.5, 0.5), 0, 1},
      {"a face in the lower picture of a split screen", rowsDark(640, 360, {{170, 190}}),
       boxAround(0.5, 0.25), 190.0 / 360, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Band band = pictureBand(c.picture, c.face);
    EXPECT_DOUBLE_EQ(c.top, band.top);
    EXPECT_DOUBLE_EQ(c.bottom, band.bottom);
  }
}

TEST(PictureBand, DarkRowsAreMeanBelow36OverEveryThirdColumnOfTheStrip) {
  // Strip of a 640-wide frame centred at 0.5: columns 243 to 396 (xR excluded),
  // visiting 243, 246, ..., 396 − 1. Make the visited columns of rows 0–19 bright
  // and every other column black: the rows are not dark.
  auto visitedBright = [](std::int64_t x, std::int64_t y) -> std::uint8_t {
    if (y >= 20) return 128;
    return (x >= 243 && (x - 243) % 3 == 0) ? 200 : 0;
  };
  Band band = pictureBand(makePicture(640, 360, visitedBright), boxAround(0.5, 0.5));
  EXPECT_EQ(0, band.top);

  // A mean of exactly 36 is not dark; 35 is.
  for (const auto& [mean, dark] : {std::pair{36, false}, std::pair{35, true}}) {
    SCOPED_TRACE(mean);
    const auto luma = static_cast<std::uint8_t>(mean);
    auto picture = makePicture(640, 360, [luma](std::int64_t, std::int64_t y) -> std::uint8_t {
      return y < 20 ? luma : 128;
    });
    EXPECT_DOUBLE_EQ(dark ? 20.0 / 360 : 0.0, pictureBand(picture, boxAround(0.5, 0.5)).top);
  }
}

TEST(PictureBand, StripsClippedToUnderNineColumnsGiveTheWholeHeight) {
  Picture letterbox = rowsDark(640, 360, {{0, 44}, {316, 360}});
  struct Case {
    double cx;
    bool band;
  };
  // The strip is [trunc((cx − 0.12) × 640), trunc((cx + 0.12) × 640)) clipped to
  // the frame: at cx = −0.106 it is [0, 8) → 8 columns, at −0.105 [0, 9); at
  // 1.108 it is [632, 640), at 1.107 [631, 640).
  const Case cases[] = {{-0.106, false}, {-0.105, true}, {1.108, false}, {1.107, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cx);
    Band band = pictureBand(letterbox, boxAround(c.cx, 0.5));
    EXPECT_EQ(c.band ? 44.0 / 360 : 0.0, band.top);
    EXPECT_EQ(c.band ? 316.0 / 360 : 1.0, band.bottom);
  }
}

TEST(PictureBand, UnreadableOrEmptyPlanesGiveTheWholeHeight) {
  Band band = pictureBand(test::unreadablePicture(), boxAround(0.5, 0.5));
  EXPECT_EQ(0, band.top);
  EXPECT_EQ(1, band.bottom);
  band = pictureBand(makePicture(640, 0, [](auto, auto) -> std::uint8_t { return 0; }),
                     boxAround(0.5, 0.5));
  EXPECT_EQ(0, band.top);
  EXPECT_EQ(1, band.bottom);
  // Boxes far outside the frame still give a band or (0, 1), never a crash.
  for (double c : {-1e300, 1e300, double{NAN}, double{INFINITY}}) {
    band = pictureBand(rowsDark(640, 360, {{0, 44}}), boxAround(c, c));
    EXPECT_LE(0, band.top);
    EXPECT_GE(1, band.bottom);
  }
}

TEST(FaceRecord, LetterboxedFaceGetsTheRoundedBand) {
  FaceObservation observation;
  observation.boundingBox = {0.4, 0.4, 0.2, 0.3};
  observation.confidence = 0.9f;
  Face face = faceRecord(rowsDark(640, 360, {{0, 44}, {316, 360}}), observation);
  EXPECT_EQ(0.122, face.top);
  EXPECT_EQ(0.878, face.bottom);
  EXPECT_EQ(0.4, face.x);
  EXPECT_DOUBLE_EQ(0.3, face.y);  // 1 − (0.4 + 0.3)
  EXPECT_EQ(0.2, face.w);
  EXPECT_EQ(0.3, face.h);
  EXPECT_EQ(0.89999997615814208984375, face.conf);
  EXPECT_EQ(0, face.mouth);  // no landmarks
  EXPECT_EQ(0, face.lip);
}

}  // namespace
}  // namespace trimbay
