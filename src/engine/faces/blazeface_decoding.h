// Turning the raw outputs of the BlazeFace models (the back-camera model's
// 256 × 256 input, the front-camera model's 128 × 128) into face boxes with
// their eyes, merging overlapping boxes, and laying square tiles over a frame
// that is not square.
#pragma once

#include <span>
#include <vector>

namespace trimbay {

// A point in pixels of some image, y downward.
struct PixelPoint {
  double x = 0;
  double y = 0;
};

// A box in pixels of some image, y downward, with the model's score and the
// centres of the eyes: the person's right eye, on the left of a face that
// looks at the camera, and their left eye.
struct ScoredBox {
  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;
  float score = 0;
  PixelPoint rightEye;
  PixelPoint leftEye;
};

// A model's two heads: 16 × 16 cells with 2 anchors, and 8 × 8 cells with 6.
struct BlazeFaceHead {
  int cells;
  int anchorsPerCell;
  std::span<const float> scores;      // one raw score per anchor
  std::span<const float> regressors;  // 16 values per anchor
  int inputSide = 256;                // the model's square input, in pixels
};

constexpr int kBlazeFaceRegressorSize = 16;

// sigmoid(raw clamped to ±100)
float blazeFaceScore(float raw);

// Every anchor whose score is at least `minScore`, as a box with its eyes in
// pixels of a square picture of side `side` that was scaled to the input.
std::vector<ScoredBox> decodeBlazeFace(const BlazeFaceHead& head, double side, float minScore);

// Intersection over union of two boxes; 0 when either is empty.
double intersectionOverUnion(const ScoredBox& a, const ScoredBox& b);
// The part of `box` that `by` covers, 0 to 1; 0 when either is empty.
double partCovered(const ScoredBox& box, const ScoredBox& by);

// Weighted merge: take the best remaining box, average it (edges and eyes)
// with every remaining box that overlaps it with an IoU of at least
// `minOverlap`, each weighted by its score, keep the best score, and repeat.
// Results come best first.
std::vector<ScoredBox> mergeOverlapping(std::vector<ScoredBox> boxes, double minOverlap);

// A square region of a frame, in pixels.
struct Tile {
  int x = 0;
  int y = 0;
  int side = 0;
};

// Overlapping squares as tall (or as wide) as the frame that cover it along its
// long side, evenly spaced from one edge to the other: a 640 × 360 frame gets
// squares of 360 at x = 0 and x = 280.
std::vector<Tile> squareTiles(int width, int height);

}  // namespace trimbay
