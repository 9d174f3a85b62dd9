/*
 * Checks the arithmetic between the face detector's raw outputs and finished boxes, with no model
 * loaded. RawHead makes up the score and regressor arrays of one output head, and its view goes to
 * decodeBlazeFace, which turns them into scored boxes in tile pixels. The merging and overlap
 * tests start from boxes made by hand, and the last test covers how a picture is divided into
 * square tiles. The expected values are worked out from the inputs.
 */
#include "engine/faces/blazeface_decoding.h"

#include <gtest/gtest.h>

#include <cmath>

namespace trimbay {
namespace {

struct RawHead {
  int cells, anchors;
  std::vector<float> scores, regressors;
  // Every raw score starts at −100, which the sigmoid takes to practically zero, so only anchors
  // given a score through set() can pass a threshold.
  RawHead(int c, int a)
      : cells(c), anchors(a), scores(c * c * a, -100.0f), regressors(c * c * a * 16, 0.0f) {}
  BlazeFaceHead view(int inputSide = 256) const {
    return {cells, anchors, scores, regressors, inputSide};
  }
  void set(int x, int y, int a, float raw, std::vector<float> r) {
    // Row, then column, then anchor: cell (3, 5), anchor 1 of a 16 × 16 head with 2 anchors is (5
    // × 16 + 3) × 2 + 1 = 167, and its regressors start at 167 × 16. Nothing is range-checked, and
    // `r` may hold at most 16 values; those it leaves out keep what they had.
    const int index = (y * cells + x) * anchors + a;
    scores[index] = raw;
    std::copy(r.begin(), r.end(), regressors.begin() + index * 16);
  }
};

ScoredBox box(double left, double top, double width, double height, float score) {
  ScoredBox b;
  b.left = left;
  b.top = top;
  b.width = width;
  b.height = height;
  b.score = score;
  return b;
}

TEST(BlazeFace, ScoreIsTheSigmoidOfTheClampedRawScore) {
  EXPECT_FLOAT_EQ(0.5f, blazeFaceScore(0));
  EXPECT_FLOAT_EQ(1 / (1 + std::exp(-2.0f)), blazeFaceScore(2));
  // exp(1e30) is far beyond a float, so the extremes have to come out exactly as ±100 do.
  EXPECT_EQ(blazeFaceScore(100), blazeFaceScore(1e30f));
  EXPECT_EQ(blazeFaceScore(-100), blazeFaceScore(-1e30f));
}

TEST(BlazeFace, AnchorsAreIndexedRowByRowAndOffsetInInputPixels) {
  RawHead head(16, 2);
  // Cell (x 3, y 5), second anchor: centre ((3.5 / 16), (5.5 / 16)) × 256 =
  // (56, 88); regressors move it by (+4, −8) and give a 32 × 40 box.
  // The eyes follow as offsets from the anchor: right (−6, −10), left (+10, −9).
  head.set(3, 5, 1, 3.0f, {4, -8, 32, 40, -6, -10, 10, -9});
  std::vector<ScoredBox> boxes = decodeBlazeFace(head.view(), 256, 0.7f);
  ASSERT_EQ(1u, boxes.size());
  // The moved centre is (56 + 4, 88 − 8) = (60, 80); half the box's size is taken off to get its
  // corner.
  EXPECT_DOUBLE_EQ(60 - 16, boxes[0].left);
  EXPECT_DOUBLE_EQ(80 - 20, boxes[0].top);
  EXPECT_DOUBLE_EQ(32, boxes[0].width);
  EXPECT_DOUBLE_EQ(40, boxes[0].height);
  EXPECT_FLOAT_EQ(blazeFaceScore(3), boxes[0].score);
  // Measured from the anchor at (56, 88), not from the moved centre: 56 − 6 = 50, where the centre
  // would give 54.
  EXPECT_DOUBLE_EQ(50, boxes[0].rightEye.x);
  EXPECT_DOUBLE_EQ(78, boxes[0].rightEye.y);
  EXPECT_DOUBLE_EQ(66, boxes[0].leftEye.x);
  EXPECT_DOUBLE_EQ(79, boxes[0].leftEye.y);

  // Scaled to a 360-pixel tile.
  boxes = decodeBlazeFace(head.view(), 360, 0.7f);
  ASSERT_EQ(1u, boxes.size());
  EXPECT_DOUBLE_EQ(44 * 360.0 / 256, boxes[0].left);
  EXPECT_DOUBLE_EQ(66 * 360.0 / 256, boxes[0].leftEye.x);

  // The front-camera model's input is 128 pixels: the same cell's centre is
  // (28, 44) there, and the regressors are in those pixels.
  boxes = decodeBlazeFace(head.view(128), 128, 0.7f);
  ASSERT_EQ(1u, boxes.size());
  EXPECT_DOUBLE_EQ(32 - 16, boxes[0].left);
  EXPECT_DOUBLE_EQ(36 - 20, boxes[0].top);

  // Below the threshold nothing is kept; the threshold itself is kept.
  head.set(3, 5, 1, std::log(0.69f / 0.31f), {4, -8, 32, 40});
  EXPECT_TRUE(decodeBlazeFace(head.view(), 256, 0.7f).empty());
  EXPECT_EQ(1u, decodeBlazeFace(head.view(), 256, 0.69f).size());

  RawHead coarse(8, 6);
  // The last anchor of the last cell, index (7 × 8 + 7) × 6 + 5 = 383 of 384. Its centre is 7.5 /
  // 8 × 256 = 240.
  coarse.set(7, 7, 5, 5.0f, {0, 0, 64, 64});
  boxes = decodeBlazeFace(coarse.view(), 256, 0.7f);
  ASSERT_EQ(1u, boxes.size());
  EXPECT_DOUBLE_EQ(240 - 32, boxes[0].left);
}

TEST(BlazeFace, ShortOutputsDecodeToNothing) {
  // A 16 × 16 head with 2 anchors needs 512 scores and 8192 regressors. These ten would all pass
  // the threshold, so an empty result shows the size was checked before reading.
  std::vector<float> few(10, 5.0f);
  EXPECT_TRUE(decodeBlazeFace({16, 2, few, few, 256}, 256, 0.5f).empty());
}

TEST(BlazeFace, WeightedMerge) {
  const ScoredBox a = box(0, 0, 100, 100, 0.9f);
  const ScoredBox b = box(10, 0, 100, 100, 0.6f);   // IoU with a: 90/110 ≈ 0.82
  const ScoredBox c = box(300, 300, 50, 50, 0.8f);  // apart
  const ScoredBox d = box(70, 0, 100, 100, 0.95f);  // IoU with a: 30/170 ≈ 0.18
  std::vector<ScoredBox> merged = mergeOverlapping({a, b, c}, 0.3);
  ASSERT_EQ(2u, merged.size());
  EXPECT_FLOAT_EQ(0.9f, merged[0].score);  // the best score is kept
  // Each box weighs as much as its score: (0 × 0.9 + 10 × 0.6) / 1.5 = 4.
  EXPECT_NEAR(10 * 0.6 / (0.9 + 0.6), merged[0].left, 1e-6);
  EXPECT_NEAR(100, merged[0].width, 1e-9);
  // The eyes are averaged with the same weights.
  ScoredBox e = a, f = b;
  e.leftEye = {60, 30};
  f.leftEye = {70, 36};
  merged = mergeOverlapping({e, f}, 0.3);
  ASSERT_EQ(1u, merged.size());
  EXPECT_NEAR((60 * 0.9 + 70 * 0.6) / 1.5, merged[0].leftEye.x, 1e-6);
  EXPECT_NEAR((30 * 0.9 + 36 * 0.6) / 1.5, merged[0].leftEye.y, 1e-6);
  merged = mergeOverlapping({a, b, c}, 0.3);
  EXPECT_FLOAT_EQ(0.8f, merged[1].score);
  EXPECT_DOUBLE_EQ(300, merged[1].left);

  // Sorted best first; a box overlapping the best one by less stays apart.
  merged = mergeOverlapping({a, d}, 0.3);
  ASSERT_EQ(2u, merged.size());
  EXPECT_FLOAT_EQ(0.95f, merged[0].score);
  EXPECT_TRUE(mergeOverlapping({}, 0.3).empty());
}

TEST(BlazeFace, IntersectionOverUnion) {
  EXPECT_DOUBLE_EQ(1, intersectionOverUnion(box(0, 0, 10, 10, 1), box(0, 0, 10, 10, 1)));
  // 5 × 5 shared pixels over 100 + 100 − 25 in the union.
  EXPECT_DOUBLE_EQ(25.0 / 175, intersectionOverUnion(box(0, 0, 10, 10, 1), box(5, 5, 10, 10, 1)));
  EXPECT_DOUBLE_EQ(0, intersectionOverUnion(box(0, 0, 10, 10, 1), box(20, 0, 10, 10, 1)));
  // A box without area overlaps nothing, even inside another.
  EXPECT_DOUBLE_EQ(0, intersectionOverUnion(box(0, 0, 0, 10, 1), box(0, 0, 10, 10, 1)));
}

// Tiles are as wide as the short side, with the first and last flush with the ends. 1000 × 300
// needs four; the 700 pixels left after the first are shared over three steps of 233.3, giving 233
// and 467 once rounded. An empty picture has no tiles.
TEST(SquareTiles, CoverTheLongSideEvenly) {
  struct Case {
    int width, height;
    std::vector<std::vector<int>> tiles;  // x, y, side
  };
  const Case cases[] = {
      {640, 360, {{0, 0, 360}, {280, 0, 360}}},
      {640, 1138, {{0, 0, 640}, {0, 498, 640}}},
      {320, 320, {{0, 0, 320}}},
      {1000, 300, {{0, 0, 300}, {233, 0, 300}, {467, 0, 300}, {700, 0, 300}}},
      {0, 360, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    std::vector<std::vector<int>> tiles;
    for (const Tile& t : squareTiles(c.width, c.height)) tiles.push_back({t.x, t.y, t.side});
    EXPECT_EQ(c.tiles, tiles);
  }
}

}  // namespace
}  // namespace trimbay
