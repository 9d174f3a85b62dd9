// UltraFace's priors for any input size, and its boxes from raw outputs.
#include "engine/faces/ultraface_decoding.h"

#include <gtest/gtest.h>

#include <cmath>

namespace trimbay {
namespace {

TEST(UltraFaceDecoding, PriorsAreLaidOutForTheInputSize) {
  // The model's own 320 × 240: as many as its graph's outputs.
  const std::vector<UltraFacePrior> own = ultraFacePriors(320, 240);
  ASSERT_EQ(4420u, own.size());
  // The first: the top-left cell of stride 8, 10 pixels.
  EXPECT_DOUBLE_EQ(0.5 / 40, own[0].centreX);
  EXPECT_DOUBLE_EQ(0.5 / 30, own[0].centreY);
  EXPECT_DOUBLE_EQ(10.0 / 320, own[0].width);
  EXPECT_DOUBLE_EQ(10.0 / 240, own[0].height);
  // The last: the bottom-right cell of stride 64 (5 × 4, rounded up), 256 pixels.
  EXPECT_DOUBLE_EQ(4.5 / 5, own.back().centreX);
  EXPECT_DOUBLE_EQ(3.5 / 4, own.back().centreY);
  EXPECT_DOUBLE_EQ(256.0 / 320, own.back().width);
  // 320 × 192: maps of 40 × 24, 20 × 12, 10 × 6 and 5 × 3.
  EXPECT_EQ(40u * 24 * 3 + 20 * 12 * 2 + 10 * 6 * 2 + 5 * 3 * 3, ultraFacePriors(320, 192).size());
}

TEST(UltraFaceDecoding, BoxesComeFromThePriorsOffsets) {
  const std::vector<UltraFacePrior> priors = ultraFacePriors(320, 192);
  std::vector<float> scores(2 * priors.size(), 0.0f), offsets(4 * priors.size(), 0.0f);
  // Everywhere sure there is no face, but at two priors.
  for (std::size_t k = 0; k < priors.size(); ++k) scores[2 * k] = 4;
  const std::size_t at = 100, shifted = 2000;
  scores[2 * at] = 0, scores[2 * at + 1] = 3;            // 0.95
  scores[2 * shifted] = 0, scores[2 * shifted + 1] = 0;  // 0.5
  offsets[4 * shifted] = 5;                              // half its width to the right
  offsets[4 * shifted + 2] = 5 * std::log(2.0f);         // twice as wide
  const std::vector<ScoredBox> boxes = decodeUltraFace(priors, scores, offsets, 320, 192, 2, 0.4f);
  ASSERT_EQ(2u, boxes.size());
  const UltraFacePrior& p = priors[at];
  EXPECT_NEAR(0.9526, boxes[0].score, 1e-4);
  EXPECT_NEAR((p.centreX - p.width / 2) * 640, boxes[0].left, 1e-6);
  EXPECT_NEAR(p.width * 640, boxes[0].width, 1e-6);
  EXPECT_NEAR(p.height * 384, boxes[0].height, 1e-6);
  const UltraFacePrior& q = priors[shifted];
  EXPECT_NEAR(0.5, boxes[1].score, 1e-6);
  EXPECT_NEAR((q.centreX + q.width / 2) * 640, boxes[1].left + boxes[1].width / 2, 1e-4);
  EXPECT_NEAR(2 * q.width * 640, boxes[1].width, 1e-4);
  // Below the score asked for, none; outputs too short for the priors, none.
  EXPECT_EQ(1u, decodeUltraFace(priors, scores, offsets, 320, 192, 2, 0.9f).size());
  EXPECT_TRUE(
      decodeUltraFace(priors, std::span(scores).first(10), offsets, 320, 192, 1, 0.1f).empty());
}

}  // namespace
}  // namespace trimbay
